#pragma once

#include "tests/TradeLists/QueryScreenFixture.h"
#include "tests/TradeLists/ShownAlert.h"

#include "Foundation/Dates.h"
#include "Trade/View/DateRangeForm.h"
#include "Trade/View/TradeHelper.h"

#include <functional>
#include <string>
#include <vector>

namespace fund_lists_test {

// One fund list as the user meets it: its screen (through its date form where it has one), its
// reply and one record of it, how its request reads, and which way a swipe turns its pages.
struct FundList {
    int screen;
    int form; // 0: none
    int reply;
    const char* caption;
    std::function<std::string(int start)> asked; // a page's own fields
    std::string first;                           // the first request's, when not a page's
    const char* record;
    std::vector<std::string> cells; // that record without a dictionary
    bool forwardOnDownSwipe { false };
    // The reply tells no total: the rows it brings stand for it (the wealth products).
    bool rowsAreTotal { false };
    // Its own columns whatever dictionary the login gave.
    bool fixedOnly { false };
};

// Mid-March in Beijing: the default range is 20260213 to 20260315.
inline const std::string kRange = "1022=20260213|1023=20260315|";

const std::vector<FundList>& fundLists();

// The reply of a page: the total, then `rows` copies of the list's record.
inline std::string page(const FundList& list, int total, int rows)
{
    if (list.rowsAreTotal)
        rows = total;
    std::string fields = (list.rowsAreTotal ? "" : "1289=" + std::to_string(total) + "|") + "21000=" +
                         std::to_string(rows) + "|";
    for (int i = 0; i < rows; ++i)
        fields += "21002=" + std::to_string(i) + "|" + list.record + "21003=|";
    return fields;
}

class FundLists : public QueryScreens {
protected:
    void SetUp() override
    {
        QueryScreens::SetUp();
        clearFundLists();
        TradeHelper::Instance().setNow([] { return fnd::Dates::fromComponents({ 2026, 3, 15, 12, 0, 0, 0 }); });
    }
    void TearDown() override
    {
        TradeHelper::Instance().setNow({});
        clearFundLists();
        QueryScreens::TearDown();
    }
    static void clearFundLists()
    {
        TradeDataEngine& e = engine();
        e.FUHO11906.clear();
        e.COUNT11907 = 0;
        e.JJDR11908.clear();
        e.COUNT11909 = 0;
        e.JJCJ11912.clear();
        e.JJLSCOUNT = 0;
        e.JJXX11917.clear();
        e.JJXXCOUNT = 0;
        e.JJHQ11925.clear();
        e.JJHQCOUNT = 0;
        e.TYPE11906 = e.TYPE11908 = e.SFundCodeType = e.TYPE11924 = 0;
    }
    // The list's screen as the user reaches it: through its date form's "查看" where it has one.
    TradeQueryTable* show(const FundList& list)
    {
        if (list.form) {
            registry->switchCurView(list.form);
            settle(0.01);
            auto* form = dynamic_cast<DateRangeForm*>(registry->view_array()[size_t(list.form)]);
            EXPECT_NE(nullptr, form);
            if (form)
                host.tap(form->queryButton());
            settle(0.01);
            return dynamic_cast<TradeQueryTable*>(registry->view_array()[size_t(list.screen)]);
        }
        return open(list.screen);
    }
    // The request waiting in the engine's queue, opened when it is a command, as sent when it goes
    // in the clear; '|' for SOH, "" when none waits.
    std::string sent()
    {
        if (engine().requestQueue.empty())
            return {};
        const WTDataBlock& block = engine().requestQueue.back();
        CommPackHeader header;
        if (!readCommPackHeader(block.data.data(), block.data.size(), header) || header.type != TRADE_PACK_PLAIN)
            return pending();
        std::string text(block.data.begin() + kCommPackHeaderSize, block.data.end());
        std::replace(text.begin(), text.end(), '\x01', '|');
        return text;
    }
    // Its own fields: after the session head (which ends with 1030) of a command, after the
    // function number of a text sent in the clear.
    std::string sentFields()
    {
        const std::string text = sent();
        CommPackHeader header;
        const bool plain = !engine().requestQueue.empty()
                           && readCommPackHeader(engine().requestQueue.back().data.data(),
                                                 engine().requestQueue.back().data.size(), header)
                           && header.type == TRADE_PACK_PLAIN;
        const size_t head = plain ? text.find("|21004=") : text.find("|1030=");
        const size_t at = head == std::string::npos ? head : text.find('|', head + 1);
        return at == std::string::npos ? text : text.substr(at + 1);
    }
    std::string firstAsked(const FundList& list) { return list.first.empty() ? list.asked(0) : list.first; }
    void leaveList(const FundList& list)
    {
        leave();
        if (list.form)
            leave();
    }
    // Swipes that turn to the next and to the previous page of this list.
    void forward(const FundList& list, TradeQueryTable* s) { list.forwardOnDownSwipe ? swipeDown(s) : swipeUp(s); }
    void back(const FundList& list, TradeQueryTable* s) { list.forwardOnDownSwipe ? swipeUp(s) : swipeDown(s); }
};

} // namespace fund_lists_test
