#pragma once

#include "Market/CustomClasses/MarketScreens.h"
#include "Market/CustomClasses/ViewBaseController.h"
#include "UI/PickerView.h"

#include <optional>

namespace ui {
class Label;
}

// Screen 46, "刷新频率": two wheels, the refresh timer (lists, intraday, K-line, home page) and its
// rate. Choosing a rate restarts that timer at once and stores it; the wheels reopen where they
// were left.
class RefreshRateSettings : public ViewBaseController, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    static constexpr int kScreenId = screens::kRefreshRate;
    static constexpr int kTimers = 4;
    static constexpr int kRates = 5;

    RefreshRateSettings();
    ~RefreshRateSettings() override;

    void loadSelfView() override;
    void viewWillAppear(bool animated) override;
    void btnAction(ui::View& sender);

    int numberOfComponentsInPickerView(ui::PickerView& picker) override;
    int numberOfRowsInComponent(ui::PickerView& picker, int component) override;
    std::string titleForRow(ui::PickerView& picker, int row, int component) override;
    double widthForComponent(ui::PickerView& picker, int component) override;
    void didSelectRow(ui::PickerView& picker, int row, int component) override;

    // The seconds a rate row stands for ("5秒" is 6), and the row of an interval.
    static int secondsOfRow(int row);
    static std::optional<int> rowOfSeconds(int seconds);

    ui::PickerView* picker() const { return mPickerView; }
    int nameRow() const { return mNameRowIndex; }
    int rateRow() const { return mRateRowIndex; }

private:
    // The chosen timer's interval in whole seconds.
    int currentSeconds() const;

    ui::PickerView* mPickerView { nullptr };
    int mNameRowIndex { 0 };
    int mRateRowIndex { 0 };
};
