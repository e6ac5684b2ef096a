#pragma once

#include "UI/Control.h"
#include "UI/PickerView.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime };

// Wheels for a date (year, month, day), a time (hour, minute) or both, shown in a time zone
// ("Asia/Shanghai" unless told otherwise). A user's turn sends value-changed; setting the date,
// the mode or the limits from code is silent. A turn past a limit rolls back to it.
class DatePicker : public Control, private PickerViewDataSource, private PickerViewDelegate {
public:
    explicit DatePicker(const Rect& frame = { 0, 0, 320, PickerView::kHeight });

    DatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(DatePickerMode mode);
    // Seconds since 1970-01-01 UTC, as fnd::Dates counts.
    double date() const { return m_date; }
    void setDate(double seconds, bool animated = false);
    std::optional<double> minimumDate() const { return m_minimum; }
    void setMinimumDate(std::optional<double> seconds);
    std::optional<double> maximumDate() const { return m_maximum; }
    void setMaximumDate(std::optional<double> seconds);
    const std::string& timeZone() const { return m_zone; }
    // "Asia/Shanghai", "UTC" or "GMT"; another name is refused with a log line.
    bool setTimeZone(const std::string& name);
    int minuteInterval() const { return m_minuteInterval; }
    void setMinuteInterval(int minutes);

    // The wheels, for reading what they show.
    PickerView& wheels() const { return *m_picker; }
    // The text shown in the band of each wheel, left to right.
    std::vector<std::string> shownTitles() const;

    Size sizeThatFits(Size size) const override { (void)size; return { 320, PickerView::kHeight }; }

protected:
    void layoutSubviews() override;

private:
    enum class Field { Year, Month, Day, Hour, Minute };

    int numberOfComponentsInPickerView(PickerView& picker) override;
    int numberOfRowsInComponent(PickerView& picker, int component) override;
    std::string titleForRow(PickerView& picker, int row, int component) override;
    void didSelectRow(PickerView& picker, int row, int component) override;
    double widthForComponent(PickerView& picker, int component) override;

    int offset() const;
    int firstYear() const;
    int lastYear() const;
    int valueForRow(Field field, int row) const;
    int rowForValue(Field field, int value) const;
    double clamp(double seconds) const;
    void showDate();

    PickerView* m_picker { nullptr };
    DatePickerMode m_mode { DatePickerMode::DateAndTime };
    std::vector<Field> m_fields;
    double m_date { 0 };
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    std::string m_zone { "Asia/Shanghai" };
    int m_minuteInterval { 1 };
};

} // namespace ui
