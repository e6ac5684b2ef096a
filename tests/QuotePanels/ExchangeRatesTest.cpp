/*
 * Sends exchange-rate answers 2500 to a complete RMBRateViewController and checks the title, the
 * table's texts and the sizes. The screen is made the window's root and stepped once before the
 * table is used. From then on each answer changes both the texts and the height, which the scroll
 * container has to follow.
 */
#include "Market/CustomClasses/ScrollView.h"
#include "Market/View/RMBRateView.h"
#include "Market/ViewController/RMBRateViewController.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "PanelFixture.h"

using gfx::DrawOp;

namespace {

struct Rate {
    const char* name;
    // Number of decimals in value: 71234 with 4 reads 7.1234, and 4567 with 2 reads 45.67. A value
    // of 0 is shown as --.
    int bit;
    int32_t value;
};

class ExchangeRates : public PanelTest {
protected:
    // Exchange rates (2500): a date, then the rates.
    void sendRates(const std::vector<Rate>& rates)
    {
        Bytes p;
        put32(p, 20261212);
        put16(p, int(rates.size()));
        for (const Rate& r : rates) {
            putString(p, r.name);
            put8(p, r.bit);
            put32(p, r.value);
        }
        deliver(2500, p);
    }
};

} // namespace

TEST_F(ExchangeRates, HeaderAndOneRowPerRateInTheScreensScrollContainer)
{
    RMBRateViewController screen;
    host.window().setRootViewController(&screen);
    host.step();
    EXPECT_EQ(screen.titleC->titleStr(), "人民币汇率");
    RMBRateView* table = screen.rateView;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(screen.bView, table);
    EXPECT_TRUE(textsOf(table).empty()) << "nothing, not even the header, without rates";

    sendRates({ { "美元", 4, 71234 }, { "欧元", 4, 0 }, { "日元", 2, 4567 } });
    auto texts = textsOf(table);
    ASSERT_EQ(texts.size(), 8u);
    const char* shown[] = { "名 称", "汇率数值", "美元", "7.1234", "欧元", "--", "日元", "45.67" };
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(shown[i]);
        EXPECT_EQ(texts[i]->text, shown[i]);
        EXPECT_EQ(texts[i]->fontName, "Helvetica-Bold");
        EXPECT_EQ(texts[i]->fontSize, 20);
        EXPECT_EQ(texts[i]->color, *colour(i < 2 ? "clrListTitleText" : "clrText"));
        EXPECT_EQ(texts[i]->alignment, gfx::TextAlignment::Left);
        EXPECT_EQ(texts[i]->rect.width(), 160);
    }
    // Three rates: a table of four rows of 40, and the scroll content with it.
    EXPECT_EQ(table->frame().height(), 160);
    EXPECT_EQ(screen.scrollView->contentSize().height, 160);
    ASSERT_TRUE(host.renderPNG("exchange_rates.png", 2));

    // Twelve rates and the header make 13 rows of 40, hence 520. The empty list afterwards must
    // take the header away too.
    std::vector<Rate> many(12, { "港币", 4, 9123 });
    sendRates(many);
    EXPECT_EQ(screen.scrollView->contentSize().height, 520);
    sendRates({});
    EXPECT_TRUE(textsOf(table).empty());
}
