#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenSetters.h"
#include "Market/CustomClasses/ViewBaseController.h"

#include <string>
#include <vector>

class SearBtn;

namespace ui {
class TextField;
}

// Screen 8, the code keypad: a display and an on-screen keypad of image keys (a digit set and a
// letter set). Six typed characters look the code up at once and the registry opens its chart
// (or, above the batch editor, adds it to the watch list); Done looks up whatever is shown or
// acts on a two-digit function code. In security mode (queryType 1) lookups open nothing.
class KeypadController : public ViewBaseController, public ScreenSetters {
public:
    static constexpr int kScreenId = screens::kKeypad;
    static constexpr size_t kCodeLength = 6;

    KeypadController();

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void responseNoData() override;
    void setQueryType(int value) override { queryType = value; }

    // Key actions.
    void buttonClickAtIndex(SearBtn& key);
    void buttonSHSZClick(SearBtn& key);
    void deleteChar(SearBtn& key);
    void changeKeypad(SearBtn& key);
    void doneButton(SearBtn& key);
    void cancel();

    // YES when the text is an access code or a function code and has been acted on.
    bool queryNormalStock(const std::string& text);
    bool queryStockProcessClick();
    bool querySecurityProcessClick();
    void queryStockDoneBtn(const std::string& text);
    void querySecurityDonBtn(const std::string& text);

    // The key of the shown set with this index; null when that set is not shown.
    SearBtn* keyWithIndex(int index) const;
    bool showsDigits() const { return keyPadView1 != nullptr; }

    ui::TextField* displayTF { nullptr };
    std::string s_text;
    ui::View* keyPadView1 { nullptr };  // the digit set while it is in the key area
    ui::View* keyPadView2 { nullptr };  // the letter set while it is in the key area
    ui::View* keyboard { nullptr };
    ui::View* containView { nullptr };
    int queryType { 0 };
    // Texts that open the software information page in its server mode; a setting
    // (QEL_KEYPAD_ACCESS_CODES, comma-separated; empty for none), these two unless given.
    static constexpr const char* kDefaultAccessCodes = "QZV274,WKR385";
    std::vector<std::string> accessCodes;

private:
    enum class KeySet { Digits, Letters };
    void showKeySet(KeySet set);
    void lookUp(const std::string& code, bool openChart);
    void showNavigationBar();
    bool isAccessCode(const std::string& text) const;
    bool checkTyped(bool stockMode);
    void done(const std::string& text, bool stockMode);
};
