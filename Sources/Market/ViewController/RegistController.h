#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "Market/ViewController/KeyboardCloseButton.h"
#include "Market/ViewController/PrebuiltRows.h"
#include "UI/TableView.h"
#include "UI/TextField.h"
#include "UI/Weak.h"

namespace ui {
class Button;
}

// Screen 31, "绑定手机号码": an 11-digit number is kept as the number under binding and the
// server is asked to text it a code. The answers (also those to the verification screen's
// resend) are reported here whatever is on top: success brings the verification screen 32.
class RegistController : public ViewBaseController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public ui::TextFieldDelegate {
public:
    static constexpr int kScreenId = screens::kBind;
    static constexpr int kVerifyScreen = screens::kVerifyCode;
    static constexpr size_t kNumberLength = 11;

    RegistController();
    ~RegistController() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void showCloseKeyBoard(const base::Notification& notification) override;
    void hideCloseKeyBoard(const base::Notification& notification) override;
    void responseUserReg(void* data) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    void ok();
    void checkResult();
    void closeAction();
    void btnAction(int tag);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::string titleForHeaderInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    ui::TextField* phoneTF { nullptr };
    ui::Button* bindBtn { nullptr };
    ui::TableView* centerTV { nullptr };
    ui::Button* closeButton() const { return closeBtn.button(); }
    int regR { 0 };

private:
    KeyboardCloseButton closeBtn;
    PrebuiltRows m_rows;
    ui::Weak<ui::AlertView> operSuccAl;
    ui::Weak<ui::AlertView> errAl1;
};
