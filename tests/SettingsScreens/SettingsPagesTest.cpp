/*
 * Exercises the settings pages for refresh rates, F10 choice, software information and the about
 * texts by opening them, acting on them and comparing the page, the engine and the stored user
 * file. Each fixture test works in its own documents folder, with a user file that starts with a
 * phone number only. Rates and the F10 choice live twice, in the engine singleton and on disk, so
 * the tests check both. Teardown puts the engine's values back, stops its timers and closes
 * alerts, because these outlive a single test. The port filter is a plain function and is tested
 * without screens.
 */
#include "tests/Screens/ScreenFixture.h"

#include "Core/RunLoop.h"
#include "Core/Timer.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "Graphics/Recording.h"
#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/View/F10SettingsAlertTipView.h"
#include "Market/ViewController/AboutPageController.h"
#include "Market/ViewController/BroPageController.h"
#include "Market/ViewController/RefreshRateSettings.h"
#include "Market/ViewController/SoftwareInfomation.h"
#include "UI/ActionSheet.h"
#include "UI/Application.h"
#include "UI/AlertView.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/PickerView.h"
#include "UI/Switch.h"
#include "tests/Support/DocumentsFolder.h"
#include "CloseAlerts.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using fnd::plist::Value;

// The settings pages over a documents folder of their own.
class SettingsPages : public ScreenTest {
protected:
    // The file exists before a page writes to it, so stored rates are added beside an entry
    // already there. Network calls go to the stub from here on.
    void SetUp() override
    {
        Value info = Value::makeDictionary();
        info.set("Phone", "13900139000");
        fnd::plist::writeFile(userFile(), info);
        StubNet::reset();
        engine().setNetSocketCalls(StubNet::calls());
        engine().isbusy = false;
    }
    void TearDown() override
    {
        // These are the values other tests start from; the wheel test below relies on 15, 6 and
        // 30.5 to find its rows.
        DataEngine& e = engine();
        e.t1 = 15, e.t2 = 6, e.t3 = 15, e.t4 = 30.5f;
        e.isShowF10Alert = true;
        e.nF10InfoIndex = 1;
        // A timer left running would fire into the tests that follow.
        for (base::TimerHandle* timer : { &e.updatetimer1, &e.updatetimer2, &e.updatetimer3, &e.updatetimer4,
                                          &e.updatetimer5, &e.updatetimer6, &e.listeningTimer })
            timer->invalidate();
        closeAlerts();
    }
    static DataEngine& engine() { return DataEngine::Instance(); }
    std::string userFile() const { return documents.file("user.plist"); }
    // Reads the file anew at each call, so a check sees what is on disk and not a kept copy.
    Value userInfo() const { return fnd::plist::readFile(userFile()); }

    testing_support::DocumentsFolder documents;
};

// ---- refresh rates (46)

TEST_F(SettingsPages, ChoosingARateRestartsThatTimerAndStoresIt)
{
    struct Case {
        int timer;
        int rate;
        double interval;    // the engine's
        int64_t stored;     // under the timer's key
        const char* key;
    };
    // The engine's value and the stored one can differ. Timer 3 with rate row 3 sets 30.5 in the
    // engine, is stored as 30, and its timer runs at 30; for the other three cases all the numbers
    // agree.
    const Case cases[] = {
        { 0, 0, 6, 6, "Timer1" },   // "5秒" stands for 6 seconds
        { 1, 1, 10, 10, "Timer2" },
        { 2, 4, 60, 60, "Timer3" },
        { 3, 3, 30.5, 30, "Timer4" },  // the home page keeps half a second more
    };
    // Creates the timers first, since the check at the end of each case reads the interval through
    // the timer's handle.
    engine().InitTimer();
    registry().switchCurView(screens::kRefreshRate);
    settle();
    auto& rates = dynamic_cast<RefreshRateSettings&>(*navigation().topViewController());
    ui::PickerView& picker = *rates.picker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Calls the page as the picker would: component 0 is the timer, component 1 its rate. The
        // order matters, because a rate applies to the timer chosen last.
        rates.didSelectRow(picker, c.timer, 0);
        rates.didSelectRow(picker, c.rate, 1);
        const double interval = c.timer == 0 ? engine().t1 : c.timer == 1 ? engine().t2 : c.timer == 2 ? engine().t3 : engine().t4;
        EXPECT_DOUBLE_EQ(interval, c.interval);
        EXPECT_EQ(userInfo().getInt(c.key), c.stored);
        base::TimerHandle* timers[] = { &engine().updatetimer1, &engine().updatetimer2, &engine().updatetimer3, &engine().updatetimer4 };
        EXPECT_DOUBLE_EQ(timers[c.timer]->get()->interval(), double(c.stored));
    }
}

TEST_F(SettingsPages, RefreshRatesRenderTheCaptionsOverTheTwoWheels)
{
    // Ten seconds has a row of its own, so the text "10秒" can be looked for in the drawing.
    engine().t2 = 10;
    registry().switchCurView(screens::kRefreshRate);
    settle();
    auto& rates = dynamic_cast<RefreshRateSettings&>(*navigation().topViewController());
    ui::PickerView& picker = *rates.picker();
    // Turning the wheel and telling the page are separate steps here, so both are done, as after a
    // turn by hand.
    picker.selectRow(1, 0, false);
    rates.didSelectRow(picker, 1, 0);
    settle();
    const std::string png = testing::TempDir() + "refresh-rates.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());

    // Looks the texts up in the recorded drawing and compares their places, which does not depend
    // on pixels or on the picture saved above.
    const gfx::Recording drawn = host.record();
    const gfx::DrawOp* timerCaption = drawn.findText("栏目选择");
    const gfx::DrawOp* rateCaption = drawn.findText("频率选择");
    const gfx::DrawOp* timer = drawn.findText("分时刷新率");
    const gfx::DrawOp* rate = drawn.findText("10秒");
    ASSERT_TRUE(timerCaption && rateCaption && timer && rate) << testing::PrintToString(drawn.texts());
    // The chosen rows side by side in the selection band: the timer on the 190-point wheel, its
    // rate on the 110-point wheel beside it, each under its caption.
    EXPECT_NEAR(timer->rect.midY(), rate->rect.midY(), 1);
    // The first wheel ends at 190 and the second, 110 points wide, at 300, so the rate has to lie
    // between those two.
    EXPECT_LT(timer->rect.maxX(), 190);
    EXPECT_GT(rate->rect.x(), 190);
    EXPECT_LT(rate->rect.maxX(), 300);
    EXPECT_LT(timerCaption->rect.maxY(), timer->rect.y());
    EXPECT_LT(timerCaption->rect.x(), 190);
    EXPECT_GT(rateCaption->rect.x(), 190);
}

TEST_F(SettingsPages, TurningTheTimerWheelShowsItsRateWhenItHasOne)
{
    engine().t3 = 25;  // no row stands for it
    registry().switchCurView(screens::kRefreshRate);
    settle();
    auto& rates = dynamic_cast<RefreshRateSettings&>(*navigation().topViewController());
    ui::PickerView& picker = *rates.picker();
    EXPECT_EQ(picker.selectedRowInComponent(0), 0);
    EXPECT_EQ(picker.selectedRowInComponent(1), 2) << "the list interval of 15 s";
    struct Step {
        int timer;
        int rateRow;
    };
    // The order carries the point: timer 1 runs at 6 seconds and sets the rate wheel to row 0.
    // Timer 2 at 25 has no row, and the wheel is expected at 0, where timer 1 left it. Timer 3 at
    // 30.5 gives row 3, and timer 0 at 15 gives row 2.
    for (const Step& s : { Step { 1, 0 }, Step { 2, 0 }, Step { 3, 3 }, Step { 0, 2 } }) {
        picker.selectRow(s.timer, 0, false);
        rates.didSelectRow(picker, s.timer, 0);
        EXPECT_EQ(rates.rateRow(), s.rateRow) << "timer " << s.timer;
        EXPECT_EQ(picker.selectedRowInComponent(1), s.rateRow);
    }
    // The wheels reopen where they were left.
    picker.selectRow(2, 0, false);
    rates.didSelectRow(picker, 2, 0);
    // The page is taken off the stack and opened again; the registry keeps it, so the picker
    // reference remains usable.
    registry().popToRootView();
    settle();
    registry().switchCurView(screens::kRefreshRate);
    settle();
    EXPECT_EQ(picker.selectedRowInComponent(0), 2);
    EXPECT_EQ(rates.titleForRow(picker, 0, 1), "5秒");
    EXPECT_EQ(rates.titleForRow(picker, 2, 0), "K线刷新率");
}

// ---- F10 page choice

class F10Choice : public SettingsPages {
protected:
    // A member of the fixture, so it is still alive when teardown dismisses the alerts it has put
    // up.
    F10SettingsAlertTipView tip;

    // Sets both addresses, the first for the traditional page and the second for the chart page,
    // and returns the newest alert, or null when none came up.
    ui::AlertView* ask()
    {
        tip.setUrl1("/wap/html/1/stock/SH/600000/index.html");
        tip.setUrl2("/wap/news/stock/SH/600000/trader-index.html");
        tip.showAlertTip();
        settle();
        const auto shown = ui::AlertView::shownAlerts();
        return shown.empty() ? nullptr : shown.back();
    }
};

TEST_F(F10Choice, SwitchAndButtonDecideWhatIsStoredAndOpened)
{
    struct Case {
        bool switchOn;
        int button;
        const char* path;
        bool asksAgain;
        int stored;  // F10Settings, -1 none
    };
    // With the switch on, the choice holds for this once and nothing is stored. With it off, the
    // pressed button's index is stored and the question is not asked again.
    const Case cases[] = {
        { true, 1, "/trader-index.html", true, -1 },
        { true, 0, "/600000/index.html", true, -1 },
        { false, 0, "/600000/index.html", false, 0 },
        { false, 1, "/trader-index.html", false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.switchOn << " " << c.button);
        // An empty file removes the choice of the case before. The index 7 matches neither button,
        // so a later 0 or 1 must have come from the press.
        fnd::plist::writeFile(userFile(), Value::makeDictionary());
        engine().isShowF10Alert = true;
        engine().nF10InfoIndex = 7;
        ui::AlertView* alert = ask();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "    显示提示信息");
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "传统F10");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "图表F10");
        ASSERT_NE(tip.tipSwitch(), nullptr);
        EXPECT_EQ(tip.tipSwitch()->frame().origin, (gfx::Point { alert->bounds().width() - 105, 12 }));
        EXPECT_EQ(tip.closeButton()->frame(), (gfx::Rect { -1, -1, 32, 32 }));
        // Taps only if the switch is not yet as the case wants it, so the table does not depend on
        // its initial state.
        if (tip.tipSwitch()->isOn() != c.switchOn)
            host.tap(tip.tipSwitch());
        host.pressAlertButton(c.button);
        settle();
        auto& browser = dynamic_cast<BroPageController&>(*screen(screens::kBrowser));
        EXPECT_EQ(navigation().topViewController(), &browser);
        // The button picks the address: 0 opens the first one and 1 the second, in the browser
        // screen under the title "F10".
        EXPECT_NE(browser.url().find(c.path), std::string::npos) << browser.url();
        EXPECT_EQ(browser.titleC->titleStr(), "F10");
        EXPECT_EQ(engine().isShowF10Alert, c.asksAgain);
        if (c.stored < 0) {
            // Here the key must be absent, which is different from a stored 0: that would mean the
            // traditional page was chosen for good.
            EXPECT_FALSE(userInfo().has("F10Settings"));
        } else {
            EXPECT_EQ(userInfo().getInt("F10Settings", -1), c.stored);
            EXPECT_EQ(userInfo().get("F10SettingAlert"), Value(false));
            EXPECT_EQ(engine().nF10InfoIndex, c.stored);
        }
        // Leaves the browser, so that the next case does not find it already on top.
        registry().popToRootView();
        settle();
    }
}

TEST_F(F10Choice, CloseButtonChoosesNothing)
{
    ASSERT_NE(ask(), nullptr);
    // The switch is changed first to show that closing drops this too: the engine goes on asking
    // and nothing reaches the file.
    host.tap(tip.tipSwitch());
    ASSERT_NE(tip.closeButton(), nullptr);
    host.tap(tip.closeButton());
    settle();
    EXPECT_TRUE(ui::AlertView::shownAlerts().empty());
    // Only the home screen is on the stack, so no page was opened.
    EXPECT_EQ(stackIds(), std::vector<int> { screens::kHome });
    EXPECT_TRUE(engine().isShowF10Alert);
    EXPECT_FALSE(userInfo().has("F10Settings"));
}

// ---- software information (60)

// Without a market connection (the socket layer's own state) the server row reads "NA".
TEST_F(SettingsPages, VersionPageRowsAndTheServerAlert)
{
    std::strcpy(engine().reg_mobilephone, "13900139000");
    // The argument decides whether the server row can be tapped: 1 opens the alert, 0, tried
    // further down, does not.
    registry().switchCurView(screens::kSoftwareInfo, 1);
    settle();
    auto& info = dynamic_cast<SoftwareInfomation&>(*navigation().topViewController());
    const std::vector<std::string>& rows = info.rows();
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], "服务器地址:\t NA:0");
    EXPECT_EQ(rows[1], "手机号码  :\t 13900139000");
    EXPECT_EQ(rows[2], "当前用户  :\t ");
    EXPECT_EQ(rows[3], "版本信息  :\t QEL Ver." + engine().strCurVerNo);
    // The date row is there only when the build supplies a date, so four and five rows are both
    // correct.
    EXPECT_EQ(rows.size(), SoftwareInfomation::buildDate() ? 5u : 4u);
    if (rows.size() == 5) {
        EXPECT_EQ(rows[4], "编译日期  :\t " + *SoftwareInfomation::buildDate());
    }
    // The page's view is the table itself, hence the plain cast.
    ui::TableView& table = *static_cast<ui::TableView*>(info.view());
    // Every row's value starts at the same tab stop, the date's too.
    {
        const gfx::Recording drawn = host.record();
        std::vector<double> values;
        for (const std::string& row : rows)
            if (const gfx::DrawOp* op = drawn.findText(row)) {
                // The caption is taken up to and including the tab, and its width added to the
                // start of the line gives the place where the value begins. The extra space is the
                // same in each row and cancels out in the comparison.
                const std::string caption = row.substr(0, row.find('\t') + 1);
                const gfx::Font font(op->fontName, op->fontSize);
                values.push_back(op->lines.x() + font.widthOf(caption + " "));
            }
        // A row whose text was not found in the drawing adds no value and is caught here.
        ASSERT_EQ(values.size(), rows.size());
        for (double x : values)
            EXPECT_NEAR(x, values.front(), 0.5);
    }
    host.tap(table.cellForRowAtIndexPath({ 0, 0 }));
    settle();
    ASSERT_NE(info.serverAlert(), nullptr);
    EXPECT_EQ(info.serverAlert()->title(), "服务器信息设置");
    // The alert's fields are filled from the two halves of the row's "NA:0".
    EXPECT_EQ(info.addressField()->text(), "NA");
    EXPECT_EQ(info.portField()->text(), "0");
    host.pressAlertButton("保存");
    settle();
    EXPECT_TRUE(ui::AlertView::shownAlerts().empty());
    // Cleared in the engine, which the next test shares.
    std::memset(engine().reg_mobilephone, 0, sizeof engine().reg_mobilephone);
    registry().popToRootView();
    settle();

    // Opened with 0, a tap on the server row does nothing but deselect it.
    registry().switchCurView(screens::kSoftwareInfo, 0);
    settle();
    // The table belongs to the same page object as before, now reopened with the other argument.
    host.tap(table.cellForRowAtIndexPath({ 0, 0 }));
    settle();
    EXPECT_TRUE(ui::AlertView::shownAlerts().empty());
    EXPECT_FALSE(table.indexPathForSelectedRow());
}

TEST(PortFilter, FiveCharactersAtMostAndOneDeletionAlways)
{
    struct Case {
        const char* current;
        ui::TextRange range;
        const char* replacement;
        bool accepted;
    };
    // A range is start and length. Replacing one character of the full "91023" is accepted, adding
    // a sixth is not. Replacing all five by "1" is refused although the result would be short, so
    // the length of the result alone does not decide. "910234" is already too long and may still
    // lose one character. "123" may be replaced whole by five.
    const Case cases[] = {
        { "", { 0, 0 }, "9", true },         { "9102", { 4, 0 }, "3", true },   { "91023", { 5, 0 }, "4", false },
        { "91023", { 4, 1 }, "", true },     { "91023", { 0, 1 }, "7", true },  { "91023", { 0, 5 }, "1", false },
        { "910234", { 5, 1 }, "", true },    { "123", { 0, 3 }, "45678", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoftwareInfomation::acceptsPortEdit(c.current, c.range, c.replacement), c.accepted)
            << c.current << " +" << c.replacement;
}

// ---- about (59)

TEST_F(SettingsPages, AboutPageDialsAndOffersTheWebSite)
{
    registry().switchCurView(screens::kAbout);
    settle();
    auto& about = dynamic_cast<AboutPageController&>(*navigation().topViewController());
    // The expected numbers and the address come from the same bundled data as the page, so a
    // change of that data needs no change here.
    const AboutPageController::Info info = AboutPageController::bundledInfo();
    const std::string png = testing::TempDir() + "about.png";
    ASSERT_TRUE(host.renderPNG(png, 2));
    std::printf("rendered %s\n", png.c_str());
    EXPECT_EQ(about.customerButton()->title(), "客服热线：" + info.customerHotline);
    // The same margin left and right of every text.
    {
        const gfx::Recording drawn = host.record();
        const gfx::Rect page = about.view()->convertRectTo(about.view()->bounds(), nullptr);
        int texts = 0;
        // The page's texts, above the strip with the ticker.
        auto onPage = [&](const gfx::DrawOp& op) {
            for (auto* v = static_cast<const ui::View*>(op.owner); v; v = v->superview())
                if (v == about.view())
                    return op.inked.maxY() <= page.maxY() - 111;
            return false;
        };
        for (const gfx::DrawOp& op : drawn.ops()) {
            if (op.kind != gfx::DrawOp::Kind::Text || !onPage(op))
                continue;
            ++texts;
            // The margin is 10 points on both sides. The ink may stray by one point, since glyphs
            // do not fill their boxes exactly; the start of the line is held to half a point.
            EXPECT_GE(op.inked.x(), page.x() + 10 - 1) << op.text;
            EXPECT_LE(op.inked.maxX(), page.maxX() - 10 + 1) << op.text;
            EXPECT_GE(op.lines.x(), page.x() + 10 - 0.5) << op.text;
        }
        // Keeps the loop from passing with nothing to check.
        EXPECT_GE(texts, 6);
    }

    host.tap(about.customerButton());
    host.tap(about.partnerButton());
    ASSERT_GE(host.openedURLs().size(), 2u);
    // The two hotlines are the last two addresses handed out, in the order of the taps; the size
    // check before guards the index.
    EXPECT_EQ(host.openedURLs()[host.openedURLs().size() - 2], "tel:" + info.customerHotline);
    EXPECT_EQ(host.openedURLs().back(), "tel:" + info.partnerHotline);

    const size_t opened = host.openedURLs().size();
    // The point is given in the page's coordinates and lies on the web site's text, which brings
    // up a sheet instead of opening the address at once.
    host.tap(about.view()->convertPointTo({ 160, 100 }, nullptr));
    settle();
    ASSERT_EQ(ui::ActionSheet::shownSheets().size(), 1u);
    EXPECT_EQ(ui::ActionSheet::shownSheets()[0]->title(), info.webSite);
    host.pressActionSheetButton("取消");
    // Cancelling must hand nothing to the opener, so the count stays as it was before the tap.
    EXPECT_EQ(host.openedURLs().size(), opened);
    host.tap(about.view()->convertPointTo({ 160, 100 }, nullptr));
    settle();
    host.pressActionSheetButton("登录澄衡 Web 网站");
    ASSERT_EQ(host.openedURLs().size(), opened + 1);
    EXPECT_EQ(host.openedURLs().back(), info.webSite);
}

// On a desktop that cannot dial or browse, a hotline or the web site tells the user where to turn.
TEST_F(SettingsPages, AnAddressTheDesktopCannotOpenIsShownInAnAlert)
{
    registry().switchCurView(screens::kAbout);
    settle();
    auto& about = dynamic_cast<AboutPageController&>(*navigation().topViewController());
    const AboutPageController::Info info = AboutPageController::bundledInfo();
    std::vector<std::string> handed;
    // Returning false reports that the address could not be opened, while the list shows that the
    // opener was asked.
    ui::Application::Instance().setURLOpener([&handed](const std::string& url) {
        handed.push_back(url);
        return false;
    });
    // Works as a scope guard: the deleter removes the opener on the way out, also after a failed
    // assertion. The pointer only has to be non-null, because unique_ptr skips its deleter for
    // null. The list is declared earlier and so outlives the guard.
    const std::unique_ptr<void, void (*)(void*)> noOpenerAfter(&handed, [](void*) { ui::Application::Instance().setURLOpener(nullptr); });
    // Both hotlines share the alert title for dialling. The web site goes through the action sheet
    // first and has a title of its own.
    const struct {
        std::function<void()> tap;
        const char* title;
        std::string shown;
    } cases[] = {
        { [&] { host.tap(about.customerButton()); }, "无法拨打电话", info.customerHotline },
        { [&] { host.tap(about.partnerButton()); }, "无法拨打电话", info.partnerHotline },
        { [&] {
              host.tap(about.view()->convertPointTo({ 160, 100 }, nullptr));
              settle();
              host.pressActionSheetButton("登录澄衡 Web 网站");
          },
          "无法打开网页", info.webSite },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        c.tap();
        settle();
        const std::vector<ui::AlertView*> alerts = ui::AlertView::shownAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), c.title);
        EXPECT_NE(alerts[0]->message().find(c.shown), std::string::npos) << alerts[0]->message();
        // Closes the alert, so that the next case again finds exactly one.
        host.pressAlertButton("确定");
        EXPECT_TRUE(ui::AlertView::shownAlerts().empty());
    }
    EXPECT_EQ(handed.size(), 3u) << "each went to the opener first";
}

} // namespace
