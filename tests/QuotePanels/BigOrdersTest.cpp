/*
 * Drives an IndexBigView with hand-built answers 2932 and checks the rows, texts, colours and
 * frames that come out. The fixture places the view before a test starts, sendOrders encodes a
 * list and delivers it, and the drawn texts are then read back, either flat or grouped by rows().
 * That grouping measures from the view's starting top of 36, so it holds only while the view stays
 * there. The last test moves the view and therefore compares frames instead.
 */
#include "Market/CustomClasses/ScrollViewSizeInterface.h"
#include "Market/View/IndexBigView.h"
#include "PanelFixture.h"

using gfx::DrawOp;

namespace {

struct Order {
    const char* name;
    int type, time;
    int32_t vol;
};

// Keeps the rectangles it is told.
struct SizeReceiver : ScrollViewSizeInterface {
    void onReSize(const gfx::Rect& rect) override { sizes.push_back(rect); }
    std::vector<gfx::Rect> sizes;
};

class BigOrders : public PanelTest {
protected:
    IndexBigView* orders { nullptr };

    void SetUp() override
    {
        PanelTest::SetUp();
        orders = makeChart<IndexBigView>({ 0, 36, 320, 100 });
    }

    // Big orders of an index's market (2932), in answer order.
    void sendOrders(const std::vector<Order>& list)
    {
        Bytes p;
        put16(p, 0);
        // The count has to match the records that follow, so it is taken from the list itself.
        put16(p, int(list.size()));
        for (const Order& o : list) {
            putString(p, "SH600000");
            putString(p, o.name);
            put8(p, o.type);
            put16(p, o.time);
            put32(p, o.vol);
        }
        deliver(2932, p);
    }
    // Row by row: the texts drawn at each row's height.
    std::vector<std::vector<std::string>> rows()
    {
        std::vector<std::vector<std::string>> out;
        for (const DrawOp* op : textsOf(orders)) {
            // A first-row text is centred at 45.5, and (45.5 - 36) / 19 = 0.5 cuts to row 0.
            const size_t row = size_t((op->rect.midY() - 36) / IndexBigView::kRowHeight);
            // Growing to the index keeps a skipped row as an empty entry instead of moving later
            // rows up.
            if (out.size() <= row)
                out.resize(row + 1);
            out[row].push_back(op->text);
        }
        return out;
    }
};

} // namespace

TEST_F(BigOrders, NothingBeforeTheFirstAnswerNorForAnEmptyList)
{
    host.step();
    recording = host.record();
    EXPECT_TRUE(opsOf(recording, orders, DrawOp::Kind::Text).empty());
    EXPECT_TRUE(opsOf(recording, orders, DrawOp::Kind::StrokePath).empty());
    sendOrders({});
    EXPECT_TRUE(rows().empty());
}

TEST_F(BigOrders, NewestFirstAsManyRowsAsFitTheView)
{
    // 100 points hold five rows of 19.
    sendOrders({ { "甲", 0, 930, 5 }, { "乙", 1, 931, 6 }, { "丙", 2, 932, 7 }, { "丁", 3, 933, 8 },
                 { "戊", 0, 934, 9 }, { "己", 1, 935, 10 }, { "庚", 2, 1405, 123456 } });
    // Seven orders arrive and five fit, so 庚 down to 丙 remain while 乙 and 甲, the two oldest, drop
    // out. Time 932 gains its leading zero as 09:32, and 123456 is rounded to 12.35万.
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], (std::vector<std::string> { "14:05", "庚", "机构吃货", "12.35万" }));
    EXPECT_EQ(shown[4], (std::vector<std::string> { "09:32", "丙", "机构吃货", "7" }));
}

TEST_F(BigOrders, ColumnsKindsAndColours)
{
    const struct {
        Order order;
        const char* kind;
        const char* kindColour;
    } cases[] = {
        { { "甲", 0, 930, 1 }, "大笔买入", "clrRise" },
        { { "乙", 1, 931, 2 }, "大笔卖出", "clrFall" },
        { { "丙", 2, 932, 3 }, "机构吃货", "clrRise" },
        { { "丁", 3, 933, 4 }, "机构吐货", "clrFall" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // One order a pass: exactly four texts afterwards prove that an answer replaces the
        // previous list rather than adding to it.
        sendOrders({ c.order });
        auto texts = textsOf(orders);
        ASSERT_EQ(texts.size(), 4u);
        const char* colours[] = { "clrText", "clrText", c.kindColour, "clrVol" };
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(texts[i]->rect.x(), 80.0 * double(i));
            EXPECT_EQ(texts[i]->rect.width(), 80);
            EXPECT_DOUBLE_EQ(texts[i]->rect.midY(), 36 + 9.5);
            EXPECT_EQ(texts[i]->fontSize, 16);
            EXPECT_EQ(texts[i]->color, *colour(colours[i]));
            EXPECT_EQ(texts[i]->alignment, i == 3 ? gfx::TextAlignment::Right : gfx::TextAlignment::Left);
        }
        EXPECT_EQ(texts[2]->text, c.kind);
    }
}

TEST_F(BigOrders, KindOutsideTheFourShowsNoKindText)
{
    // 4 is the first value past the known kinds 0 to 3. The row must keep its other three texts
    // and draw no blank one in place of the kind.
    for (int kind : { 4, 9, -1 }) {
        sendOrders({ { "甲", kind, 1000, 100 } });
        EXPECT_EQ(rows(), (std::vector<std::vector<std::string>> { { "10:00", "甲", "100" } })) << kind;
    }
}

TEST_F(BigOrders, ResizesToTheApplicationWidthForItsSizeReceiver)
{
    SizeReceiver receiver;
    // Narrower than the 320 expected later, so that a resize is visible at all.
    orders->setFrame({ 0, 36, 200, 100 });
    sendOrders({ { "甲", 0, 930, 1 } });
    EXPECT_EQ(orders->frame(), (gfx::Rect { 0, 36, 200, 100 })) << "no receiver, no resizing";
    orders->attachOperation(&receiver);
    sendOrders({ { "甲", 0, 930, 1 } });
    ASSERT_EQ(receiver.sizes.size(), 1u);
    // The width becomes 320 and the height stays 100, but the origin moves from 36 to 0.
    EXPECT_EQ(receiver.sizes[0], (gfx::Rect { 0, 0, 320, 100 }));
    EXPECT_EQ(orders->frame(), receiver.sizes[0]);
    host.step();
    sendOrders({ { "乙", 1, 931, 2 } });
    EXPECT_EQ(receiver.sizes.size(), 1u) << "the same size again tells nobody";
}
