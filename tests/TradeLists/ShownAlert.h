#pragma once

#include "Hosts/HeadlessHost.h"

#include <string>

// The one alert on show as "title / message"; how many there are when that is not one.
inline std::string shownAlert(ui::HeadlessHost& host)
{
    const auto alerts = host.alerts();
    if (alerts.size() != 1)
        return std::to_string(alerts.size()) + " alerts";
    return alerts[0].title + " / " + alerts[0].message;
}
