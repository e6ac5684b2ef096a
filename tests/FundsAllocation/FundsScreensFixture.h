#pragma once

#include "tests/TradeLists/QueryScreenFixture.h"
#include "tests/TradeLists/ShownAlert.h"

#include "Trade/View/FundsCollecting.h"
#include "Trade/View/FundsFlitting.h"
#include "UI/ActionSheet.h"
#include "UI/Button.h"
#include "UI/Keyboard.h"
#include "UI/PickerView.h"
#include "UI/TextField.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

// The fund-account screens (72 to 77) over the trade registry and the engine without a socket:
// the request waits in the engine's queue, the reply is a literal text.
class FundsScreens : public QueryScreens {
protected:
    // An account as 12093 lists it: number, currency, available funds, name.
    using Account = std::array<const char*, 4>;

    static std::string accounts(const std::vector<Account>& rows)
    {
        std::string text = "21000=" + std::to_string(rows.size()) + "|";
        for (size_t i = 0; i < rows.size(); ++i)
            text += "21002=" + std::to_string(i) + "|1017=" + rows[i][0] + "|1028=" + rows[i][1] + "|1077=" + rows[i][2] +
                    "|1078=" + rows[i][2] + "|1187=" + rows[i][3] + "|21003=|";
        return text + "21001=|";
    }
    template <class Form>
    Form* openForm(int screen)
    {
        registry->switchCurView(screen);
        settle(0.01);
        return dynamic_cast<Form*>(registry->view_array()[size_t(screen)]);
    }
    static std::vector<std::string> texts(FundForm* form)
    {
        std::vector<std::string> shown;
        for (size_t n = 0; form->field(n); ++n)
            shown.push_back(form->field(n)->text());
        return shown;
    }
    // "选择" of picker `which`, the wheel turned by `steps` rows, "确定" on the sheet.
    void choose(FundForm* form, int which, int steps)
    {
        host.tap(form->chooseButton(size_t(which)));
        settle(0.01);
        auto sheets = ui::ActionSheet::shownSheets();
        ASSERT_EQ(1u, sheets.size());
        auto pickers = host.findViews<ui::PickerView>(sheets[0]);
        ASSERT_EQ(1u, pickers.size());
        if (steps != 0)
            host.scrollWheel(pickers[0]->convertPointTo(pickers[0]->bounds().center(), nullptr), steps);
        ASSERT_TRUE(host.pressActionSheetButton("确定"));
        settle(0.01);
    }
    void type(ui::TextField* field, const std::string& text)
    {
        host.tap(field);
        settle(0.01);
        host.typeText(text);
        settle(0.01);
        // The keyboard covers "确定": return puts it away.
        if (field->isEditing())
            host.pressKey(ui::Key::Return);
        settle(0.01);
    }
    // "确定" of the form, then the confirmation's "确定"; the confirmation's text, or the alert
    // that refused.
    std::string confirm(FundForm* form)
    {
        host.tap(form->submitButton());
        settle(0.01);
        const std::string shown = shownAlert(host);
        if (host.alerts().size() == 1 && host.alerts()[0].buttons.size() == 2) {
            engine().clearRequestQueue();
            host.pressAlertButton("确定");
            settle(0.01);
        }
        return shown;
    }
    // Where the renders go: QEL_RENDER_DIR when set, else the temporary folder.
    static std::string renderPath(const char* name)
    {
        const char* dir = std::getenv("QEL_RENDER_DIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
    }
    void closeAlerts()
    {
        while (!host.alerts().empty())
            host.pressAlertButton(host.alerts().back().buttons.front());
        settle(0.01);
    }
};
