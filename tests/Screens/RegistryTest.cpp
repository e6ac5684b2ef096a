/*
 * Checks the rules by which the screen registry turns an id into a push, a pop or nothing, and the
 * order in which it creates its screens. Recorders or probes are put into slots of the registry's
 * table, the stack is laid out by hand, one request is made, and the resulting stack and log are
 * compared. A recorder has to be in its slot before the stack is built, because the stack takes
 * its controllers from that table. The last test instead reads the observer list to recover the
 * creation order.
 */
#include "ScreenFixture.h"

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ScreenSetters.h"

#include <optional>

namespace {

// Stands in a table slot to show which setters the registry called and how it appeared.
struct RecordingScreen : ViewBaseController, ScreenSetters {
    // The log must outlive every call that writes to it, as only its address is kept. Without a
    // name the recorder logs setters but not appearances, which keeps the switch table's logs down
    // to setter calls.
    explicit RecordingScreen(std::vector<std::string>& log, std::string name = {}) : log(&log), name(std::move(name)) {}
    void record(const char* setter, int value) { log->push_back(std::string(setter) + "(" + std::to_string(value) + ")"); }
    void setListType(int v) override { record("setListType", v); }
    void setMenuType(int v) override { record("setMenuType", v); }
    void setQueryType(int v) override { record("setQueryType", v); }
    void setKlineType(int v) override { record("setKlineType", v); }
    void setPoolType(int v) override { record("setPoolType", v); }
    void setSettingType(int v) override { record("setSettingType", v); }
    void setNType(int v) override { record("setNType", v); }
    void viewWillAppear(bool animated) override
    {
        // The normal appearance work still runs, so the stack behaves as it does with a real
        // screen.
        ViewBaseController::viewWillAppear(animated);
        if (!name.empty())
            log->push_back(name + (animated ? " appears animated" : " appears"));
    }
    std::vector<std::string>* log;
    std::string name;
};

using Ids = std::vector<int>;
using Log = std::vector<std::string>;

// One request and its outcome. An empty value or animated field means the argument is not passed
// or the shorter overload is used, which differs from passing 0 or false.
struct SwitchCase {
    const char* name;
    Ids before;                 // screen ids from the root up
    int screen;
    std::optional<int> value;
    std::optional<bool> animated;  // the overload with the animation flag when set
    Ids after;
    Log setters;                // on the slot the request is about (screen 2 for list menus)
    // Counts only when the stack changes; a request that leaves the stack alone must start no
    // transition whatever this says.
    bool pushedAnimated { true };
};

} // namespace

class RegistryTest : public ScreenTest {
protected:
    // Puts a recorder into the slot for the rest of the test (the registry keeps its own screen).
    RecordingScreen& record(int id, Log& log, std::string name = {})
    {
        // The vector may move its pointers as it grows, but the recorders stay where they are, so
        // addresses already in the table remain valid.
        recorders.push_back(std::make_unique<RecordingScreen>(log, std::move(name)));
        registry().view_array[size_t(id)] = recorders.back().get();
        return *recorders.back();
    }
    // Replaces the whole stack at once, without animation and without going through the registry,
    // so no switching rule or setter plays a part in the starting position.
    void stack(const Ids& ids)
    {
        std::vector<ui::ViewController*> controllers;
        for (int id : ids)
            controllers.push_back(screen(id));
        navigation().setViewControllers(controllers, false);
        settle();
    }

    // Owns the recorders until the test ends, since the table and the stack refer to them by plain
    // pointer.
    std::vector<std::unique_ptr<RecordingScreen>> recorders;
};

// Three kinds of id behave differently. A typed screen gets its value through its own setter, and
// is popped back to when it lies lower in the stack. A list menu id opens the ranking screen and
// passes it the list type and the menu id. A generic id is pushed only when absent: if it lies
// lower in the stack, nothing moves and its value is dropped. The overload with the animation flag
// has exceptions of its own, listed in the second half of the table.
TEST_F(RegistryTest, SwitchCurViewOpensEachKindOfIdByItsRule)
{
    // Reading one row: "list menu with a value" starts at home and asks for id 1003 with value
    // 101. The ranking screen is pushed and hears setListType(101) first, then setMenuType(1003).
    // The same row without a value would skip setListType but still set the menu type.
    const std::vector<SwitchCase> cases {
        { "settings with a value", { screens::kHome }, screens::kSettings, 3, {}, { screens::kHome, screens::kSettings }, { "setNType(3)" } },
        { "keypad with a value", { screens::kHome }, screens::kKeypad, 0, {}, { screens::kHome, screens::kKeypad }, { "setQueryType(0)" } },
        { "K-line without a value", { screens::kHome }, screens::kKline, {}, {}, { screens::kHome, screens::kKline }, {} },
        { "stock pool", { screens::kHome }, screens::kStockPool, 2, {}, { screens::kHome, screens::kStockPool }, { "setPoolType(2)" } },
        { "column settings", { screens::kHome }, screens::kFieldsSetting, 1, {}, { screens::kHome, screens::kFieldsSetting }, { "setSettingType(1)" } },
        { "landscape K-line", { screens::kHome }, screens::kLandscapeKline, 5, {}, { screens::kHome, screens::kLandscapeKline }, { "setKlineType(5)" } },
        { "software information", { screens::kHome }, screens::kSoftwareInfo, 1, {}, { screens::kHome, screens::kSoftwareInfo }, { "setNType(1)" } },
        { "typed screen lower in the stack is popped back to", { screens::kHome, screens::kKline, screens::kWatchList }, screens::kKline, 2, {}, { screens::kHome, screens::kKline }, { "setKlineType(2)" } },
        { "typed screen on top stays", { screens::kHome, screens::kKeypad }, screens::kKeypad, 0, {}, { screens::kHome, screens::kKeypad }, { "setQueryType(0)" } },
        { "broker list", { screens::kHome }, screens::kBrokerList, 1, {}, { screens::kHome, screens::kBrokerList }, { "setListType(1)" } },
        { "broker list stacked is popped back to unanimated", { screens::kHome, screens::kBrokerList, screens::kWatchList }, screens::kBrokerList, {}, {}, { screens::kHome, screens::kBrokerList }, {}, false },
        { "list menu with a value", { screens::kHome }, screens::kIndexMenu, 101, {}, { screens::kHome, screens::kRank }, { "setListType(101)", "setMenuType(1003)" } },
        { "list menu without a value", { screens::kHome }, screens::kUnderlyingMenu, {}, {}, { screens::kHome, screens::kRank }, { "setMenuType(1006)" } },
        { "list menu with the list stacked", { screens::kHome, screens::kRank, screens::kStock }, screens::kRankMenu, 4, {}, { screens::kHome, screens::kRank }, { "setListType(4)", "setMenuType(1001)" } },
        { "list screen with a value", { screens::kHome }, screens::kRank, 7, {}, { screens::kHome, screens::kRank }, { "setListType(7)", "setMenuType(2)" } },
        { "list screen without a value does nothing", { screens::kHome }, screens::kRank, {}, {}, { screens::kHome }, {} },
        { "id above 61 is ignored", { screens::kHome }, screens::kScreenCount, 1, {}, { screens::kHome }, {} },
        { "negative id is ignored", { screens::kHome }, -1, {}, {}, { screens::kHome }, {} },
        { "generic id absent is pushed", { screens::kHome }, screens::kStock, 9, {}, { screens::kHome, screens::kStock }, {} },
        { "generic id on top stays", { screens::kHome, screens::kStock }, screens::kStock, {}, {}, { screens::kHome, screens::kStock }, {} },
        { "generic id lower in the stack is not popped to", { screens::kHome, screens::kStock, screens::kWatchList }, screens::kStock, {}, {}, { screens::kHome, screens::kStock, screens::kWatchList }, {} },
        // The overload for stepping and turning.
        { "list menu unanimated", { screens::kHome }, screens::kBondMenu, 3, false, { screens::kHome, screens::kRank }, { "setListType(3)", "setMenuType(1004)" }, false },
        { "K-line is always animated", { screens::kHome }, screens::kKline, 1, false, { screens::kHome, screens::kKline }, { "setKlineType(1)" } },
        { "stock pool unanimated", { screens::kHome }, screens::kStockPool, 1, false, { screens::kHome, screens::kStockPool }, { "setPoolType(1)" }, false },
        { "settings page stacked is popped back to", { screens::kHome, screens::kSettings, screens::kWatchList }, screens::kSettings, 2, true, { screens::kHome, screens::kSettings }, { "setNType(2)" } },
        { "keypad gets no setter here", { screens::kHome }, screens::kKeypad, 1, false, { screens::kHome, screens::kKeypad }, {}, false },
        { "landscape K-line gets no setter here", { screens::kHome }, screens::kLandscapeKline, 1, true, { screens::kHome, screens::kLandscapeKline }, {} },
        { "list screen without a value does nothing either", { screens::kHome }, screens::kRank, {}, true, { screens::kHome }, {} },
        { "generic id lower in the stack stays put", { screens::kHome, screens::kStock, screens::kWatchList }, screens::kStock, {}, false, { screens::kHome, screens::kStock, screens::kWatchList }, {} },
        { "id above 61 is ignored here too", { screens::kHome }, 99, {}, false, { screens::kHome }, {} },
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        // List menu ids share the ranking screen in slot 2, so 1003 is recorded there. Ids such as
        // -1, 62 or 99 map to themselves and fail the range check below, so no recorder is placed
        // and the log has to stay empty.
        const int slot = c.screen >= QelViewControllerMgr::kFirstListMenu ? 2 : c.screen;
        if (slot >= 0 && slot < QelViewControllerMgr::kScreenCount)
            record(slot, log);
        // Comes after the recorder is placed; otherwise a case that starts with the requested
        // screen stacked would hold the old screen and log nothing.
        stack(c.before);
        if (c.animated)
            registry().switchCurView(c.screen, c.value, *c.animated);
        else
            registry().switchCurView(c.screen, c.value);
        const bool moved = c.after != c.before;
        // Must be read before settle(), while a started transition is still running. For the
        // stacked broker list the stack changes but the flag is false, so a pop without animation
        // is expected; for a typed screen already on top nothing moves, so no transition may
        // start.
        EXPECT_EQ(navigation().isTransitioning(), moved && c.pushedAnimated);
        settle();
        EXPECT_EQ(stackIds(), c.after);
        // The comparison is exact, so the order of the setters counts, and so does a setter called
        // twice.
        EXPECT_EQ(log, c.setters);
    }
}

// The first switch pushes the probe and clears its views a and b without resetting them, unlike a
// pop, which does both. The two later switches find it already on top.
TEST_F(RegistryTest, GenericPushClearsTheShownViewsOnlyWhenTheScreenWasAbsent)
{
    Log log;
    ProbeScreen probe(log);
    registry().view_array[screens::kStock] = &probe;
    registry().switchCurView(screens::kStock);
    settle();
    EXPECT_EQ(log, (Log { "a.clear", "b.clear" }));  // no reset, plain views skipped
    // Drops the entries of the push, so that whatever the repeated requests add would stand alone.
    log.clear();
    registry().switchCurView(screens::kStock);
    registry().switchCurView(screens::kStock, std::nullopt, true);  // the stepping overload clears nothing
    settle();
    EXPECT_TRUE(log.empty());
}

TEST_F(RegistryTest, SwitchExistViewPopsOneAtATimeAnimatingOnlyTheLast)
{
    Log log;
    // The names are the slot numbers, so the log shows directly which screen appeared and in which
    // order.
    record(7, log, "7");
    record(12, log, "12");
    record(13, log, "13");
    stack({ screens::kHome, screens::kWatchList, screens::kStock, screens::kIndex, screens::kKline });
    // Building the stack can log appearances too; only those caused by the pops are wanted.
    log.clear();
    registry().switchExistView(screens::kWatchList);
    settle();
    // Going from the K-line screen down to the watch list takes three pops, and each uncovers one
    // screen: 13, then 12, then 7. Popping straight to the target would log only the last entry.
    EXPECT_EQ(log, (Log { "13 appears", "12 appears", "7 appears animated" }));
    EXPECT_EQ(stackIds(), (Ids { screens::kHome, screens::kWatchList }));

    registry().switchExistView(screens::kSecurityQuery);  // not stacked: back to the root
    settle();
    EXPECT_EQ(stackIds(), Ids { screens::kHome });
}

TEST_F(RegistryTest, StackQueriesAnswerNoneOutsideTheStack)
{
    stack({ screens::kHome, screens::kWatchList, screens::kStock });
    EXPECT_EQ(registry().getControllerCount(), 3);
    EXPECT_EQ(registry().getUIControllerByIndex(0), screen(screens::kHome));
    EXPECT_EQ(registry().getUIControllerByIndex(2), screen(screens::kStock));
    // The stack holds three controllers, so 3 is the first index past the end. It and -1 answer
    // null rather than reading outside the stack.
    EXPECT_EQ(registry().getUIControllerByIndex(3), nullptr);
    EXPECT_EQ(registry().getUIControllerByIndex(-1), nullptr);
    EXPECT_TRUE(registry().isExistView(screens::kWatchList));
    EXPECT_FALSE(registry().isExistView(screens::kKeypad));
    // An id past the end of the table counts as not stacked.
    EXPECT_FALSE(registry().isExistView(screens::kScreenCount));

    // The result tells whether the screen was found. A miss leaves the stack as it was, unlike
    // switchExistView, which falls back to the root.
    EXPECT_FALSE(registry().popViewEx(true, screens::kKeypad));
    EXPECT_EQ(stackIds(), (Ids { screens::kHome, screens::kWatchList, screens::kStock }));
    EXPECT_TRUE(registry().popViewEx(false, screens::kWatchList));
    EXPECT_EQ(stackIds(), (Ids { screens::kHome, screens::kWatchList }));
    registry().popView(false);
    EXPECT_EQ(stackIds(), Ids { screens::kHome });
    registry().popView(false);  // the root stays
    EXPECT_EQ(stackIds(), Ids { screens::kHome });
}

TEST_F(RegistryTest, PopToRootWithTheBarFlagHidesOrShowsTheBar)
{
    // The stack is already at its root, so this call and the next change only the bar.
    registry().popToRootView(false);
    EXPECT_TRUE(navigation().isNavigationBarHidden());
    registry().popToRootView(true);
    EXPECT_FALSE(navigation().isNavigationBarHidden());
    // Hides the bar again, so that the check after the push shows the new screen bringing it back.
    registry().popToRootView(false);
    stack({ screens::kHome, screens::kWatchList });  // a market screen shows the bar as it appears
    EXPECT_FALSE(navigation().isNavigationBarHidden());
    // Now a screen does lie above the root, so one call has to both pop it and deal with the bar.
    registry().popToRootView(false);
    settle();
    EXPECT_EQ(stackIds(), Ids { screens::kHome });
}

TEST_F(RegistryTest, ScreensAreMadeOnceInTheirOrderAndStep2IsSet)
{
    EXPECT_EQ(DataEngine::Instance().progFlag, 2);
    DataEngineObserver& observers = DataEngine::Instance().observer;
    std::vector<int> order;
    // Recovers the creation order from the observer list by matching each observer against each
    // table slot. The cast yields null for a screen that isn't an observer, so such a screen adds
    // no id.
    for (size_t i = 0; i < observers.count(); ++i)
        for (int id = 0; id < QelViewControllerMgr::kScreenCount; ++id)
            if (observers.observerAt(i) == dynamic_cast<DataEngineOberverInterface*>(screen(id)))
                order.push_back(id);
    // The six settings lists are titled tables, not market observers.
    const std::vector<int> expected { 0, 1, 8, 2, 10, 11, 4, 5, 7, 3, 9, 12, 13, 14, 15,
                                      16, 17, 18, 19, 20, 21, 22, 23, 24, 28, 25, 29, 26, 27, 30, 31, 32, 33, 34,
                                      35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 6, 46, 49, 50, 51, 52, 53, 54,
                                      59, 60, 61 };
    // The order is not that of the ids: 8 comes before 2, and 6 only after 45. The ids left out
    // are 47, 48 and 55 to 58. Adding a screen or moving its creation means changing this list, as
    // it also fixes the order in which screens hear answers.
    EXPECT_EQ(order, expected);
    // The registry hears each answer after every screen of its table (the home screen's own
    // pages, made when its view is built, come later still).
    size_t registryAt = observers.count(), lastScreen = 0;
    // registryAt starts at the observer count, meaning not found. lastScreen is overwritten at
    // each match and so ends at the highest position of any table screen.
    for (size_t i = 0; i < observers.count(); ++i) {
        if (observers.observerAt(i) == &registry())
            registryAt = i;
        for (int id = 0; id < QelViewControllerMgr::kScreenCount; ++id)
            if (observers.observerAt(i) == dynamic_cast<DataEngineOberverInterface*>(screen(id)))
                lastScreen = i;
    }
    EXPECT_LT(lastScreen, registryAt);
    // Needed beside the check above, which would also pass with the not-found mark if the registry
    // weren't observing at all.
    EXPECT_LT(registryAt, observers.count());
}
