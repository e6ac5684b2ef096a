/*
 * Walks through the trade screens for transfer quotes: the quote list, the menu a tapped quote
 * opens, the query form and the filtered list. Replies of type 12075 are fed in as tagged text,
 * and the checks read the table cells, the values handed to the menu, the fields of the pending
 * request and the stack of screens. Screens are looked up in the registry by id, so one can be
 * inspected even after it has left the stack. The last test reuses its form across two visits.
 */
#include "tests/TradeLists/QueryScreenFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/MarketInquiryController.h"
#include "Trade/View/MarketInquirySubController.h"
#include "Trade/View/TradeSubMenus.h"
#include "Trade/View/TransferInquiry.h"
#include "UI/ActionSheet.h"
#include "UI/Button.h"
#include "UI/PickerView.h"
#include "UI/TextField.h"

namespace {

// Two quotes as the board sends them: the first with every value, the second without a seat.
const char* const kFull = "1346=1|1036=430017|1037=星河科技|1040=1000|1041=3.50|1026=64|1027=意向买入|1059=080100|"
                          "1018=王先生|1024=021-50000000|1248=09:30:00|1347=|1348=09:45:00|1382=1|";
// Tag 1059 is left out altogether, while kFull sends 1347 with an empty value, so the pair covers
// both an absent and an empty field.
const char* const kNoSeat = "1346=2|1036=430125|1037=蓝湾环保|1040=2000|1041=2.18|1026=65|1027=意向卖出|"
                            "1018=李女士|1024=021-50000001|1248=09:31:00|1347=P2|1348=09:46:00|1382=|";

// Wraps each record between its index in 21002 and a closing 21003, after the total and the record
// count: two records start "1289=2|21000=2|21002=0|1346=1|". Each record must end in "|", because
// the closing tag is appended directly.
std::string quotes(int total, std::vector<const char*> records)
{
    std::string fields = "1289=" + std::to_string(total) + "|21000=" + std::to_string(records.size()) + "|";
    for (size_t i = 0; i < records.size(); ++i)
        fields += "21002=" + std::to_string(i) + "|" + records[i] + "21003=|";
    return fields;
}

class QuoteLists : public QueryScreens {
protected:
    // The cast gives null when the slot is empty or holds another type of screen.
    MarketInquiryMenu* menu() { return dynamic_cast<MarketInquiryMenu*>(registry->view_array()[wtscreens::kMarketInquiryMenu]); }
    TransferInquiry* queryForm() { return dynamic_cast<TransferInquiry*>(registry->view_array()[wtscreens::kTransferInquiry]); }
    TradeQueryTable* list(int screen) { return dynamic_cast<TradeQueryTable*>(registry->view_array()[size_t(screen)]); }
    // Trade screen ids of the stack above the market's screen.
    std::string stack()
    {
        std::string text;
        for (ui::ViewController* controller : navigation.viewControllers()) {
            const int id = registry->screenIdOf(controller);
            // A negative id means the controller is not a trade screen and is written as M; the
            // others become T plus their id, as in "M T59 T61".
            text += (text.empty() ? "" : " ") + (id < 0 ? std::string("M") : "T" + std::to_string(id));
        }
        return text;
    }
    // Returns false when no view shows the text, so callers can stop there. The same caption can
    // be tapped on successive screens, as "查询" is on the menu and then on the form.
    bool tapText(std::string_view text)
    {
        ui::View* view = host.findViewWithText(text);
        if (!view)
            return false;
        host.tap(view);
        settle(0.01);
        return true;
    }
    // Joins code, seat, promise code, type and second type with slashes. An unset value reads
    // "(none)" and an empty one leaves nothing between the slashes, which keeps the two cases
    // apart.
    std::string menuValues()
    {
        auto v = [](const std::optional<std::string>& text) { return text ? *text : std::string("(none)"); };
        MarketInquiryMenu* m = menu();
        return v(m->getSecuritiesCode()) + "/" + v(m->getSeatCode()) + "/" + v(m->getPromiseCode()) + "/" + v(m->getType()) +
               "/" + v(m->getType2());
    }
    // The share-transfer menu and its quote list with the two quotes.
    TradeQueryTable* showQuotes()
    {
        // The transfer menu is opened first so that it lies under the quote list, where going back
        // ends up.
        registry->switchCurView(wtscreens::kStockTransfer);
        settle(0.01);
        TradeQueryTable* quoteList = open(wtscreens::kMarketInquiry);
        reply(12075, quotes(2, { kFull, kNoSeat }));
        settle(0.01);
        return quoteList;
    }
    // Rows count from 0: 0 is kFull and 1 is kNoSeat. The quotes are opened and answered afresh on
    // each call.
    void tapQuote(int row)
    {
        tapRow(showQuotes(), row);
        settle(0.01);
    }
};

// No dictionary is given here, so the list falls back on its own fourteen columns.
TEST_F(QuoteLists, QuotesShowInTheFourteenColumnsAndATapHandsTheQuoteOver)
{
    registry->switchCurView(wtscreens::kStockTransfer);
    settle(0.01);
    TradeQueryTable* screen = open(wtscreens::kMarketInquiry);
    EXPECT_EQ("1206=0|1277=10|1036=|1026=|", pendingFields("1206"));
    reply(12075, quotes(2, { kFull, kNoSeat }));
    settle(0.01);
    EXPECT_EQ("意向行情查询 1 / 1", title(screen));
    std::vector<std::string> header;
    for (const WT_FIELD& field : screen->listRowView()->m_Fields)
        header.push_back(field.m_title);
    EXPECT_EQ((std::vector<std::string> { "意向序列号", "证券代码", "证券名称", "委托数量", "委托价格", "买卖标志", "买卖说明", "席位代码",
                                          "客户名称", "用户电话", "申报时间", "约定序号", "行情刷新时间", "可操作类型" }),
              header);
    EXPECT_EQ((std::vector<std::string> { "1", "430017", "星河科技", "1000", "3.50", "64", "意向买入", "080100", "王先生",
                                          "021-50000000", "09:30:00", "", "09:45:00", "1" }),
              rowTexts(screen, 0));
    EXPECT_EQ(gfx::Color::yellow(), *screen->listRowView()->m_rows[0].m_items[0].m_cr);
    EXPECT_EQ(gfx::Color::whiteColor(), *screen->listRowView()->m_rows[0].m_items[1].m_cr);

    tapRow(screen, 1);
    settle(0.01);
    EXPECT_EQ("M T59 T61 T62", stack());
    // The quote has no seat and its type is empty, and both arrive as empty strings. The last
    // value is the kind, 65.
    EXPECT_EQ("430125//P2//65", menuValues());
}

// The dictionary replaces the built-in columns with six of its own. An absent seat shows as "--"
// while an empty promise code stays blank.
TEST_F(QuoteLists, WithADictionaryTheKindShowsAsSentAndNoEarlierValueIsHandedOver)
{
    giveDictionary(12075, { "序列号", "代码", "标志", "说明", "席位", "约定序号" }, { "1346", "1036", "1026", "1027", "1059", "1347" });
    TradeQueryTable* screen = showQuotes();
    EXPECT_EQ((std::vector<std::string> { "1", "430017", "64", "意向买入", "080100", "" }), rowTexts(screen, 0));
    EXPECT_EQ((std::vector<std::string> { "2", "430125", "65", "意向卖出", "--", "P2" }), rowTexts(screen, 1));
    tapRow(screen, 0);
    settle(0.01);
    EXPECT_EQ("M T59 T61 T62", stack());
    // The seat by its tag, the kind from the description; no operable-type column.
    EXPECT_EQ("430017/080100//(none)/64", menuValues());
    // Goes back from the menu to the list. The menu has already received seat 080100, which is
    // what makes the second tap a test for leftovers.
    leave();
    // Shown again, the list asks again.
    reply(12075, quotes(2, { kFull, kNoSeat }));
    settle(0.01);
    tapRow(screen, 1);
    settle(0.01);
    // The second quote has no seat: the first one's is not handed on.
    EXPECT_EQ("430125//P2/(none)/65", menuValues());
}

// Submitting the form removes the quote list, the menu and the form from the stack, so a single
// step back from the filtered list lands on T59.
TEST_F(QuoteLists, TheQueryFormListsOneCodeByKindAndBackReturnsToTheMenu)
{
    tapQuote(0);
    ASSERT_TRUE(tapText("查询"));
    ASSERT_EQ("M T59 T61 T62 T63", stack());
    TransferInquiry* form = queryForm();
    EXPECT_EQ("430017", form->codeField()->text());
    EXPECT_FALSE(form->codeField()->isEnabled());
    EXPECT_EQ("意向买入", form->kindField()->text());
    EXPECT_TRUE(host.renderPNG("/tmp/quote-query.png", 1));
    ASSERT_TRUE(tapText("查询"));
    EXPECT_EQ("M T59 T64", stack());
    // The code comes from the tapped quote, and the kind's name is sent as its value, 64.
    EXPECT_EQ("1206=0|1277=10|1036=430017|1026=64|", pendingFields("1206"));
    // Both lists take the reply; the filtered list's rows do nothing.
    reply(12075, quotes(1, { kFull }));
    settle(0.01);
    EXPECT_EQ(1u, list(wtscreens::kMarketInquirySub)->listRowView()->m_rows.size());
    // The first list is off the stack but still registered, and its two rows have given way to the
    // one in the reply.
    EXPECT_EQ(1u, list(wtscreens::kMarketInquiry)->listRowView()->m_rows.size());
    tapRow(list(wtscreens::kMarketInquirySub), 0);
    settle(0.01);
    EXPECT_EQ("M T59 T64", stack());
    leave();
    EXPECT_EQ("M T59", stack());

    // Again, now for every kind: the form starts at "意向买入" and "全部" sends an empty kind.
    tapQuote(1);
    ASSERT_TRUE(tapText("查询"));
    EXPECT_EQ("意向买入", form->kindField()->text());
    EXPECT_EQ("430125", form->codeField()->text());
    ASSERT_TRUE(tapText("选择"));
    auto sheets = ui::ActionSheet::shownSheets();
    ASSERT_EQ(1u, sheets.size());
    // The search is limited to the open sheet, so the wheel found is the one belonging to it.
    auto pickers = host.findViews<ui::PickerView>(sheets[0]);
    ASSERT_EQ(1u, pickers.size());
    host.scrollWheel(pickers[0]->convertPointTo(pickers[0]->bounds().center(), nullptr), 6);
    ASSERT_TRUE(host.pressActionSheetButton("确定"));
    settle(0.01);
    EXPECT_EQ("全部", form->kindField()->text());
    ASSERT_TRUE(tapText("查询"));
    EXPECT_EQ("1206=0|1277=10|1036=430125|1026=|", pendingFields("1206"));
}

} // namespace
