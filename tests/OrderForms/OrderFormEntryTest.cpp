/*
 * Drives the buy order form on the headless host, from keystrokes in the code field to the values
 * and colours it shows. A completed six-character code sends request 11102; its answer fills the
 * name, the prices and the shareholder account, and the form then sends 11110 for that account.
 * Where the back office answers the lookup, the tests wait for the 11110 reply before reading the
 * filled form. They clear replies.functions between rounds so that an earlier reply does not
 * satisfy the next wait.
 */
#include "Market/CustomClasses/TradeScreens.h"
#include "tests/OrderForms/OrderFormFixture.h"

#include "Graphics/Context.h"
#include "UI/ActionSheet.h"
#include "UI/PickerView.h"

#include <functional>

namespace {

TEST_F(OrderForms, CodeEntrySendsOneLookupForSixCharacters)
{
    logIn();
    const std::string code = stock("SH");
    ASSERT_FALSE(code.empty());
    struct Case {
        const char* name;
        std::function<void(OrderForm*)> user;
        std::string code;    // shown in the code field afterwards
        size_t lookups;      // 11102 sent for the code
        std::string price;   // the price field afterwards ("*" for the looked-up price)
        std::string quantity;
    } cases[] = {
        { "digit by digit", [&](OrderForm* f) { type(f->field(1), code); }, code, 1, "*", "" },
        { "a paste of seven", [&](OrderForm* f) {
              // Seven characters go in at once; the field keeps the first six and still looks them
              // up once.
              host.tap(f->field(1));
              host.paste(code + "9");
          }, code, 1, "*", "" },
        { "a paste holding a blank", [&](OrderForm* f) {
              host.tap(f->field(1));
              // The blank makes this paste seven characters long too, but it is refused whole: the
              // field stays empty and nothing is sent.
              host.paste(code.substr(0, 3) + " " + code.substr(3));
          }, "", 0, "", "" },
        { "a seventh character into a complete code", [&](OrderForm* f) {
              type(f->field(1), code);
              // The first lookup must run its course here, and its replies be forgotten, so that
              // the wait in the loop is for the second one. The extra "9" leaves the code as it
              // was yet sends the lookup again, hence two.
              ASSERT_TRUE(runUntilReplied(11110));
              replies.functions.clear();
              type(f->field(1), "9");
          }, code, 2, "*", "" },
        { "prices typed while the code is incomplete", [&](OrderForm* f) {
              type(f->field(1), code.substr(0, 4));
              // This price does not survive: with four of six characters in the code field,
              // further typing empties it, while the quantity typed last stays.
              type(f->field(2), "12.5");
              type(f->field(3), "300");
          }, code.substr(0, 4), 0, "", "300" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent requests add up over the cases, so each case is measured from the count at its
        // start.
        const size_t before = sentCount("11102");
        OrderForm* buy = open(wtscreens::kEntrustBuy);
        ASSERT_NE(nullptr, buy);
        c.user(buy);
        settle();
        EXPECT_EQ(c.code, buy->field(1)->text());
        if (c.lookups > 0) {
            EXPECT_FALSE(buy->field(1)->isEditing()) << "the keyboard goes away at the sixth character";
            ASSERT_TRUE(runUntilReplied(11110));
        }
        // A lookup must come; none coming is seen after a moment.
        const double wait = c.lookups ? testing_support::kPatienceSeconds : 0.3;
        EXPECT_EQ(before + c.lookups, sentCountSettled("11102", before + c.lookups, wait));
        if (c.lookups > 0) {
            EXPECT_EQ(code, valueOf(lastSent("11102"), 1036));
        }
        // The looked-up price depends on the simulated market, so "*" compares the price field
        // with the latest-price field instead of a fixed number.
        EXPECT_EQ(c.price == "*" ? buy->field(4)->text() : c.price, buy->field(2)->text());
        if (c.price == "*") {
            // Two empty fields would also be equal above.
            EXPECT_FALSE(buy->field(2)->text().empty());
        }
        EXPECT_EQ(c.quantity, buy->field(3)->text());
        replies.functions.clear();
    }
}

TEST_F(OrderForms, KeystrokesWithAnIncompleteCodeEmptyWhatTheLookupFilled)
{
    logIn();
    OrderForm* buy = open(wtscreens::kEntrustBuy);
    type(buy->field(1), stock("SH"));
    ASSERT_TRUE(runUntilReplied(11110));
    // The label's caption before any lookup; unless it has changed here, the check after the
    // Backspace would prove nothing.
    ASSERT_NE("股票名称", buy->nameLabel()->text());
    host.tap(buy->field(1));
    settle();
    host.pressKey(ui::Key::Backspace);
    settle();
    // One Backspace leaves five characters. Field 3, the quantity, is left out because the lookup
    // does not fill it.
    for (int n : { 2, 4, 5, 6, 7 })
        EXPECT_EQ("", buy->field(n)->text()) << n;
    EXPECT_EQ("股票名称", buy->nameLabel()->text());
    EXPECT_EQ("", buy->bracketName()->text());
}

TEST_F(OrderForms, LookupReplyFillsPricesAndChoosesTheAccountByExchange)
{
    logIn();
    OrderForm* buy = open(wtscreens::kEntrustBuy);
    TradeDataEngine& engine = TradeDataEngine::Instance();
    struct Case {
        const char* name;
        std::string exchange, latest, close;
        std::string price;    // prefilled and shown as the latest price
        gfx::Color colour;
        std::string account;
        int row;
    } cases[] = {
        { "no trade yet", "3", "0", "10.00", "10.00", gfx::Color::green(), kShanghaiAccount, 0 },
        { "unchanged", "2", "10.00", "10.00", "10.00", gfx::Color::green(), kShenzhenAccount, 1 },
        // 10.01 - 10.00 in single precision is just above 0.01.
        { "one cent up", "3", "10.01", "10.00", "10.01", gfx::Color::red(), kShanghaiAccount, 0 },
        { "down", "3", "9.50", "10.00", "9.50", gfx::Color::green(), kShanghaiAccount, 0 },
        { "two cents up", "2", "10.02", "10.00", "10.02", gfx::Color::red(), kShenzhenAccount, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A price no case expects, so a reply that failed to overwrite the field would show.
        buy->field(2)->setText("99.99");
        // The buy form takes a lookup reply only under tag 3.
        engine.SearchHQType = 3;
        lookupReply(c.exchange, c.latest, c.close);
        EXPECT_EQ(c.price, buy->field(2)->text());
        EXPECT_EQ(c.price, buy->field(4)->text());
        EXPECT_EQ(c.colour, buy->field(4)->textColor());
        EXPECT_EQ("浦发银行", buy->nameLabel()->text());
        EXPECT_EQ("(浦发银行)", buy->bracketName()->text());
        EXPECT_EQ("11.00", buy->field(6)->text());
        EXPECT_EQ("9.00", buy->field(7)->text());
        EXPECT_EQ(c.account, buy->field(0)->text());
        EXPECT_EQ(c.row, buy->getSelectRow());
        ASSERT_TRUE(runUntilReplied(11110));
        // The quantity request must carry the account just chosen, not the one from the previous
        // case.
        EXPECT_EQ(c.account, valueOf(lastSent("11110"), 1019));
        replies.functions.clear();
    }

    // The wheel was never turned: it shows the first account, and "确定" keeps the chosen one.
    ASSERT_TRUE(tapRow("选择"));
    auto sheets = ui::ActionSheet::shownSheets();
    ASSERT_EQ(1u, sheets.size());
    auto pickers = host.findViews<ui::PickerView>(sheets[0]);
    ASSERT_EQ(1u, pickers.size());
    // The last case chose row 1, Shenzhen, so the wheel at row 0 differs from the form; confirming
    // must not copy the wheel's row into the field.
    EXPECT_EQ(0, pickers[0]->selectedRowInComponent(0));
    ASSERT_TRUE(host.pressActionSheetButton("确定"));
    settle();
    EXPECT_EQ(kShenzhenAccount, buy->field(0)->text());
}

TEST_F(OrderForms, BuyFormRendersItsRowsWithTheLatestPriceColoured)
{
    logIn();
    OrderForm* buy = open(wtscreens::kEntrustBuy);
    // The fifth label is the stock name from lookupReply, so the rows can be found only after the
    // reply.
    const char* labels[] = { "股东账号", "股票代码", "买入价格", "买入数量", "浦发银行", "可买数量", "涨停价格", "跌停价格" };
    TradeDataEngine::Instance().SearchHQType = 3;
    for (const char* latest : { "10.02", "10.00" }) {
        SCOPED_TRACE(latest);
        lookupReply("3", latest, "10.00");
        for (int row = 0; row < 8; ++row) {
            ui::View* label = host.findViewWithText(labels[row]);
            ASSERT_NE(nullptr, label) << labels[row];
            // Rows are 45 apart and 40 high: row 4 starts at 180, and the button below the eight
            // rows at 8 * 45 = 360.
            EXPECT_EQ((gfx::Rect { 0, 45.0 * row, 80, 40 }), label->frame()) << labels[row];
        }
        EXPECT_EQ((gfx::Rect { 0, 360, 320, 45 }), buy->confirmButton()->frame());
        EXPECT_EQ((gfx::Rect { 80, 0, 200, 40 }), buy->field(0)->frame());
        const bool red = std::string(latest) == "10.02";
        ASSERT_TRUE(host.renderPNG(renderPath(red ? "order-buy-rise@2x.png" : "order-buy@2x.png"), 2));
        // The latest price's row: count the pure red and pure green pixels of its text.
        auto shot = host.window().snapshot(2);
        // Window coordinates, doubled in the loops because the snapshot is taken at scale 2.
        const gfx::Rect row = buy->field(4)->convertRectTo(buy->field(4)->bounds(), nullptr);
        int reds = 0, greens = 0;
        for (int y = int(row.y() * 2); y < int(row.maxY() * 2); ++y) {
            for (int x = int(row.x() * 2); x < int(row.maxX() * 2); ++x) {
                const uint32_t p = shot->pixel(x, y).hex();
                const int r = int(p >> 16 & 0xff), g = int(p >> 8 & 0xff), b = int(p & 0xff);
                // Dimmed to 0.6 over black, the text reads about (153, 76, 76); the field is grey.
                reds += r - g > 50 && r - b > 50;
                // The mirror of the red test. A dimmed red pixel has 153 - 76 = 77 between its
                // channels, above 50, while grey has nearly equal channels and counts as neither.
                greens += g - r > 50 && g - b > 50;
            }
        }
        EXPECT_GT(red ? reds : greens, 20);
        // Not one pixel may have the other colour, so a colour left over from the first pass fails
        // the second.
        EXPECT_EQ(0, red ? greens : reds);
        ASSERT_TRUE(runUntilReplied(11110));
        replies.functions.clear();
    }
}

} // namespace
