/*
 * Checks the narrow trade panel by the texts and lines it draws. The fixture sends a static record
 * and a quote around 1000 before any trades, because prices are coloured against that value and an
 * answer without a static record causes no redraw. Most tests then send trades and read the
 * drawing back as three header texts followed by time, price and volume for each row, oldest on
 * top.
 */
#include "Market/View/BuySellDetailView.h"
#include "PanelFixture.h"

using gfx::DrawOp;

namespace {

// The ticks panel at its width beside the chart: header 21 high, twelve rows of 19.5; the price
// column starts at 38 and the volume column at 87 (C = 42).
const gfx::Rect kTicks { 195, 36, 125, 255 };
constexpr double kHead = 21;
// Twelve rows take 234, which with the header's 21 fills the panel's 255 exactly.
constexpr double kTickRow = 19.5;

class TradeTicks : public PanelTest {
protected:
    BuySellDetailView* ticks { nullptr };

    void SetUp() override
    {
        PanelTest::SetUp();
        ticks = makeChart<BuySellDetailView>(kTicks);
        sendStatic("SH600100", 1, 2, 1000);
        sendQuote({ 1000, 10, 10, 1000, 1000, 1000, 1000, 0, 0, 0, 0, 0 });
    }

    // n trades a minute apart from 9:31, volumes 1, 2, …
    static std::vector<Trade> minutes(int n)
    {
        // The minute is added straight to the digits HHMM, so n must stay below 30: 931 + 28 is
        // 9:59, while 931 + 29 would read 9:60.
        std::vector<Trade> out;
        for (int i = 0; i < n; ++i)
            out.push_back({ 931 + i, 1000, i + 1 });
        return out;
    }

    // The rows drawn: three texts each, after the three header texts.
    std::vector<const DrawOp*> rowTexts()
    {
        auto texts = textsOf(ticks);
        EXPECT_GE(texts.size(), 3u);
        // The check above does not stop the test, so the start is capped for a panel that drew
        // fewer than three texts.
        return { texts.begin() + std::min<ptrdiff_t>(3, ptrdiff_t(texts.size())), texts.end() };
    }
};

} // namespace

TEST_F(TradeTicks, HeaderOverItsLine)
{
    auto texts = textsOf(ticks);
    ASSERT_EQ(texts.size(), 3u) << "header only before any page";
    const char* titles[] = { "时", "价", "量" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[size_t(i)]->text, titles[i]);
        EXPECT_EQ(texts[size_t(i)]->fontName, "Helvetica-Bold");
        EXPECT_EQ(texts[size_t(i)]->fontSize, 14);
        EXPECT_EQ(texts[size_t(i)]->color, *colour("clrWhiteText"));
        // The titles stand at thirds of the width, 10 in from each, and not at the rows' column
        // starts of 38 and 87.
        EXPECT_DOUBLE_EQ(texts[size_t(i)]->rect.x(), kTicks.x() + 10 + i * kTicks.width() / 3);
        EXPECT_DOUBLE_EQ(texts[size_t(i)]->rect.midY(), kTicks.y() + kHead / 2);
    }
    EXPECT_EQ(linesAcrossAt(ticks, kTicks.y() + kHead).size(), 1u);
}

TEST_F(TradeTicks, NewestTradesThatFitOldestOfThemOnTop)
{
    const struct {
        int held;
        int firstShownVolume, rows;
    } cases[] = { { 14, 3, 12 }, { 12, 1, 12 }, { 5, 1, 5 }, { 1, 1, 1 } };
    // With 14 held the first two do not fit, so the top row shows volume 3. The shorter answers
    // that follow also show that a full answer replaces the page and no earlier trade stays on
    // screen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        sendTicks(minutes(c.held));
        auto texts = rowTexts();
        ASSERT_EQ(texts.size(), size_t(3 * c.rows));
        for (int i = 0; i < c.rows; ++i) {
            const DrawOp& time = *texts[size_t(3 * i)];
            const DrawOp& vol = *texts[size_t(3 * i + 2)];
            EXPECT_EQ(vol.text, std::to_string(c.firstShownVolume + i));
            EXPECT_DOUBLE_EQ(time.rect.midY(), kTicks.y() + kHead + kTickRow * (i + 0.5));
        }
    }
}

TEST_F(TradeTicks, EachTradeInItsColumnsAndColours)
{
    // The price is coloured against 1000 and the volume by the buy flag, so a trade at 1000
    // without the flag has a flat price and a falling volume. A zero price turns both flat; a zero
    // volume prints dashes but keeps the colour of its side.
    const struct {
        Trade trade;
        const char *time, *price, *priceColour, *vol, *volColour;
    } cases[] = {
        { { 930, kActiveBuy | 1010, 50 }, "9:30", "10.10", "clrRise", "50", "clrRise" },
        { { 1405, 990, 0 }, "14:05", "9.90", "clrFall", "--", "clrFall" },
        { { 1301, 1000, 7 }, "13:01", "10.00", "clrPlane", "7", "clrFall" },
        { { 1500, 0, 10 }, "15:00", "--", "clrPlane", "10", "clrPlane" },
    };
    std::vector<Trade> trades;
    for (const auto& c : cases)
        trades.push_back(c.trade);
    sendTicks(trades);
    ASSERT_TRUE(host.renderPNG("trade_ticks.png", 2));
    auto texts = rowTexts();
    ASSERT_EQ(texts.size(), 3 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].time);
        const DrawOp& time = *texts[3 * i];
        const DrawOp& price = *texts[3 * i + 1];
        const DrawOp& vol = *texts[3 * i + 2];
        EXPECT_EQ(time.text, cases[i].time);
        EXPECT_EQ(time.color, *colour("clrText"));
        EXPECT_EQ(price.text, cases[i].price);
        EXPECT_EQ(price.color, *colour(cases[i].priceColour));
        EXPECT_EQ(vol.text, cases[i].vol);
        EXPECT_EQ(vol.color, *colour(cases[i].volColour));
        EXPECT_EQ(time.rect.x(), kTicks.x());
        EXPECT_EQ(time.rect.width(), 40);
        EXPECT_EQ(price.rect.x(), kTicks.x() + 38);
        // Neighbouring columns overlap by 2: the time ends at 40 and the price starts at 38, the
        // price ends at 89 and the volume starts at 87.
        EXPECT_EQ(price.rect.width(), 51);
        EXPECT_EQ(vol.rect.x(), kTicks.x() + 87);
        EXPECT_EQ(vol.rect.width(), 35);
        EXPECT_EQ(time.alignment, gfx::TextAlignment::Left);
        EXPECT_EQ(price.alignment, gfx::TextAlignment::Left);
        EXPECT_EQ(vol.alignment, gfx::TextAlignment::Right);
        EXPECT_EQ(vol.fontName, "Helvetica");
    }
}

TEST_F(TradeTicks, RedrawsOnEveryTickAnswerButNotOnAnEmptyOne)
{
    sendTicks(minutes(3));
    host.step();
    sendTicks(minutes(2), 1, 200);
    EXPECT_TRUE(ticks->needsDisplay()) << "an incremental answer redraws";
    // Nine texts are the three trades of the first answer; the two new ones alone would give six.
    EXPECT_EQ(rowTexts().size(), 9u) << "from the full page it still holds";

    Bytes empty;
    deliver(2941, empty);
    EXPECT_FALSE(ticks->needsDisplay());
    EXPECT_EQ(rowTexts().size(), 9u);

    engine().securitystaticlist.reset();
    sendTicks(minutes(4));
    EXPECT_FALSE(ticks->needsDisplay()) << "no static record";
}

TEST_F(TradeTicks, PanelNoTallerThanItsHeaderDrawsNoRows)
{
    // At 21 the room for rows is zero and at 10 and 0 it is negative, yet the count has to be 0 in
    // each case.
    for (double height : { 21.0, 10.0, 0.0 }) {
        SCOPED_TRACE(height);
        ticks->setFrame({ kTicks.x(), kTicks.y(), kTicks.width(), height });
        sendTicks(minutes(14));
        auto texts = textsOf(ticks);
        EXPECT_EQ(ticks->calcCanDrawCount(ticks->rtclient), 0);
        EXPECT_EQ(texts.size(), 3u);
    }
}

TEST_F(TradeTicks, ClearingEmptiesTheFullPageForEveryReader)
{
    sendTicks(minutes(14));
    ticks->clearViewData();
    EXPECT_FALSE(engine().securitymindatalist);
    EXPECT_TRUE(engine().pricevolumeList.empty());
    EXPECT_EQ(engine().pricevolumelistcount, 0);
    EXPECT_EQ(textsOf(ticks).size(), 3u);
    // The count comes from the panel's size, (255 - 21) / 19.5, and not from the trades held.
    EXPECT_EQ(ticks->calcCanDrawCount(ticks->rtclient), 12);
}
