#pragma once

#include "Core/Timer.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/TableView.h"
#include "UI/TextField.h"
#include "UI/Weak.h"

#include <string>
#include <vector>

namespace ui {
class Button;
class Control;
class View;
}

// Screen 9, "推荐好友": a friend's eleven-character mobile number goes to the market server
// (2908). The user waits for the server's answer and is told what it said; only a success
// returns to the root screen, and no answer within 30 seconds counts as a failure.
class RecommandController : public ViewBaseController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::TextFieldDelegate {
public:
    static constexpr int kScreenId = screens::kRecommend;
    static constexpr double kAnswerTimeOut = 30;
    static constexpr const char* kTitle = "提示";
    static constexpr const char* kBadFormat = "\n输入格式不正确\n请输入11位数字手机号码";
    static constexpr const char* kTooShort = "\n手机号码不足11位";
    static constexpr const char* kWaiting = "\n正在提交推荐，请稍候......";
    static constexpr const char* kNoAnswer = "\n推荐失败\n服务器没有应答，请稍后再试";
    // The answer's result code: 0 success, 1 wrong number, 2 not logged in, others an error.
    static const char* resultText(int result);

    RecommandController();
    ~RecommandController() override;

    void loadSelfView() override;
    void viewWillDisappear(bool animated) override;
    void responseMobilePhone(void* data) override;
    void showCloseKeyBoard(const base::Notification& notification) override;
    void hideCloseKeyBoard(const base::Notification& notification) override;

    // "确定": checks the number and sends it.
    void ok();
    void btnAction(ui::Control& sender);
    void closeAction();

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::string titleForHeaderInSection(ui::TableView& table, int section) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    ui::TextField* phoneField() const { return phoneTF; }
    ui::Button* okButton() const { return m_ok; }
    ui::Button* closeButton() const { return closeBtn; }
    ui::TableView* table() const { return centerTV; }
    bool isWaiting() const { return m_waiting.get() != nullptr || m_timeOut.isValid(); }

private:
    void answered(const char* text, bool success);

    ui::TableView* centerTV { nullptr };
    std::vector<ui::View*> viewArray;
    // The row views until a cell shows them.
    std::vector<ui::ViewPtr> m_rows;
    ui::TextField* phoneTF { nullptr };
    ui::View* IndexView { nullptr };
    ui::Button* m_ok { nullptr };
    ui::Button* closeBtn { nullptr };
    ui::Weak<ui::AlertView> m_waiting;
    base::TimerHandle m_timeOut;
};
