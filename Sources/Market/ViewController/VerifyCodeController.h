/*
 * Declares a screen that serves as data source and delegate for its table and as delegate for its
 * text field, so the table and the field call back into it for rows, headers, heights, taps and
 * the return key. Keyboard notifications, alert answers and the registration reply arrive through
 * the overrides of its base class.
 */
#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/ViewController/KeyboardCloseButton.h"
#include "Market/ViewController/PrebuiltRows.h"
#include "UI/TableView.h"
#include "UI/TextField.h"
#include "UI/Weak.h"

namespace ui {
// A forward declaration is enough, since this header only stores and returns pointers to it.
class Button;
}

// Screen 32, "验证手机号码": the code the text message brought goes back with the number under
// binding. Success returns to the settings screen; a refusal to the root and then settings. A
// row asks for a new code, whose answer the binding screen reports.
class VerifyCodeController : public ViewBaseController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::TextFieldDelegate {
public:
    static constexpr int kScreenId = screens::kVerifyCode;
    static constexpr size_t kMaxCodeLength = 6;

    VerifyCodeController();
    ~VerifyCodeController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void showCloseKeyBoard(const base::Notification& notification) override;
    void hideCloseKeyBoard(const base::Notification& notification) override;
    void responseValidReg(void* data) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    void confirm();
    void checkVer();
    void askNewCode();
    void closeAction();
    void btnAction(int tag);

    // Fixed at two, so the section passed to the row, title, height and cell methods is 0 or 1; a
    // change here must be matched in them.
    int numberOfSectionsInTableView(ui::TableView& table) override { (void)table; return 2; }
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::string titleForHeaderInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // These three pointers start null, so code that can run before they are assigned must check
    // them.
    ui::TextField* numTF { nullptr };
    ui::Button* verifyBtn { nullptr };
    ui::TableView* centerTV { nullptr };
    ui::Button* closeButton() const { return closeBtn.button(); }
    int verR { 0 };
    int uID { 0 };

private:
    KeyboardCloseButton closeBtn;
    PrebuiltRows m_rows;
    // Weak handles do not keep an alert alive: either may be empty when read, so test it before
    // use.
    ui::Weak<ui::AlertView> regOKA;
    ui::Weak<ui::AlertView> errAl;
};
