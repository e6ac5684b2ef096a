/*
 * Checks the account page: a user section that is there before any login and a rights section that
 * follows a login answer. The tests feed raw answers to the stub network and read the rows back
 * through the list's own data source methods, so they see the texts without depending on
 * scrolling. The engine fields behind the rows are shared and outlive the screen, so the test that
 * sets points clears them at its end.
 */
#include "Market/CustomClasses/MarketScreens.h"
#include "tests/SubscriberScreens/SubscriberFixture.h"

#include "Market/CustomClasses/UITabelList.h"
#include "Market/CustomClasses/customerLabelCell.h"
#include "Market/ViewController/AccountInfoController.h"
#include "UI/Label.h"

#include <cstdio>

namespace {

class AccountInfo : public SubscriberTest {
protected:
    AccountInfoController& info() { return dynamic_cast<AccountInfoController&>(*screen(screens::kAccountInfo)); }

    // The rows of a section as "item|detail".
    std::vector<std::string> rows(int section)
    {
        UITabelList& list = *info().list();
        ui::TableView& table = *list.uitable();
        std::vector<std::string> out;
        for (int row = 0; row < list.numberOfRowsInSection(table, section); ++row) {
            ui::TableViewCellPtr cell = list.cellForRowAtIndexPath(table, { section, row });
            auto& labels = dynamic_cast<customerLabelCell&>(*cell);
            out.push_back(labels.leftLabel()->text() + "|" + labels.rightLabel()->text());
        }
        return out;
    }
    // Answer body for the points request: the points first, then the grade, 32 bits each.
    static Bytes level(int points, int grade)
    {
        Bytes p;
        put32(p, points);
        put32(p, grade);
        return p;
    }
};

TEST_F(AccountInfo, UserRowsBeforeAnyLoginAndOneRequestForThePointsEachShowing)
{
    std::strcpy(engine().reg_username, "zhang");
    std::strcpy(engine().reg_mobilephone, "13900139000");
    open(screens::kAccountInfo);
    UITabelList& list = *info().list();
    ASSERT_EQ(list.numberOfSectionsInTableView(*list.uitable()), 1);
    EXPECT_EQ(list.titleForHeaderInSection(*list.uitable(), 0), "用户信息");
    EXPECT_EQ(rows(0), (std::vector<std::string> { "用户名:|zhang", "手机号:|13900139000", "用户积分:|0", "用户等级:|0" }));
    // Built and shown: two asks the first time.
    EXPECT_EQ(sent(2910).size(), 2u);

    deliver(2910, level(1280, 3));
    EXPECT_EQ(rows(0)[2], "用户积分:|1280");
    EXPECT_EQ(rows(0)[3], "用户等级:|3");

    // Hidden, it is still rebuilt; shown again, it asks again and starts at the top.
    registry().popView(false);
    settle();
    deliver(2910, level(99, 4));
    EXPECT_EQ(rows(0)[2], "用户积分:|99");
    // Scrolled away from the top, so that the offset of 0 found later proves a reset.
    list.uitable()->setContentOffset({ 0, 120 });
    // Forgets the earlier requests, so the count below covers this showing alone.
    StubNet::reset();
    open(screens::kAccountInfo);
    EXPECT_EQ(sent(2910).size(), 1u);
    EXPECT_EQ(list.uitable()->contentOffset().y, 0);
    engine().userscores = engine().userlevel = 0;
}

TEST_F(AccountInfo, EachRightShowsItsEndDateWhenValidAndInvalidOtherwise)
{
    // Rights 0 (open end), 1 (long valid), 2 (ended), 7 and 8 (valid); 3 and the rest not held.
    const uint64_t rights = 0b110000111;
    // Periods are packed one per held right in ascending order, not indexed by right: the set bits
    // 0, 1, 2, 7 and 8 take entries 0 to 4, so entry 3 is the end date of right 7. The zero entry
    // shows as -- and still counts as valid, while right 2 is held but its period ended in 2001,
    // so its row reads invalid.
    const std::vector<int32_t> periods { 0, period(2020, 1, 1, 2099, 12, 31), period(2001, 1, 1, 2001, 6, 30),
                                         period(2020, 1, 1, 2098, 2, 3), period(2020, 1, 1, 2098, 2, 3) };
    open(screens::kAccountInfo);
    std::strcpy(engine().reg_username, "vip");
    deliver(2936, loginAnswer(0, rights, periods));
    ASSERT_EQ(info().list()->numberOfSectionsInTableView(*info().list()->uitable()), 2);
    const std::vector<std::string> expected {
        "全球指数|-- 有效",  "外汇市场|2099/12/31 有效", "港股市场|无效",       "股市直播|无效",     "阶段统计|无效",
        "专家荐股|无效",      "澄衡研究|无效",            "深圳level2|2098/02/03 有效", "上海level2|2098/02/03 有效",
        "BS指标信号|无效",    "黄金内参|无效",            "股票池|无效",          "DDE决策|无效",      "主题投资|无效",
    };
    EXPECT_EQ(rows(1), expected);
    EXPECT_EQ(rows(0)[0], "用户名:|vip");

    const std::string png = testing::TempDir() + "account-info.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    // A refused login empties the name; the rows show what it carried.
    deliver(2936, loginAnswer(2));
    EXPECT_EQ(rows(0)[0], "用户名:|");
    EXPECT_EQ(rows(1)[1], "外汇市场|无效");
}

} // namespace
