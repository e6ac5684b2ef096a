#include "OpenFundFixture.h"

#include "UI/NavigationBar.h"
#include "UI/NavigationController.h"
#include "UI/ScrollView.h"
#include "tests/Support/TopRowShown.h"

namespace {

// The fund lists scrolled down to their fifth row and sideways to their last column, then
// switched away and back with the strip buttons (or opened again from the fund menu): each
// switch asks for the first page anew, which shows from its first row and column. The refresh
// button asks for the page shown, which keeps the place.
class FundListSwitch : public OpenFundTest {
protected:
    enum class Back { Switch, FundMenu, Refresh };
    struct Case {
        const char* name;
        bool startOnMoney;   // the list the fund menu opened first
        bool scrollMoney;    // the list scrolled
        Back back;
        bool first;          // the scrolled list back at its first row and column
    };

    ScrollTableListViewBase& fundList(bool money)
    {
        return money ? static_cast<ScrollTableListViewBase&>(moneyList()) : stockList();
    }
    OpenFundListController& fundScreen(bool money)
    {
        return money ? static_cast<OpenFundListController&>(moneyScreen()) : stockScreen();
    }
    void feed(bool money) { money ? feedMoneyFunds(45, 0) : feedStockFunds(45, 0); }
    // The strip's switch button of the list shown, and the other list's first page answered.
    void switchFrom(bool money)
    {
        tap(fundScreen(money).switchButton());
        feed(!money);
    }
    static double widest(ScrollTableListViewBase& list)
    {
        return std::max(0.0, list.m_RScrollV->contentSize().width - list.m_RScrollV->frame().width());
    }
};

TEST_F(FundListSwitch, AListAskedForAnewStartsAtItsFirstRowAndColumn)
{
    const Case cases[] = {
        { "money funds pushed again over the open funds", false, true, Back::Switch, true },
        { "open funds popped back to from the money funds", false, false, Back::Switch, true },
        { "money funds popped back to from the open funds", true, true, Back::Switch, true },
        { "open funds pushed again over the money funds", true, false, Back::Switch, true },
        { "money funds opened again from the fund menu", true, true, Back::FundMenu, true },
        { "money funds refreshed in place", true, true, Back::Refresh, false },
        { "open funds refreshed in place", false, false, Back::Refresh, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backToRoot();
        open(screens::kOpenFund);
        tapMenuRow(fundMenu(), c.startOnMoney ? 1 : 0);
        feed(c.startOnMoney);
        if (c.scrollMoney != c.startOnMoney)
            switchFrom(c.startOnMoney);
        ScrollTableListViewBase& list = fundList(c.scrollMoney);
        ASSERT_EQ(host.topViewController(), &fundScreen(c.scrollMoney));
        ASSERT_EQ(list.m_rows.size(), 20u);

        // The fifth row at the top, the last column in sight.
        const double fifth = 4 * list.getRowHeight();
        list.m_LScrollV->setContentOffset({ 0, fifth });
        list.m_RScrollV->setContentOffset({ widest(list), 0 });
        host.step();
        const std::string fifthName = list.m_rows[4].m_items[0].m_title;
        ASSERT_EQ(testing_support::topRowShown(list), fifthName);
        ASSERT_GT(list.m_TitleViewR->contentOffset().x, 0);

        switch (c.back) {
        case Back::Switch:
            switchFrom(c.scrollMoney);
            switchFrom(!c.scrollMoney);
            break;
        case Back::FundMenu:
            tap(registry().NavController()->navigationBar()->backButton());
            ASSERT_EQ(host.topViewController(), &fundMenu());
            tapMenuRow(fundMenu(), c.scrollMoney ? 1 : 0);
            feed(c.scrollMoney);
            break;
        case Back::Refresh:
            tap(stripButton(fundScreen(c.scrollMoney).IndexView, OpenFundListController::kRefreshButton));
            feed(c.scrollMoney);
            break;
        }
        host.finishAnimations();
        ASSERT_EQ(host.topViewController(), &fundScreen(c.scrollMoney));
        ASSERT_EQ(list.m_rows.size(), 20u);
        if (c.first) {
            EXPECT_EQ(list.m_LScrollV->contentOffset().y, 0);
            EXPECT_EQ(testing_support::topRowShown(list), list.m_rows[0].m_items[0].m_title);
            EXPECT_EQ(list.m_RScrollV->contentOffset().x, 0);
            EXPECT_EQ(list.m_TitleViewR->contentOffset().x, 0) << "the header with its columns";
        } else {
            EXPECT_EQ(list.m_LScrollV->contentOffset().y, fifth);
            EXPECT_EQ(testing_support::topRowShown(list), fifthName);
            EXPECT_EQ(list.m_RScrollV->contentOffset().x, widest(list));
            EXPECT_EQ(list.m_TitleViewR->contentOffset().x, widest(list));
        }
    }
}

} // namespace
