/*
 * Takes the share-transfer order form from its menu to the sent order, and follows a listed quote
 * back to the quote menu. Tests that log the board customer in wait for the back office's replies
 * and compare the text of the last request; the test of reply tags instead feeds made-up replies
 * to five order forms. The form is reached by tapping a menu row or through switchCurView() with
 * kind, code, seat and agreement number. Strings such as "M0 T0 T59 T60" spell the screen stack,
 * with T59 the share-transfer menu and T60 the form.
 */
#include "tests/ShareTransferForm/BoardCustomerFixture.h"

#include "Market/CustomClasses/TradeScreens.h"
#include "Trade/View/EntrustSellJump.h"
#include "Trade/View/TradeMenu.h"
#include "Trade/View/TradeQueryList.h"
#include "Trade/View/TradeQueryTable.h"
#include "Trade/View/TradeSubMenus.h"
#include "UI/AlertView.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The numbers are y positions in points, apart from content, which is the height of the scrolled
// content.
struct KindCase {
    int kind;
    const char* title;
    bool buy;
    double funds, seat, promise, submit, content; // -1: no such row; content 0: not set
};

// Kind k must stand at index k - 1, as the order test looks it up that way. Extra rows start at
// 360 and are 45 apart, with the button after the last: kind 5 has funds at 360, seat at 405,
// agreement at 450 and the button at 495, while kind 2 has no extra row and its button at 360.
const KindCase kKindCases[] = {
    { 1, "意向买入", true, 360, -1, -1, 405, 460 },
    { 2, "意向卖出", false, -1, -1, -1, 360, 0 },
    { 3, "定价买入", true, 360, -1, -1, 405, 460 },
    { 4, "定价卖出", false, -1, -1, -1, 360, 0 },
    { 5, "成交确认买入", true, 360, 405, 450, 495, 740 },
    { 6, "成交确认卖出", false, -1, 360, 405, 450, 740 },
};

// A null field reads as -1, the table's mark for an absent row, so one comparison checks both
// presence and place.
double rowY(ui::TextField* field)
{
    return field ? field->frame().y() : -1;
}

TEST_F(BoardCustomer, ShareTransferMenuOpensEachKindWithItsRowsAndButton)
{
    openOverMenu(59);
    auto* menu = dynamic_cast<StockTransfer*>(host.topViewController());
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ("股份报价转让", menu->title());
    EXPECT_EQ((std::vector<std::string> { "意向买入", "意向卖出", "定价买入", "定价卖出", "成交确认买入", "成交确认卖出", "意向行情查询" }),
              menu->array);
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(c.title);
        // openKind() goes through the menu again for each kind, so the same form is laid out anew,
        // and rows left over from the previous kind would show up here.
        TransferEntrust* form = openKind(c.title);
        ASSERT_EQ("M0 T0 T59 T60", stack());
        EXPECT_EQ(c.kind, form->kindNumber());
        EXPECT_EQ(c.title, form->title());
        // Price and quantity captions follow the side, bought or sold; the other five are shared
        // by the six kinds.
        for (const char* caption : { c.buy ? "买入价格" : "卖出价格", c.buy ? "买入数量" : "卖出数量", c.buy ? "可买数量" : "可卖数量",
                                     "股东代码", "证券代码", "股票名称", "涨停价格", "跌停价格" }) {
            EXPECT_NE(nullptr, host.findViewWithText(caption)) << caption;
        }
        // The available quantity above the name and latest price.
        EXPECT_EQ(180, rowY(form->field(5)));
        EXPECT_EQ(225, rowY(form->field(4)));
        EXPECT_EQ(c.funds, rowY(form->fundsField()));
        EXPECT_EQ(c.seat, rowY(form->seatField()));
        EXPECT_EQ(c.promise, rowY(form->promiseField()));
        EXPECT_FALSE(form->confirmButton()->isHidden());
        EXPECT_EQ((gfx::Rect { 0, c.submit, 320, 45 }), form->confirmButton()->frame());
        // Kinds 2 and 4 set no content height, so there is nothing to compare for them.
        if (c.content > 0) {
            EXPECT_EQ(c.content, dynamic_cast<ui::ScrollView*>(form->view())->contentSize().height);
        }
        EXPECT_EQ("", form->field(1)->text());
        if (c.kind == 5 || c.kind == 2) {
            EXPECT_TRUE(host.renderPNG(renderPath(c.kind == 5 ? "transfer-deal-buy@2x.png" : "transfer-intention-sell@2x.png"), 2));
        }
    }
    // Leaving takes the kind rows and empties the fields.
    TransferEntrust* form = transfer();
    form->seatField()->setText("080100");
    app.NavController()->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(nullptr, form->seatField());
    EXPECT_EQ(nullptr, host.findViewWithText("080100"));
}

// The trade menu's own row leads to the board: dragged into view and tapped as a user does.
TEST_F(BoardCustomer, TheTradeMenuLeadsToShareTransferAndItsQuotes)
{
    logInBoardCustomer();
    openOverMenu(0);
    auto* menu = dynamic_cast<TradeMenu*>(host.topViewController());
    ASSERT_NE(nullptr, menu);
    const std::vector<std::string>& rows = menu->array;
    const auto row = std::find(rows.begin(), rows.end(), "股份报价转让");
    ASSERT_NE(rows.end(), row);
    // Looks at both neighbours, which presumes that the row is neither the first nor the last of
    // the menu.
    EXPECT_EQ("权证行权", *(row - 1)) << "beside the other trade functions";
    EXPECT_EQ("委托设置", *(row + 1));
    // Each drag moves the finger 250 points up, from y 400 to 150, to bring lower rows into view.
    // The loop stops once the caption is found, or after four tries, and the tap below then fails
    // the test.
    for (int i = 0; i < 4 && !host.findViewWithText("股份报价转让"); ++i) {
        host.drag({ 160, 400 }, { 160, 150 }, 0.5, 10);
        settle(1);
    }
    ASSERT_TRUE(tapRow("股份报价转让"));
    ASSERT_EQ("M0 T0 T59", stack());
    auto* board = dynamic_cast<StockTransfer*>(host.topViewController());
    ASSERT_NE(nullptr, board);
    EXPECT_EQ("股份报价转让", board->title());
    EXPECT_NE(nullptr, host.findViewWithText("意向买入"));

    TradeQueryTable* list = openQuoteList();
    ASSERT_NE(nullptr, list);
    ASSERT_FALSE(list->listRowView()->m_rows.empty());
    // Item 1 of a quote row holds the security code.
    EXPECT_EQ(kBoardCode, list->listRowView()->m_rows[0].m_items.at(1).m_title);
}

// Each kind against the back office: the quantity query of its side, the order with the kind
// code, seat and agreement number only for a deal confirmation, the contract number, the menu.
TEST_F(BoardCustomer, EveryKindOrdersWithItsCodeAndOnlyDealsNameTheCounterparty)
{
    logInBoardCustomer();
    TradeDataEngine& engine = TradeDataEngine::Instance();
    // A plain intention after a deal confirmation carries no seat or agreement number.
    for (int kind : { 5, 1, 2, 3, 4, 6 }) {
        const KindCase& c = kKindCases[kind - 1];
        SCOPED_TRACE(c.title);
        TransferEntrust* form = openKind(c.title);
        type(form->field(1), kBoardCode);
        // Typing the code sets off the lookup and then the quantity query. Waiting for the reply
        // to the latter, 11110 for a purchase and 11146 for a sale, means that account, price and
        // quantity are filled in before they are read.
        ASSERT_TRUE(runUntilReplied(c.buy ? 11110 : 11146));
        EXPECT_EQ(kBoard, form->field(0)->text());
        EXPECT_EQ("3.50", form->field(2)->text());
        // Taken from the form's own layout table, so the comparisons below prove that the code is
        // passed on, not what its value is.
        const std::string code = TransferEntrust::kLayouts[size_t(kind - 1)].code;
        // A purchase's query names the kind code and the price, as the buyable quantity is asked
        // for at 3.50; a sale's asks with account and security code and carries no kind code.
        if (c.buy) {
            EXPECT_EQ("|1026=" + code + "|1021=9|1019=B08600309|1003=9|1036=430017|1041=3.50|1078=0|1247=0|",
                      fieldsFrom(lastSent("11110"), "1026"));
        } else {
            EXPECT_EQ("|1019=B08600309|1036=430017|1206=0|1277=1|", fieldsFrom(lastSent("11146"), "1019"));
        }
        EXPECT_FALSE(form->field(5)->text().empty());
        type(form->field(3), "1000");
        // A deal confirmation's rows and button lie below the screen's edge: scrolled to first.
        dynamic_cast<ui::ScrollView*>(form->view())->setContentOffset({ 0, c.submit > 400 ? 200.0 : 0.0 });
        settle();
        // Seat and agreement rows exist together, for kinds 5 and 6, so testing one covers both.
        if (form->seatField()) {
            type(form->seatField(), "080100");
            type(form->promiseField(), "100001");
        }
        ASSERT_TRUE(tapRow("确定"));
        ASSERT_EQ(1u, host.alerts().size());
        EXPECT_EQ("信息", host.alerts()[0].title);
        EXPECT_EQ("股东帐号：B08600309\n股票名称：星河科技\n股票代码：430017\n委托数量：1000\n委托价格：3.50\n   是否交易？\n",
                  host.alerts()[0].message);
        // Forgets the replies so far, so the wait for 12072 cannot be met by the order of the
        // previous kind.
        replies.functions.clear();
        ASSERT_TRUE(pressAlertButton("确定"));
        ASSERT_TRUE(runUntilReplied(12072));
        const bool deal = kind >= 5;
        // Fields 1059 and 1347 are sent for the other kinds as well, but empty: the text then ends
        // in "1059=|1347=|".
        EXPECT_EQ("|1026=" + code + "|1021=9|1019=B08600309|1036=430017|1041=3.50|1040=1000|1059=" +
                      (deal ? "080100" : "") + "|1347=" + (deal ? "100001" : "") + "|",
                  fieldsFrom(lastSent("12072"), "1026"));
        // The alert is built from the contract number that the reply left in the engine.
        ASSERT_EQ(std::vector<std::string> { OrderForm::kAccepted + engine.GFZRWT1042 }, alertMessages());
        ASSERT_TRUE(pressAlertButton("返回"));
        settle(0.4);
        // Returning closes both the form and the share-transfer menu, so the next kind starts from
        // the trade menu.
        EXPECT_EQ("M0 T0", stack());
    }
}

TEST_F(BoardCustomer, AQuotesCodeSeatAndAgreementFillTheFormAndGoOut)
{
    logInBoardCustomer();
    openOverMenu(59);
    WTViewControllerMgr& registry = WTViewControllerMgr::Instance();
    replies.functions.clear();
    // Taken before the switch, so that the later count can show exactly one lookup, even though
    // the code is set from outside and cut on the way in.
    const size_t lookups = sentCount("11102");
    // A code longer than a code is cut to six characters before it is looked up.
    registry.switchCurView(wtscreens::kTransferEntrust, std::optional<int>(5), std::string("43001799"), std::string("080100"), std::string("P77"));
    settle();
    EXPECT_EQ("M0 T60", stack());
    TransferEntrust* form = transfer();
    EXPECT_EQ("430017", form->field(1)->text());
    // The tag marks the lookup as this form's own; by it the form recognises the reply meant for
    // it.
    EXPECT_EQ(TransferEntrust::kLookupTag, TradeDataEngine::Instance().SearchHQType);
    EXPECT_EQ("080100", form->seatField()->text());
    EXPECT_EQ("P77", form->promiseField()->text());
    // The same height as for kind 5 opened from the menu, so the layout doesn't depend on the way
    // in.
    EXPECT_EQ(740, dynamic_cast<ui::ScrollView*>(form->view())->contentSize().height);
    ASSERT_TRUE(runUntilReplied(11110));
    EXPECT_EQ(lookups + 1, sentNow("11102"));
    EXPECT_EQ("|1003=0|1036=430017|", fieldsFrom(lastSent("11102"), "1003"));
    EXPECT_EQ(kBoard, form->field(0)->text());
    form->field(3)->setText("500");
    pressAtOnce(form->confirmButton());
    // What the confirmation showed goes out, whatever is typed meanwhile.
    form->seatField()->setText("999999");
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntilReplied(12072));
    // The seat is the one from when the confirmation was opened, 080100, not the 999999 set while
    // the alert was up.
    EXPECT_EQ("|1059=080100|1347=P77|", fieldsFrom(lastSent("12072"), "1059"));
    closeAlerts();
}

TEST_F(BoardCustomer, AKindTheFormCannotOrderShowsNoButtonAndSaysSo)
{
    // An earlier kind and its button are never borrowed.
    openKind("成交确认买入");
    // The form leaves the screen before it is opened again with kind -1. What is checked is that
    // the rows and button of the deal confirmation don't come back with it.
    app.NavController()->popToRootViewControllerAnimated(false);
    settle();
    openOverMenu(59);
    WTViewControllerMgr::Instance().switchCurView(wtscreens::kTransferEntrust, std::optional<int>(-1), std::string(""), std::string(""),
                                                  std::string(""));
    settle();
    TransferEntrust* form = transfer();
    EXPECT_EQ(-1, form->kindNumber());
    EXPECT_EQ("股份报价转让", form->title());
    // With an unknown kind the form shows the captions of a sale and the title of the board,
    // without any of the extra rows.
    EXPECT_NE(nullptr, host.findViewWithText("卖出价格"));
    EXPECT_TRUE(form->confirmButton()->isHidden());
    EXPECT_EQ(nullptr, form->fundsField());
    EXPECT_EQ(nullptr, form->seatField());
    EXPECT_EQ(std::vector<std::string> { TransferEntrust::kNoKind }, alertMessages());
    closeAlerts();
}

// A quote's seat or agreement number is the server's text: one that would add fields to the
// order is refused before anything is sent.
TEST_F(BoardCustomer, SeatAndAgreementOtherThanLettersAndDigitsAreRefused)
{
    logInBoardCustomer();
    WTViewControllerMgr& registry = WTViewControllerMgr::Instance();
    const struct {
        const char *seat, *promise, *refusal;
    } cases[] = {
        { "08\x01" "1019=A1", "100001", TransferEntrust::kBadSeat },
        { "080100", "1=2", TransferEntrust::kBadPromise },
        { "08 01", "100001", TransferEntrust::kBadSeat },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        openOverMenu(59);
        // Lets the wait for 11146 below end on this case's reply rather than on the previous
        // one's.
        replies.functions.clear();
        registry.switchCurView(wtscreens::kTransferEntrust, std::optional<int>(6), std::string(kBoardCode), std::string(c.seat), std::string(c.promise));
        settle();
        TransferEntrust* form = transfer();
        ASSERT_TRUE(runUntilReplied(11146));
        // A valid quantity is filled in, so the refusal can come from the seat or agreement number
        // alone.
        form->field(3)->setText("100");
        pressAtOnce(form->confirmButton());
        EXPECT_EQ(std::vector<std::string> { c.refusal }, alertMessages());
        closeAlerts();
    }
    // Checked after the loop and with a short wait, so that an order still on its way would be
    // counted too.
    EXPECT_EQ(0u, sentNow("12072"));
}

// Every order form acts only on the replies under its own request type tags, shown or not.
TEST_F(BoardCustomer, EachFormTakesOnlyItsOwnLookupsQuantitiesAndFailures)
{
    TradeDataEngine& engine = TradeDataEngine::Instance();
    const int forms[] = { 21, 22, 43, 51, 60 };
    // Opens the five forms once so that they exist, then pops to the root: the replies below reach
    // forms that are not on screen.
    for (int screen : forms) {
        if (screen == wtscreens::kTransferEntrust)
            openKind("意向买入");
        else
            ASSERT_NE(nullptr, openOverMenu(screen));
    }
    app.NavController()->popToRootViewControllerAnimated(false);
    settle();
    engine.GDYD1019.clear();
    engine.GDYD1021.clear();
    dropDictionaries();
    // The field that shows a reply's value on each form: the price for a lookup, the quantity
    // for a holdings or quantity reply.
    auto shown = [&](int screen, bool price) -> ui::TextField* {
        if (screen == wtscreens::kWarrant)
            return warrant()->field(price ? 2 : 5);
        return form(screen)->field(price ? 2 : 5);
    };
    const std::string holding = "1289=1|21000=1|21002=0|1061=7.77|21003=|21001=|";
    // The tag is put into the engine just before the reply, which is how a form knows its own
    // request. acting lists the forms that must react. For a failure its size is the number of
    // alerts, so an empty list, as for a refused lookup, means silence. "refused buyable 3" is not
    // marked as a failure, because it shows as a quantity of 0 on form 60 and raises no alert.
    struct Case {
        const char* name;
        std::function<void()> send;
        bool price;              // else the quantity; for failures the alert count
        std::vector<int> acting;
        bool failure { false };
    } cases[] = {
        { "lookup 6", [&] { engine.SearchHQType = 6; lookupReply("3", "7.77", "7.00"); }, true, { 51 } },
        { "lookup 7", [&] { engine.SearchHQType = 7; lookupReply("3", "7.77", "7.00"); }, true, { 60 } },
        { "lookup 5", [&] { engine.SearchHQType = 5; lookupReply("3", "7.77", "7.00"); }, true, { 43 } },
        { "holdings 4", [&] { engine.TYPE11146 = 4; reply(11147, holding); }, false, { 51 } },
        { "holdings 5", [&] { engine.TYPE11146 = 5; reply(11147, holding); }, false, { 60 } },
        { "holdings 2", [&] { engine.TYPE11146 = 2; reply(11147, holding); }, false, {} },
        { "buyable 3", [&] { engine.TYPE11110 = 3; reply(11111, "21000=1|21002=0|1061=7.77|21003=|21001=|"); }, false, { 21, 60 } },
        { "refused buyable 3", [&] { engine.TYPE11110 = 3; reply(11110, "21008=-1|21009=拒绝|"); }, false, { 60 } },
        { "refused lookup 6", [&] { engine.SearchHQType = 6; reply(11102, "21008=-1|21009=拒绝|"); }, false, {}, true },
        { "refused lookup 7", [&] { engine.SearchHQType = 7; reply(11102, "21008=-1|21009=拒绝|"); }, false, {}, true },
        { "refused holdings 4", [&] { engine.TYPE11146 = 4; reply(11146, "21008=-1|21009=拒绝|"); }, false, {}, true },
        { "refused holdings 5", [&] { engine.TYPE11146 = 5; reply(11146, "21008=-1|21009=拒绝|"); }, false, { 60 }, true },
        { "refused exercise", [&] { reply(12020, "21008=-1|21009=拒绝|"); }, false, { 51 }, true },
        { "refused transfer", [&] { reply(12072, "21008=-1|21009=拒绝|"); }, false, { 60 }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "-" is neither a reply's value nor the "0" of a refusal, so a field that still holds it
        // was not touched.
        for (int screen : forms)
            shown(screen, c.price)->setText("-");
        c.send();
        if (c.failure) {
            EXPECT_EQ(c.acting.size(), host.alerts().size());
            for (const auto& alert : host.alerts())
                EXPECT_EQ("拒绝", alert.message);
            closeAlerts();
            continue;
        }
        for (int screen : forms) {
            const bool acts = std::find(c.acting.begin(), c.acting.end(), screen) != c.acting.end();
            // For "buyable 3" forms 21 and 60 must show 7.77 and the other three keep "-"; when it
            // is refused, 60 shows "0" and 21 keeps "-" as well. The name is compared as a
            // std::string, by content and not by pointer.
            const std::string expected = !acts ? "-" : c.name == std::string("refused buyable 3") ? "0" : "7.77";
            EXPECT_EQ(expected, shown(screen, c.price)->text()) << screen;
        }
        EXPECT_TRUE(host.alerts().empty());
        closeAlerts();
    }
}

// Against the back office: an intention order shows among the quotes, and its tap hands the
// quote's values to the quote menu.
TEST_F(BoardCustomer, AnIntentionOrderIsListedAndItsTapOpensTheQuoteMenu)
{
    logInBoardCustomer();
    TransferEntrust* form = openKind("意向卖出");
    type(form->field(1), kBoardCode);
    ASSERT_TRUE(runUntilReplied(11146));
    type(form->field(3), "800");
    ASSERT_TRUE(tapRow("确定"));
    ASSERT_TRUE(pressAlertButton("确定"));
    ASSERT_TRUE(runUntilReplied(12072));
    // Kept as the key to the order: the list can hold other quotes for the same security.
    const std::string contract = TradeDataEngine::Instance().GFZRWT1042;
    closeAlerts();

    openOverMenu(59);
    TradeQueryTable* list = openQuoteList();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ("|1206=0|1277=10|1036=|1026=|", fieldsFrom(lastSent("12074"), "1206"));
    const auto& rows = list->listRowView()->m_rows;
    // Item 11 of a row holds the contract number. The index stays -1 if no row matches, and the
    // ASSERT below then stops the test before the index is used.
    int ours = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].m_items.at(11).m_title == contract)
            ours = int(i);
    ASSERT_GE(ours, 0) << contract;
    EXPECT_EQ("430017", rows[size_t(ours)].m_items[1].m_title);
    EXPECT_EQ("65", rows[size_t(ours)].m_items[5].m_title);
    EXPECT_TRUE(host.renderPNG(renderPath("quote-list@2x.png"), 2));
    WTListViewBase* grid = list->listRowView();
    // Adding half a row aims at its middle: for the third row, index 2, the tap lands 2.5 row
    // heights below the top of the list. The list isn't scrolled here, so the row has to be in
    // view.
    const double y = grid->rtList.y() + grid->getRowHeight() * (ours + 0.5);
    host.tap(grid->convertPointTo({ 40, y }, nullptr));
    settle();
    ASSERT_EQ("M0 T0 T59 T61 T62", stack());
    auto* menu = dynamic_cast<MarketInquiryMenu*>(host.topViewController());
    ASSERT_NE(nullptr, menu);
    // The menu's values are optional; "?" stands in for an unset one and matches none of the
    // expected texts.
    EXPECT_EQ("430017", menu->getSecuritiesCode().value_or("?"));
    // The intention form has no seat row, so this seat was not typed in the test: it came with the
    // listed quote.
    EXPECT_EQ("080100", menu->getSeatCode().value_or("?"));
    EXPECT_EQ(contract, menu->getPromiseCode().value_or("?"));
    EXPECT_EQ("1", menu->getType().value_or("?"));
    // The same 65 as in item 5 of the tapped row.
    EXPECT_EQ("65", menu->getType2().value_or("?"));
}

} // namespace
