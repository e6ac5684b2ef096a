#include "Market/CustomClasses/TradeScreens.h"
#include "tests/TradeLists/QueryScreenFixture.h"
#include "tests/TradeLists/ShownAlert.h"

#include "Util/ColorConstant.h"
#include "tests/Support/Pixels.h"

#include <cmath>
#include <cstdlib>

using testing_support::colourWithin;

namespace {

constexpr const char* kAccount = "1089=景行基金|1114=F0408600101|1020=林晓舟|1288=20240315|";

// A page of the accounts reply: the total, then `rows` copies of one account.
std::string accounts(int total, int rows)
{
    std::string fields = "1289=" + std::to_string(total) + "|21000=" + std::to_string(rows) + "|";
    for (int i = 0; i < rows; ++i)
        fields += "21002=" + std::to_string(i) + "|" + kAccount + "21003=|";
    return fields;
}

class FundAccountsList : public QueryScreens {
protected:
    void TearDown() override
    {
        engine().KHCX11926.clear();
        engine().KHCXCOUNT = 0;
        QueryScreens::TearDown();
    }
    std::string asked(int start) { return "1206=" + std::to_string(start) + "|1277=10|"; }
};

// The title on every page and what a swipe sends by total: nothing below eleven accounts, no
// wrap past the last page nor before the first; the engine's total gone once the list has.
TEST_F(FundAccountsList, PagingStopsAtBothEndsByTotal)
{
    const struct {
        int total;
        const char* pages;
        int next; // -1: nothing
    } totals[] = { { 0, "基金账户 1 / 0", -1 }, { 10, "基金账户 1 / 1", -1 }, { 11, "基金账户 1 / 2", 10 },
                   { 25, "基金账户 1 / 3", 10 } };
    for (const auto& t : totals) {
        SCOPED_TRACE(t.total);
        TradeQueryTable* screen = open(wtscreens::kFundOpenTable);
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(asked(0), pendingFields("1206"));
        reply(11927, accounts(t.total, std::min(t.total, 10)));
        EXPECT_EQ(t.pages, title(screen));
        swipeDown(screen);
        EXPECT_EQ("", pending());
        swipeUp(screen);
        EXPECT_EQ(t.next < 0 ? "" : asked(t.next), t.next < 0 ? pending() : pendingFields("1206"));
        for (int start = 10; start < t.total; start += 10) {
            if (start > 10)
                swipeUp(screen);
            reply(11927, accounts(t.total, std::min(t.total - start, 10)));
        }
        if (t.total > 10) {
            const int last = (t.total - 1) / 10 * 10;
            EXPECT_EQ("基金账户 " + std::to_string(last / 10 + 1) + " / " + std::to_string((t.total + 9) / 10),
                      title(screen));
            swipeUp(screen);
            EXPECT_EQ("", pending());
            swipeDown(screen);
            EXPECT_EQ(asked(last - 10), pendingFields("1206"));
        }
        leave();
        EXPECT_EQ(0, engine().KHCXCOUNT);
        engine().clearRequestQueue();
    }
}

// "读取中......" until the reply, "-无记录-" after an empty one until the list shows again; any
// reply refreshes the title from the engine's total.
TEST_F(FundAccountsList, StatusTextsAndTitleFollowTheReplies)
{
    TradeQueryTable* screen = open(wtscreens::kFundOpenTable);
    EXPECT_TRUE(shows(drawOnce(screen), "读取中......"));
    reply(11927, accounts(0, 0));
    EXPECT_EQ("基金账户 1 / 0", title(screen));
    EXPECT_TRUE(shows(drawOnce(screen), "-无记录-"));
    reply(11105, "21000=0|");
    EXPECT_TRUE(shows(drawOnce(screen), "-无记录-"));
    engine().KHCXCOUNT = 31;
    reply(11105, "21000=0|");
    EXPECT_EQ("基金账户 1 / 4", title(screen));
    leave();
    open(wtscreens::kFundOpenTable);
    EXPECT_TRUE(shows(drawOnce(screen), "读取中......"));
    reply(11927, accounts(2, 2));
    EXPECT_EQ((std::vector<std::string> { "景行基金", "F0408600101", "林晓舟", "20240315" }), rowTexts(screen, 1));
    EXPECT_FALSE(shows(drawOnce(screen), "读取中......"));
}

// A refused read: the server's text once, then "读取失败" instead of waiting for ever.
TEST_F(FundAccountsList, ARefusedReadIsToldOnce)
{
    TradeQueryTable* screen = open(wtscreens::kFundOpenTable);
    reply(11926, "21008=-1|21009=查询失败|");
    EXPECT_EQ("提示信息 / 查询失败", shownAlert(host));
    host.pressAlertButton("返回");
    settle(0.01);
    auto texts = drawOnce(screen);
    EXPECT_TRUE(shows(texts, "读取失败"));
    EXPECT_FALSE(shows(texts, "读取中......"));
    reply(11105, "21000=0|");
    EXPECT_TRUE(host.alerts().empty());
    EXPECT_TRUE(shows(drawOnce(screen), "读取失败"));
}

// With the login's dictionary the columns are its own, codes translated, a missing tag "--".
TEST_F(FundAccountsList, DictionaryColumnsReplaceTheFixedOnes)
{
    giveDictionary(11927, { "公司", "币种", "缺少" }, { "1089", "1028", "9999" });
    TradeQueryTable* screen = open(wtscreens::kFundOpenTable);
    reply(11927, "1289=1|21000=1|21002=0|1089=景行基金|1028=0|21003=|");
    EXPECT_EQ((std::vector<std::string> { "景行基金", "人民币", "--" }), rowTexts(screen, 0));
    EXPECT_TRUE(shows(drawOnce(screen), "币种"));
}

// Drawn: the fixed columns' titles, the first two of the scrolling ones, the company in yellow
// in the 75-point first column, ten rows of 35 points under a 35-point header.
TEST_F(FundAccountsList, RendersTheFixedColumns)
{
    TradeQueryTable* screen = open(wtscreens::kFundOpenTable);
    reply(11927, accounts(12, 10));
    const auto texts = drawOnce(screen);
    for (const char* shown : { "基金公司", "基金账号", "客户姓名", "景行基金", "F0408600101", "林晓舟" })
        EXPECT_TRUE(shows(texts, shown)) << shown;
    EXPECT_FALSE(shows(texts, "开户日期"));
    EXPECT_EQ((gfx::Rect { 0, 0, 320, 392 }), screen->listRowView()->frame());

    constexpr double kScale = 2;
    auto shot = host.window().snapshot(kScale);
    if (const char* dir = std::getenv("QEL_RENDER_DIR"))
        shot->writePNG(std::string(dir) + "/fund-accounts@2x.png");
    const gfx::Point origin = onList(screen, 0, 0);
    auto pixel = [&](double x, double y) { return shot->pixel(int((origin.x + x) * kScale), int((origin.y + y) * kScale)); };
    EXPECT_TRUE(colourWithin(*ColorConstant::Instance().getColorWith("clrListTitle"), pixel(160, 34), 0.06));
    for (int row = 0; row < 10; ++row) {
        int yellow = 0, yellowRight = 0;
        for (double x = 0; x < 320; x += 0.5)
            for (double y = 35.0 * (row + 1) + 8; y < 35.0 * (row + 2) - 8; y += 0.5) {
                const gfx::Color c = pixel(x, y);
                if (c.r > 0.8 && c.g > 0.8 && c.b < 0.3)
                    ++(x < 75 ? yellow : yellowRight);
            }
        EXPECT_GT(yellow, 10) << row;
        EXPECT_EQ(0, yellowRight) << row;
    }
    // Below the tenth row the list ends.
    EXPECT_TRUE(colourWithin(gfx::Color::black(), pixel(160, 35.0 * 11 + 3), 0.06));
}

// The empty list's status text, drawn where the list's first row lies.
TEST_F(FundAccountsList, RendersTheStatusText)
{
    TradeQueryTable* screen = open(wtscreens::kFundOpenTable);
    reply(11927, accounts(0, 0));
    gfx::Recording recording;
    drawOnce(screen, &recording);
    const auto ops = testing_support::opsOf(recording, screen->listRowView(), gfx::DrawOp::Kind::Text);
    const auto it = std::find_if(ops.begin(), ops.end(), [](const gfx::DrawOp* op) { return op->text == "-无记录-"; });
    ASSERT_NE(ops.end(), it);
    EXPECT_GE((*it)->rect.y(), 35.0 - 30);
    EXPECT_LT((*it)->rect.y(), 35.0 * 2);
}

} // namespace
