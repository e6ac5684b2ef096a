/*
 * Checks the stock pool messages 2949 to 2953, both the payloads sent and what the engine holds
 * after an answer. The builder functions fill answers with numbers derived from their position, so
 * a field read from the wrong place shows up as a wrong value. Answers whose counts run past the
 * payload must leave the earlier data held. The outcome of the SMS setting is checked twice: as
 * text caught by the showPoolAlert hook that StockPool replaces, and at the end as an alert on a
 * headless host with the hook left alone.
 */
#include "AccountFixture.h"

namespace {

using fnd::plist::Value;

class StockPool : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        // Alerts are gathered as "title|message" in order of arrival instead of being shown. The
        // hook captures this fixture, so it must not be called once the fixture is gone.
        engine->showPoolAlert = [this](const std::string& title, const std::string& message) {
            alerts.push_back(title + "|" + message);
        };
    }
    std::vector<std::string> alerts;
};

TEST_F(StockPool, RequestsCarryTheirPayloadsAndRememberTheirArguments)
{
    // The arguments differ so that a wrong order or width shows. The pool page sends three 16-bit
    // values and then two single bytes: 7, 0 and 3 take two bytes each, 1 and 8 one each.
    const RequestCase cases[] = {
        { "config", [](DataEngine& e) { e.requestSPoolConfig(); }, 2949, {} },
        { "stock list", [](DataEngine& e) { e.requestSPoolStockList(0x0102, 0, 20); }, 2950, { 2, 1, 0, 0, 20, 0 } },
        { "pool page", [](DataEngine& e) { e.requestSPoolList(7, 0, 3, 1, 8); }, 2951, { 7, 0, 0, 0, 3, 0, 1, 8 } },
        { "newer", [](DataEngine& e) { e.requestSPoolNewer(0x0A0B0C0D); }, 2952, { 0x0D, 0x0C, 0x0B, 0x0A } },
        { "sms", [](DataEngine& e) { e.requestSPoolMessageNote(5); }, 2953, { 5, 0, 0, 0 } },
    };
    expectRequests(cases);
    // The stock list and the pool page keep their arguments in separate fields, so neither request
    // overwrites those of the other.
    EXPECT_EQ(engine->spl_wId, 0x0102);
    EXPECT_EQ(engine->spl_wNum, 20);
    EXPECT_EQ(engine->splp_wId, 7);
    EXPECT_EQ(engine->splp_wNum, 3);
    EXPECT_EQ(engine->splp_minOrKline, 1);
}

// Takes one number per pool, its count of sub-pools, and writes each pool directly followed by its
// own sub-pools.
Bytes configAnswer(const std::vector<int>& subPools)
{
    Bytes b;
    put16(b, int(subPools.size()));
    // Runs on across pools and is not reset, so each sub-pool gets its own id: { 2, 3 } gives 200
    // and 201 under the first pool and 202 to 204 under the second.
    int sub = 0;
    for (size_t p = 0; p < subPools.size(); ++p) {
        putString(b, "池" + std::to_string(p));
        putString(b, "desc");
        put16(b, 100 + int(p));
        put16(b, subPools[p]);
        for (int s = 0; s < subPools[p]; ++s, ++sub) {
            putString(b, "子池" + std::to_string(sub));
            putString(b, "");
            put16(b, 200 + sub);
            put8(b, sub % 2 ? 1 : 2);
            put32(b, 0xFF0000 + sub);
        }
    }
    return b;
}

TEST_F(StockPool, ConfigurationFillsNineParallelLists)
{
    deliver(2949, configAnswer({ 2, 3 }));
    // A reference to the engine's own lists, so the check after the second answer sees their
    // present state and not a copy.
    auto& d = engine->dicStockPoolList;
    EXPECT_EQ(d.size(), 9u);
    // Pool lists have one entry per pool and sub-pool lists one per sub-pool of all pools, here 2
    // and 5. poolNum ties them together: the first 2 sub-pool entries belong to pool 0, the next 3
    // to pool 1. Numbers are held as decimal strings.
    EXPECT_EQ(d["poolNum"], (std::vector<std::string> { "2", "3" }));
    EXPECT_EQ(d["poolId"], (std::vector<std::string> { "100", "101" }));
    EXPECT_EQ(d["poolName"], (std::vector<std::string> { "池0", "池1" }));
    for (const char* key : { "spoolName", "spoolDesc", "spoolId", "dspType", "rgbVal" })
        EXPECT_EQ(d[key].size(), 5u) << key;
    EXPECT_EQ(d["spoolId"][0], "200");
    EXPECT_EQ(d["spoolName"][1], "子池1");
    EXPECT_EQ(d["dspType"][1], "1");
    EXPECT_EQ(d["rgbVal"][4], std::to_string(0xFF0004));

    // A lying sub-pool count leaves the held configuration.
    Bytes lying;
    put16(lying, 1);
    putString(lying, "p");
    putString(lying, "d");
    put16(lying, 1);
    // Nine sub-pools are declared and one follows.
    put16(lying, 9);
    putString(lying, "s");
    putString(lying, "");
    put16(lying, 2);
    put8(lying, 1);
    put32(lying, 0);
    deliver(2949, lying);
    EXPECT_EQ(d["poolNum"], (std::vector<std::string> { "2", "3" }));
}

// A negative declared count means the true number of rows; another value lets the count disagree
// with the rows that follow.
Bytes stockListAnswer(int rows, int declared = -1)
{
    Bytes b;
    put16(b, 31);
    put16(b, 57);
    put32(b, 20261211);
    put16(b, declared < 0 ? rows : declared);
    for (int i = 0; i < rows; ++i) {
        putString(b, "SH60000" + std::to_string(i));
        putString(b, "股票");
        put8(b, 1);
        put8(b, 2);
        put16(b, 100);
        // Eight values tell row and position: row 1 holds 101 to 108, so lastclose, the first, is
        // 101 and in_price, the last, is 108.
        for (int v = 1; v <= 8; ++v)
            put32(b, i * 100 + v);
    }
    return b;
}

TEST_F(StockPool, SubPoolStockList)
{
    deliver(2950, stockListAnswer(2));
    ASSERT_TRUE(engine->spStockList);
    const SPoolStockList& l = *engine->spStockList;
    EXPECT_EQ(l.poolId, 31);
    // The total comes from the header and is independent of the rows in this answer: 57 against 2.
    EXPECT_EQ(l.stockNum, 57);
    EXPECT_EQ(engine->spl_wTotalnum, 57);
    ASSERT_EQ(l.listItems.size(), 2u);
    EXPECT_EQ(l.listItems[1].code, "SH600001");
    EXPECT_EQ(l.listItems[1].unit, 100);
    EXPECT_EQ(l.listItems[1].lastclose, 101);
    EXPECT_EQ(l.listItems[1].in_price, 108);

    // Empty: no data, the list kept; lying count: kept, still broadcast.
    deliver(2950, {});
    deliver(2950, stockListAnswer(1, 4));
    EXPECT_EQ(engine->spStockList->listItems.size(), 2u);
    EXPECT_EQ(listener.heard, (std::vector<std::string> { "spoolstocklist", "nodata", "spoolstocklist" }));
}

// Describes the chart part of one pool page row. The size is sent as given, while points times
// pointValues sets how many 32-bit values are really written, so the two can be made to disagree.
struct Row {
    int chart;  // the chart byte
    int size;
    int points;
    int pointValues;
};

// The flag decides the layout of every row: with 1 a chart byte, a size and the points follow the
// sub-items, otherwise the row ends after the sub-items and the chart fields of Row go unused.
Bytes poolPage(uint8_t flag, const std::vector<Row>& rows)
{
    Bytes b;
    put16(b, 9);
    put16(b, 40);
    put16(b, int(rows.size()));
    put32(b, 20261211);
    put8(b, flag);
    for (const Row& r : rows) {
        putString(b, "SZ000001");
        putString(b, "平安");
        put8(b, 1);
        put8(b, 2);
        put16(b, 100);
        for (int v = 1; v <= 7; ++v)
            put32(b, v);
        put16(b, 2);
        for (int m = 0; m < 2; ++m) {
            put16(b, 9 + m);
            put32(b, 1000 + m);
            put32(b, 2000 + m);
        }
        if (flag == 1) {
            put8(b, r.chart);
            put16(b, r.size);
            for (int p = 0; p < r.points; ++p)
                for (int v = 0; v < r.pointValues; ++v)
                    put32(b, p * 10 + v);
        }
    }
    return b;
}

TEST_F(StockPool, PoolPageChartSizes)
{
    // The size counts bytes unless the top bit of the chart byte is set. Kind 1 has two values a
    // point: 64 / 8 = 8 points. Kind 2 has five: 160 / 20 = 8 points. In 0x82 the top bit is set,
    // so 8 is the number of points itself and the kind is 2.
    deliver(2951, poolPage(1, { { 0x01, 64, 8, 2 }, { 0x02, 160, 8, 5 }, { 0x82, 8, 8, 5 } }));
    ASSERT_TRUE(engine->spPoolList);
    const SPoolPoolInfo& page = *engine->spPoolList;
    EXPECT_EQ(page.minuteorkline, 1);
    EXPECT_EQ(engine->splp_wTotalnum, 40);
    ASSERT_EQ(page.listItems.size(), 3u);
    const int kinds[] = { 1, 2, 2 };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const SPoolPoolInfoItem& item = page.listItems[i];
        EXPECT_EQ(item.attachType, kinds[i]);
        EXPECT_EQ(item.length, 8);
        ASSERT_EQ(item.klineOrmin.size(), 8u);
        EXPECT_EQ(item.klineOrmin[7].date, 70);
        EXPECT_EQ(item.klineOrmin[7].price, 71);
        ASSERT_EQ(item.subItems.size(), 2u);
        EXPECT_EQ(item.subItems[1].poolId, 10);
        EXPECT_EQ(item.subItems[1].in_price, 2001);
    }
    EXPECT_EQ(page.listItems[1].klineOrmin[7].closeprice, 74);
}

TEST_F(StockPool, PoolPageWithoutChartsAndWithOddByteSizes)
{
    deliver(2951, poolPage(0, { { 0, 0, 0, 0 }, { 0, 0, 0, 0 } }));
    ASSERT_TRUE(engine->spPoolList);
    EXPECT_EQ(engine->spPoolList->minuteorkline, 0);
    EXPECT_EQ(engine->spPoolList->listItems[1].length, 0);

    // Kind 3 by byte size: 40 bytes, 2 points of date and price; the 24 bytes left are passed
    // over and the next row is still read in place.
    Bytes odd = poolPage(1, { { 0x03, 40, 5, 2 }, { 0x01, 16, 2, 2 } });
    deliver(2951, odd);
    ASSERT_EQ(engine->spPoolList->listItems.size(), 2u);
    EXPECT_EQ(engine->spPoolList->listItems[0].length, 2);
    EXPECT_EQ(engine->spPoolList->listItems[1].length, 2);
    // The second point of the second row starts at 10, so its price is 11. A reader that lost its
    // place in the 40 bytes before would not find it.
    EXPECT_EQ(engine->spPoolList->listItems[1].klineOrmin[1].price, 11);

    // A point count past the payload: dropped.
    const SPoolPoolInfo* held = engine->spPoolList.get();
    deliver(2951, poolPage(1, { { 0x81, 500, 2, 2 } }));
    EXPECT_EQ(engine->spPoolList.get(), held);
}

TEST_F(StockPool, NewEntryNoticeIsSavedForTheNextStart)
{
    Value info = Value::makeDictionary();
    info.set("spNewerId", Value(0));
    writeUserInfo(info);
    Bytes b;
    // The notice is a 32-bit status, the code, a 16-bit pool id and the prompt text.
    put32(b, 812);
    putString(b, "SH600103");
    put16(b, 5);
    putString(b, "东方科技 入池");
    deliver(2952, b);
    ASSERT_TRUE(engine->spNewerInfo);
    EXPECT_EQ(engine->spNewerInfo->status, 812);
    EXPECT_EQ(engine->spNewerInfo->code, "SH600103");
    EXPECT_EQ(engine->spNewerInfo->poolId, 5);
    EXPECT_EQ(engine->spNewerInfo->prompt, "东方科技 入池");
    EXPECT_EQ(engine->spNewerStatusId, 812);
    EXPECT_EQ(userInfo().get("spNewerId"), Value(812));
    engine->requestSPoolNewer(engine->spNewerStatusId);
    // The stored status goes back in the next request: 812 is 0x032C, sent as 0x2C, 0x03, 0, 0.
    EXPECT_EQ(lastPayload(2952), (Bytes { 0x2C, 0x03, 0, 0 }));
}

TEST_F(StockPool, SmsAlertSettingIsConfirmedOnlyOnSuccess)
{
    // An empty file, so a missing key later proves that the failed answer wrote nothing under it.
    writeUserInfo(Value::makeDictionary());
    engine->nMsgSuperSPool = 1;
    // tmpMsg holds the value asked for and nMsgSuperSPool the confirmed one. Only result 0 copies
    // 6 over 1 and saves it; result 2 is noted in sp_MsgNoteStatus and changes neither the setting
    // nor the file.
    engine->tmpMsg = 6;
    deliver(2953, { 2 });
    EXPECT_EQ(engine->sp_MsgNoteStatus, 2);
    EXPECT_EQ(engine->nMsgSuperSPool, 1);
    EXPECT_TRUE(userInfo().get("MsgSuperSPool").isNone());
    deliver(2953, { 0 });
    EXPECT_EQ(engine->nMsgSuperSPool, 6);
    EXPECT_EQ(userInfo().get("MsgSuperSPool"), Value(6));
    deliver(2953, { 1 });
    // A result without a text of its own falls to the message for unknown reasons.
    deliver(2953, { 9 });
    EXPECT_EQ(alerts, (std::vector<std::string> {
                          "系统提示|短信预警提示设置失败!\n错误原因:用户无此权限.",
                          "系统提示|短信预警提示设置成功!",
                          "系统提示|短信预警提示设置失败!\n错误原因:用户未登录.",
                          "系统提示|短信预警提示设置失败!\n错误原因:其它未知原因.",
                      }));
}

} // namespace

#include "Hosts/HeadlessHost.h"
#include "UI/AlertView.h"

namespace {

using StockPoolOnScreen = AccountTest;

TEST_F(StockPoolOnScreen, SmsAlertOutcomeIsShownAsASystemAlert)
{
    ui::HeadlessHost host;
    deliver(2953, { 2 });
    auto shown = ui::AlertView::shownAlerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), "系统提示");
    EXPECT_EQ(shown[0]->message(), "短信预警提示设置失败!\n错误原因:用户无此权限.");
    EXPECT_EQ(shown[0]->numberOfButtons(), 1);
    EXPECT_EQ(shown[0]->buttonTitleAtIndex(0), "确定");
    // Pressing the only button also closes the alert, which leaves the list of shown alerts empty.
    EXPECT_TRUE(host.pressAlertButton("确定"));
    EXPECT_TRUE(ui::AlertView::shownAlerts().empty());
}

} // namespace
