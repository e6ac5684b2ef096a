#include "IntakeFixture.h"

#include "Market/DataProvider/BuySellData.h"
#include "Market/DataProvider/L2EXbuySellInfo.h"
#include "Market/DataProvider/SecurityDynamic.h"
#include "Market/DataProvider/SecurityStatic.h"
#include "Market/DataProvider/Stkdynamic.h"
#include "Market/DataProvider/UpDownInfo.h"

#include <functional>
#include <string>

namespace {

// The engine holds every record of one security (an index, say) and the user opens another:
// the static request of the new code moves the request id to 60.
struct NoRecord : IntakeFixture {
    void SetUp() override
    {
        IntakeFixture::SetUp();
        engine.bInitStatus = false;
        engine.stk_dynamic = std::make_unique<Stkdynamic>();
        engine.stk_dynamic->newprice = 319528;
        engine.buyselldata = std::make_unique<BuySellData>();
        engine.makeL2EXbuySellInfo();
        engine.updowninfo = std::make_unique<UpDownInfo>();
        engine.securitystaticlist = std::make_unique<SecurityStatic>();
        engine.securitystaticlist->code = "SH000001";
        engine.securitydynamiclist = std::make_unique<SecurityDynamic>();
        engine.stk_code = "HK09999";
        engine.requestSecuritySData("HK09999");
        ASSERT_EQ(engine.__ctag & 0x3F, 60);
        log.clear();
    }
};

struct HeldRecord {
    uint16_t datatype;
    const char* heard;
    std::function<bool(const DataEngine&)> held;
};

const HeldRecord kRecords[] = {
    { 2203, "responseDynamic", [](const DataEngine& e) { return e.stk_dynamic != nullptr; } },
    { 2204, "responseBuySell", [](const DataEngine& e) { return e.buyselldata != nullptr; } },
    { 2206, "responseUpDown", [](const DataEngine& e) { return e.updowninfo != nullptr; } },
    { 2939, "responseSecurityStatic", [](const DataEngine& e) { return e.securitystaticlist != nullptr; } },
    { 2940, "responseSecurityDynamic", [](const DataEngine& e) { return e.securitydynamiclist != nullptr; } },
};

} // namespace

// An empty answer of the open security's request id: the server has no such record for the code.
// The record the other security left goes, and the views hear of it; an empty answer of an older
// request id is another security's and changes nothing.
TEST_F(NoRecord, EmptyAnswerOfTheOpenSecurityDropsWhatAnotherLeft)
{
    for (const HeldRecord& r : kRecords) {
        SCOPED_TRACE(r.datatype);
        pend(r.datatype);
        deliver(packet(59, r.datatype, {}));
        EXPECT_TRUE(r.held(engine)) << "stale";
        EXPECT_TRUE(heard().empty());
        deliver(packet(60, r.datatype, {}));
        EXPECT_FALSE(r.held(engine));
        EXPECT_EQ(heard(), std::vector<std::string> { r.heard });
        EXPECT_FALSE(pending(r.datatype));
        log.clear();
    }
    ASSERT_TRUE(engine.l2exbuysellinfo);
    EXPECT_TRUE(engine.l2exbuysellinfo->L2Exbuyselllist.empty()) << "no ladder without a book";
}

// The server's "no such data" (an empty packet of data type 0) while the open security's static
// request is out is that request's answer; to a code looked up on the keypad it leaves the open
// security's record alone.
TEST_F(NoRecord, NoDataForTheStaticRequestDropsTheStaticRecordOfTheOpenSecurityOnly)
{
    deliver(packet(60, 0, {}));
    EXPECT_EQ(engine.securitystaticlist, nullptr);
    EXPECT_FALSE(pending(2939));
    EXPECT_EQ(heard(), std::vector<std::string> { "responseNoData" });

    engine.securitystaticlist = std::make_unique<SecurityStatic>();
    engine.stk_code = "SH000001";
    engine.requestSecuritySData("999999");
    log.clear();
    deliver(packet(uint8_t(engine.__ctag & 0x3F), 0, {}));
    EXPECT_NE(engine.securitystaticlist, nullptr) << "a lookup's";
    deliver(packet(uint8_t(engine.__ctag & 0x3F), 2939, {}));
    EXPECT_NE(engine.securitystaticlist, nullptr) << "a lookup's";
    EXPECT_EQ(heard(), std::vector<std::string> { "responseNoData" });
}
