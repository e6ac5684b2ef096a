/*
 * Lets the user pick one of four refresh timers on the left wheel and its interval on the right
 * one. The intervals live in DataEngine as t1 to t4; this screen keeps only the two selected row
 * numbers. Turning the left wheel reads the chosen timer's interval and moves the right wheel to
 * match, while turning the right wheel writes the interval and changes the running timer. Rows and
 * seconds are translated by secondsOfRow and rowOfSeconds, both working from one table.
 */
#include "Market/ViewController/RefreshRateSettings.h"

#include "Market/CustomClasses/ScreenNavigator.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "Market/DataProvider/DataEngine.h"
#include "Market/ViewController/SettingsStrip.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "UI/Toolbar.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The order is tied to the cases in currentSeconds and didSelectRow: row 0 is t1, row 3 is t4.
// Reordering the names alone would change the wrong timer.
constexpr std::array<const char*, RefreshRateSettings::kTimers> kNames { "列表刷新率", "分时刷新率", "K线刷新率", "首页刷新率" };
struct Rate {
    const char* label;
    int seconds;
};
// Label and seconds are kept apart because they differ in the first row. A lookup for 6 seconds
// finds row 0, while a lookup for 5 finds nothing.
constexpr std::array<Rate, RefreshRateSettings::kRates> kRateRows { { { "5秒", 6 }, { "10秒", 10 }, { "15秒", 15 },
                                                                        { "30秒", 30 }, { "60秒", 60 } } };

} // namespace

// The left wheel starts on row 0, the list timer, so the rate row is taken from t1. An interval
// that is not in the table starts on row 0.
RefreshRateSettings::RefreshRateSettings() : mRateRowIndex(rowOfSeconds(DataEngine::Instance().t1).value_or(0)) {}
RefreshRateSettings::~RefreshRateSettings() = default;

// Gives 0 for a row outside the table, which didSelectRow takes as nothing to set.
int RefreshRateSettings::secondsOfRow(int row)
{
    return row >= 0 && row < kRates ? kRateRows[size_t(row)].seconds : 0;
}

// Only an exact match counts: 15 gives row 2, 20 gives no row. The nearest rate is not chosen.
std::optional<int> RefreshRateSettings::rowOfSeconds(int seconds)
{
    for (int row = 0; row < kRates; ++row)
        if (kRateRows[size_t(row)].seconds == seconds)
            return row;
    return std::nullopt;
}

void RefreshRateSettings::loadSelfView()
{
    const gfx::Rect A = ui::Screen::applicationFrame();
    const double W = A.width(), H = A.height();
    auto content = std::make_unique<ui::View>(gfx::Rect { 0, 0, W, H });
    content->setBackgroundColor(gfx::Color::white(0.102));

    // Wide enough for both wheels (190 and 110 points) and the picker's 9-point margins, which
    // the 40 points short of the screen it had left no room for: the rates were cut off.
    auto wheels = std::make_unique<ui::PickerView>(gfx::Rect { 0, 65, std::min(W, 190.0 + 110 + 2 * 9), ui::PickerView::kHeight });
    wheels->setBackgroundColor(gfx::Color::clear());
    wheels->setShowsSelectionIndicator(true);
    wheels->setDelegate(this);
    wheels->setDataSource(this);
    mPickerView = content->addSubview(std::move(wheels));

    // The captions stand above the two wheels; the second starts at 210 because the first wheel is
    // 190 points wide.
    for (auto [text, x] : { std::pair { "栏目选择", 20.0 }, std::pair { "频率选择", 210.0 } }) {
        auto caption = std::make_unique<ui::Label>(gfx::Rect { x, 27, 120, 30 });
        caption->setBackgroundColor(gfx::Color::clear());
        caption->setTextColor(gfx::Color::gray());
        caption->setFont(gfx::Font::boldSystemFont(19));
        caption->setText(text);
        content->addSubview(std::move(caption));
    }

    SettingsStrip::add(*content, *this, 1, [this](ui::Control& sender) { btnAction(sender); });
    setView(std::move(content));
    setTitle("刷新频率");
    titleC->setTitleText("刷新频率");
    showNavRightBtn();
}

void RefreshRateSettings::viewWillAppear(bool animated)
{
    ViewBaseController::viewWillAppear(animated);
    if (!mPickerView)
        return;
    // Both wheels are set from the remembered rows without animation. The engine is not asked
    // again here, so the rows must be kept up to date in didSelectRow.
    mPickerView->selectRow(mNameRowIndex, 0, false);
    mPickerView->reloadComponent(0);
    mPickerView->selectRow(mRateRowIndex, 1, false);
    mPickerView->reloadComponent(1);
}

int RefreshRateSettings::numberOfComponentsInPickerView(ui::PickerView&)
{
    return 2;
}

int RefreshRateSettings::numberOfRowsInComponent(ui::PickerView&, int component)
{
    return component == 0 ? kTimers : component == 1 ? kRates : 1;
}

std::string RefreshRateSettings::titleForRow(ui::PickerView&, int row, int component)
{
    if (component == 0 && row >= 0 && row < kTimers)
        return kNames[size_t(row)];
    if (component == 1 && row >= 0 && row < kRates)
        return kRateRows[size_t(row)].label;
    return {};
}

double RefreshRateSettings::widthForComponent(ui::PickerView&, int component)
{
    // These widths are also added up in the picker's frame in loadSelfView, 190 + 110 + 18 = 318
    // points, and have to change together with it.
    return component == 0 ? 190 : 110;
}

int RefreshRateSettings::currentSeconds() const
{
    const DataEngine& engine = DataEngine::Instance();
    switch (mNameRowIndex) {
    case 0: return engine.t1;
    case 1: return engine.t2;
    case 2: return engine.t3;
    // t4 carries an extra half second, so 30.5 is cut to 30 and finds row 3 in the rate table.
    case 3: return int(std::trunc(engine.t4));
    default: return 0;
    }
}

void RefreshRateSettings::didSelectRow(ui::PickerView& picker, int row, int component)
{
    // Choosing a timer changes no interval, it only brings the rate wheel in line. If the interval
    // is not in the table, the rate wheel and its remembered row stay as they were.
    if (component == 0) {
        mNameRowIndex = row;
        if (const std::optional<int> rate = rowOfSeconds(currentSeconds())) {
            picker.selectRow(*rate, 1, true);
            picker.reloadComponent(1);
            mRateRowIndex = *rate;
        }
        return;
    }
    if (component != 1)
        return;
    mRateRowIndex = row;
    const int s = secondsOfRow(row);
    // A zero interval means the row was out of range, so neither the engine nor a timer is
    // touched.
    if (s == 0)
        return;
    DataEngine& engine = DataEngine::Instance();
    // Each case has to store the interval and change the matching timer. With the first alone the
    // running timer would keep its old pace; with the second alone currentSeconds would report the
    // old rate.
    switch (mNameRowIndex) {
    case 0:
        engine.t1 = s;
        engine.changeTimertime(engine.updatetimer1.get(), s);
        break;
    case 1:
        engine.t2 = s;
        engine.changeTimertime(engine.updatetimer2.get(), s);
        break;
    case 2:
        engine.t3 = s;
        engine.changeTimertime(engine.updatetimer3.get(), s);
        break;
    case 3:
        // The timer gets the whole seconds and the stored interval the half second more: choosing
        // 30 runs the timer at 30 and leaves 30.5 in t4.
        engine.changeTimertime(engine.updatetimer4.get(), s);
        // The home screen's timer runs whole seconds; its interval keeps half a second more.
        engine.t4 = float(s) + 0.5f;
        break;
    default:
        break;
    }
}

void RefreshRateSettings::btnAction(ui::View& sender)
{
    if (sender.tag() != 1)
        return;
    SettingsStrip::openWatchList();
}
