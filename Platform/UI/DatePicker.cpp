/*
 * Shows one moment in time on a set of wheels and turns wheel movements back into a moment. m_date
 * is the single source of truth: showDate splits it into fields and selects rows, and didSelectRow
 * changes one field, rebuilds the date, clamps it and shows it again. m_fields says which field
 * each wheel holds, so the data source methods all index it by component. When the mode, zone or
 * limits change, the wheels are reloaded before showDate, because row counts and the year of row 0
 * may have moved.
 */
#include "UI/DatePicker.h"

#include "Core/Log.h"
#include "Foundation/Dates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

namespace {

// The range of the year wheel while no limit is set: 2037 - 1970 + 1 = 68 rows.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2037;

// Measures from the first of the month to the first of the next. December asks for month 13, so
// fromComponents has to carry that into the next January. For February 2024 the gap is 2505600
// seconds, which over 86400 gives 29.
int daysInMonth(int year, int month, int offset)
{
    const double first = fnd::Dates::fromComponents({ year, month, 1, 0, 0, 0, 1 }, offset);
    const double next = fnd::Dates::fromComponents({ year, month + 1, 1, 0, 0, 0, 1 }, offset);
    return int(std::lround((next - first) / 86400));
}

} // namespace

DatePicker::DatePicker(const Rect& frame) : Control(frame)
{
    setBackgroundColor(Color::white(0.2));
    auto picker = std::make_unique<PickerView>(bounds());
    picker->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_picker = addSubview(std::move(picker));
    m_date = clamp(std::floor(fnd::Dates::now()));
    // Needs both the wheels and the date in place, as it reloads the one and shows the other.
    setDatePickerMode(m_mode);
    m_picker->setDataSource(this);
    m_picker->setDelegate(this);
    showDate();
}

// Leaves m_date alone, so a time hidden in date mode is still there when the mode changes back.
void DatePicker::setDatePickerMode(DatePickerMode mode)
{
    m_mode = mode;
    switch (mode) {
    case DatePickerMode::Date: m_fields = { Field::Year, Field::Month, Field::Day }; break;
    case DatePickerMode::Time: m_fields = { Field::Hour, Field::Minute }; break;
    case DatePickerMode::DateAndTime: m_fields = { Field::Year, Field::Month, Field::Day, Field::Hour, Field::Minute }; break;
    }
    m_picker->reloadAllComponents();
    showDate();
}

int DatePicker::offset() const
{
    return m_zone == "Asia/Shanghai" ? fnd::Dates::kShanghaiOffset : 0;
}

// Keeps the moment and changes just the clock it is read on.
bool DatePicker::setTimeZone(const std::string& name)
{
    if (name != "Asia/Shanghai" && name != "UTC" && name != "GMT") {
        base::log::system("date picker: unknown time zone %s", name.c_str());
        return false;
    }
    m_zone = name;
    m_picker->reloadAllComponents();
    showDate();
    return true;
}

void DatePicker::setMinuteInterval(int minutes)
{
    // The interval must divide 60 so that the wheel has a whole number of rows: 15 gives four,
    // while 7 is ignored.
    if (minutes < 1 || minutes > 30 || 60 % minutes != 0)
        return;
    m_minuteInterval = minutes;
    m_picker->reloadAllComponents();
    showDate();
}

int DatePicker::firstYear() const
{
    return m_minimum ? fnd::Dates::components(*m_minimum, offset()).year : kFirstYear;
}

int DatePicker::lastYear() const
{
    return m_maximum ? fnd::Dates::components(*m_maximum, offset()).year : kLastYear;
}

// Without limits the range runs from the first second of the first year to the last second of the
// last, found as the start of the year after minus 1. If the minimum lies above the maximum,
// std::max lifts the upper end to meet it, since std::clamp needs ordered bounds: limits 200 and
// 100 give 200.
double DatePicker::clamp(double seconds) const
{
    const double lowest = m_minimum ? *m_minimum : fnd::Dates::fromComponents({ firstYear(), 1, 1, 0, 0, 0, 1 }, offset());
    const double highest = m_maximum ? *m_maximum : fnd::Dates::fromComponents({ lastYear() + 1, 1, 1, 0, 0, 0, 1 }, offset()) - 1;
    return std::clamp(seconds, lowest, std::max(lowest, highest));
}

void DatePicker::setDate(double seconds, bool)
{
    // A NaN would pass through clamp unchanged, so it has to be stopped here.
    if (!std::isfinite(seconds))
        return;
    m_date = clamp(seconds);
    showDate();
}

void DatePicker::setMinimumDate(std::optional<double> seconds)
{
    // A limit that is not finite counts as no limit.
    m_minimum = seconds && std::isfinite(*seconds) ? seconds : std::nullopt;
    m_picker->reloadAllComponents();
    m_date = clamp(m_date);
    showDate();
}

void DatePicker::setMaximumDate(std::optional<double> seconds)
{
    m_maximum = seconds && std::isfinite(*seconds) ? seconds : std::nullopt;
    m_picker->reloadAllComponents();
    m_date = clamp(m_date);
    showDate();
}

int DatePicker::valueForRow(Field field, int row) const
{
    switch (field) {
    case Field::Year: return firstYear() + row;
    case Field::Month:
    case Field::Day: return row + 1;
    case Field::Hour: return row;
    case Field::Minute: return row * m_minuteInterval;
    }
    return row;
}

// The inverse of valueForRow, except that minutes round down: with an interval of 15, minute 47
// selects row 3, shown as 45, while m_date keeps 47.
int DatePicker::rowForValue(Field field, int value) const
{
    switch (field) {
    case Field::Year: return value - firstYear();
    case Field::Month:
    case Field::Day: return value - 1;
    case Field::Hour: return value;
    case Field::Minute: return value / m_minuteInterval;
    }
    return value;
}

void DatePicker::showDate()
{
    const fnd::DateComponents c = fnd::Dates::components(m_date, offset());
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const int component = int(i);
        int value = 0;
        switch (m_fields[i]) {
        case Field::Year: value = c.year; break;
        case Field::Month: value = c.month; break;
        case Field::Day: value = c.day; break;
        case Field::Hour: value = c.hour; break;
        case Field::Minute: value = c.minute; break;
        }
        // The day wheel has as many rows as the shown month has days.
        if (m_fields[i] == Field::Day && m_picker->numberOfRowsInComponent(component) != daysInMonth(c.year, c.month, offset()))
            m_picker->reloadComponent(component);
        // Comes after the reload, so that row 30 for the 31st exists when the month before had 30
        // rows.
        m_picker->selectRow(rowForValue(m_fields[i], value), component, false);
    }
}

std::vector<std::string> DatePicker::shownTitles() const
{
    std::vector<std::string> out;
    // titleForRow is not const because the delegate interface is not, but it changes nothing.
    auto* self = const_cast<DatePicker*>(this);
    for (int c = 0; c < int(m_fields.size()); ++c)
        out.push_back(self->titleForRow(*m_picker, m_picker->selectedRowInComponent(c), c));
    return out;
}

int DatePicker::numberOfComponentsInPickerView(PickerView&)
{
    return int(m_fields.size());
}

int DatePicker::numberOfRowsInComponent(PickerView&, int component)
{
    if (component < 0 || component >= int(m_fields.size()))
        return 0;
    switch (m_fields[size_t(component)]) {
    // Crossed limits would make the count negative.
    case Field::Year: return std::max(0, lastYear() - firstYear() + 1);
    case Field::Month: return 12;
    case Field::Day: {
        // The count follows m_date, so the date must be stored before this wheel is reloaded.
        const fnd::DateComponents c = fnd::Dates::components(m_date, offset());
        return daysInMonth(c.year, c.month, offset());
    }
    case Field::Hour: return 24;
    case Field::Minute: return 60 / m_minuteInterval;
    }
    return 0;
}

std::string DatePicker::titleForRow(PickerView&, int row, int component)
{
    if (component < 0 || component >= int(m_fields.size()) || row < 0)
        return {};
    const Field field = m_fields[size_t(component)];
    const int value = valueForRow(field, row);
    // The longest int takes 11 characters, the sign after it three bytes and the end one: 15 in
    // all.
    char text[16];
    switch (field) {
    case Field::Year: std::snprintf(text, sizeof text, "%d年", value); break;
    case Field::Month: std::snprintf(text, sizeof text, "%d月", value); break;
    case Field::Day: std::snprintf(text, sizeof text, "%d日", value); break;
    case Field::Hour:
    case Field::Minute: std::snprintf(text, sizeof text, "%02d", value); break;
    }
    return text;
}

double DatePicker::widthForComponent(PickerView&, int component)
{
    if (component < 0 || component >= int(m_fields.size()))
        return -1;
    // Five wheels take 84 + 56 + 56 + 50 + 50 = 296 of the default width of 320; the three date
    // wheels take 290.
    const bool both = m_mode == DatePickerMode::DateAndTime;
    switch (m_fields[size_t(component)]) {
    case Field::Year: return both ? 84 : 110;
    case Field::Month:
    case Field::Day: return both ? 56 : 90;
    case Field::Hour:
    case Field::Minute: return both ? 50 : 100;
    }
    return -1;
}

void DatePicker::didSelectRow(PickerView&, int row, int component)
{
    if (component < 0 || component >= int(m_fields.size()))
        return;
    // Starts from the full date, so the fields of the other wheels, and those not shown, carry
    // over.
    fnd::DateComponents c = fnd::Dates::components(m_date, offset());
    const int value = valueForRow(m_fields[size_t(component)], row);
    switch (m_fields[size_t(component)]) {
    case Field::Year: c.year = value; break;
    case Field::Month: c.month = value; break;
    case Field::Day: c.day = value; break;
    case Field::Hour: c.hour = value; break;
    case Field::Minute: c.minute = value; break;
    }
    // 31 March turned to February lands on the month's last day.
    c.day = std::min(c.day, daysInMonth(c.year, c.month, offset()));
    const double date = clamp(fnd::Dates::fromComponents(c, offset()));
    // A turn past a limit that clamps back to the old date sends nothing, yet showDate still rolls
    // the wheel back.
    const bool changed = date != m_date;
    m_date = date;
    showDate();
    // Sent last: handlers read the new date, and one of them may destroy the picker.
    if (changed)
        sendActionsForControlEvents(ControlEventValueChanged);
}

void DatePicker::layoutSubviews()
{
    m_picker->setFrame(bounds());
}

} // namespace ui
