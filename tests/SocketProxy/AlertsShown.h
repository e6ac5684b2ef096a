/*
 * Stands in for the network alert in tests by recording messages instead of displaying them;
 * dismissing hides the alert but keeps the recorded messages.
 */
#pragma once

#include "Market/DataProvider/NetworkAlert.h"

#include <functional>
#include <string>
#include <vector>

namespace proxy_test {

// The alerts the engine shows, in order.
class AlertsShown : public NetworkAlert {
public:
    void show(const std::string&, const std::string& message) override
    {
        messages.push_back(message);
        visible = true;
        // Runs last, so the callback already sees the new message and visibility; calling an empty
        // std::function would throw.
        if (shown)
            shown();
    }
    void dismiss() override { visible = false; }
    bool isVisible() const override { return visible; }

    std::vector<std::string> messages;
    bool visible { false };
    std::function<void()> shown;
};

} // namespace proxy_test
