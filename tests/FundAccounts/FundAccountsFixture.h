#pragma once

#include "Market/CustomClasses/TradeScreens.h"
#include "tests/FundForms/FundFormsFixture.h"

#include "Foundation/Text.h"
#include "Trade/View/FundCompanyTable.h"
#include "Trade/View/FundDividend.h"
#include "Trade/View/FundOpenForm.h"
#include "Trade/View/FundTransfer.h"
#include "Trade/View/TradeSubMenus.h"

#include <string>
#include <vector>

// The dividend, conversion and account-opening screens against the back office's first
// customer, 10086001, which holds fund accounts at every company but "05" 汇通基金.
class FundAccounts : public FundForms {
protected:
    // The fund menu and its row "基金开户".
    bool tapAgreementRow()
    {
        auto* menu = dynamic_cast<WTTextListController*>(openOverMenu(1));
        return menu && tapListRow(menu, "基金开户", menu->array);
    }
    // The fund menu, "基金开户", "同意": the company list the companies reply opened.
    FundCompanyTable* openCompanies()
    {
        if (!tapAgreementRow() || !pressAlertButton("同意"))
            return nullptr;
        if (!runUntilReplied(11924))
            return nullptr;
        settle(0.3);
        return dynamic_cast<FundCompanyTable*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kFundCompanyTable));
    }
    // Runs until the screens were handed exactly that reply number (real time, the clock standing).
    bool runUntilHeard(int function, double seconds = testing_support::kPatienceSeconds)
    {
        return runUntil([&] {
            return std::find(replies.functions.begin(), replies.functions.end(), function) != replies.functions.end();
        }, seconds);
    }
    const sim::trade::TradeAccount& customer() { return *servers.office.directory().account("10086001"); }
    // A tap on the company's row and the profile's answer: the opening form.
    FundOpenForm* openForm(FundCompanyTable* list, const std::string& company)
    {
        replies.functions.clear();
        if (!list || !tapListRow(list, company, list->array) || !runUntilReplied(12052))
            return nullptr;
        settle(0.3);
        return dynamic_cast<FundOpenForm*>(WTViewControllerMgr::Instance().CatchUIViewControl(wtscreens::kFundOpenForm));
    }
    // Two funds of one company, the first held by the customer; empty when there are none.
    std::pair<std::string, std::string> convertiblePair()
    {
        const sim::trade::Directory& directory = servers.office.directory();
        const std::string held = heldFund();
        const auto& funds = servers.office.funds();
        for (const auto& from : funds) {
            if (from.code.substr(2) != held)
                continue;
            for (const auto& into : funds)
                if (&into != &from && &directory.houseOf(from) == &directory.houseOf(into))
                    return { held, into.code.substr(2) };
        }
        return {};
    }
};
