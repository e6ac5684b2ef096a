#pragma once

#include "tests/TradeScreens/TradeLoginRoadFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Simulator/TradeAccounts.h"
#include "Trade/View/FundEntrust.h"
#include "Trade/View/IFundEntrust.h"
#include "UI/ActionSheet.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/PickerView.h"
#include "UI/TextField.h"

#include <string>
#include <vector>

// The six fund forms on the headless host against the back office's first customer, 10086001,
// with the shareholder accounts A08600101 (Shanghai, "3") and 010860010 (Shenzhen, "2").
class FundForms : public TradeLoginRoad {
protected:
    static constexpr const char* kShanghai = "A08600101";
    static constexpr const char* kShenzhen = "010860010";
    static constexpr int kForms[] = { wtscreens::kFundEntrustRG,  wtscreens::kFundEntrustSG,  wtscreens::kFundAtone,
                                      wtscreens::kIFundEntrustRG, wtscreens::kIFundEntrustSG, wtscreens::kIFundAtone };

    static bool listed(int screen)
    {
        return screen == wtscreens::kIFundEntrustRG || screen == wtscreens::kIFundEntrustSG || screen == wtscreens::kIFundAtone;
    }

    FundForm* form(int screen)
    {
        return dynamic_cast<FundForm*>(WTViewControllerMgr::Instance().CatchUIViewControl(screen));
    }
    // The trade menu, the form's own menu and the form, as the customer walks there.
    FundForm* open(int screen)
    {
        openOverMenu(1);
        if (listed(screen))
            WTViewControllerMgr::Instance().switchCurView(wtscreens::kIFundMenu);
        settle();
        WTViewControllerMgr::Instance().switchCurView(screen);
        settle();
        return form(screen);
    }
    std::string menuStack(int screen) const { return listed(screen) ? "M0 T0 T1 T2" : "M0 T0 T1"; }
    static gfx::Rect frameOf(ui::View* view) { return view ? view->frame() : gfx::Rect {}; }
    // The form's rows 45 points apart, caption then field, and nothing after them; the submit
    // button across at buttonY and "选择" at chooserY (-1: none).
    void expectLayout(FundForm* f, const std::vector<const char*>& captions, const std::vector<double>& widths,
                      const char* button, double buttonY, double chooserY)
    {
        for (size_t row = 0; row < captions.size(); ++row) {
            SCOPED_TRACE(captions[row]);
            EXPECT_EQ((gfx::Rect { 0, 45.0 * double(row), 80, 40 }), frameOf(host.findViewWithText(captions[row])));
            EXPECT_EQ((gfx::Rect { 80, 45.0 * double(row), widths[row], 40 }), frameOf(f->field(row)));
        }
        EXPECT_EQ(nullptr, f->field(captions.size()));
        EXPECT_EQ((gfx::Rect { 0, buttonY, 320, 45 }), frameOf(f->submitButton()));
        EXPECT_EQ(button, f->submitButton()->title());
        if (chooserY >= 0) {
            EXPECT_EQ((gfx::Rect { 280, chooserY, 40, 40 }), frameOf(f->chooseButton()));
        } else {
            EXPECT_EQ(nullptr, f->chooseButton());
        }
    }
    void type(ui::TextField* field, const std::string& text) { typeAndReturn(field, text); }
    // The fields of a request after its session head, from `first` on ('|' for SOH).
    static std::string fieldsFrom(const std::string& text, const std::string& first)
    {
        const size_t at = text.find("|" + first + "=");
        return at == std::string::npos ? text : text.substr(at);
    }
    // A fund the customer holds (six digits), whose company account it has.
    std::string heldFund(size_t nth = 0)
    {
        const sim::trade::TradeAccount* customer = servers.office.directory().account("10086001");
        if (!customer)
            return {};
        for (const auto& [code, holding] : customer->funds)
            if (nth-- == 0)
                return code;
        return {};
    }
    // A lookup answer of the security lookup (11102) under the tag in force.
    void lookupReply(const std::string& exchange, const std::string& category = "1", const std::string& name = "上证50ETF")
    {
        reply(11103, "21000=1|21002=0|1021=" + exchange + "|1003=" + category + "|1181=2.50|1178=2.40|1037=" + name +
                         "|1172=2.75|1173=2.25|21003=|21001=|");
    }
    void submit(FundForm* f) { pressAtOnce(f->submitButton()); }
    // A button of the top alert or sheet pressed without running the loop: what it does is seen
    // before an answer on its way can arrive.
    template <class Panel>
    static bool pressNow(const std::vector<Panel*>& shown, std::string_view title)
    {
        if (shown.empty())
            return false;
        Panel* top = shown.back();
        for (int i = 0; i < top->numberOfButtons(); ++i) {
            if (top->buttonTitleAtIndex(i) == title) {
                top->buttonAtIndex(i)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
                return true;
            }
        }
        return false;
    }
    static bool pressAlertNow(std::string_view title) { return pressNow(ui::AlertView::shownAlerts(), title); }
    static bool pressSheetNow(std::string_view title) { return pressNow(ui::ActionSheet::shownSheets(), title); }
};
