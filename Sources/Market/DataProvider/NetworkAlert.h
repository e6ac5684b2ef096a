#pragma once

#include <functional>
#include <string>

// The engine's network alert: one object for the engine's life. Showing it while it is up only
// replaces its texts; a dismissal from code never runs the button handler.
class NetworkAlert {
public:
    virtual ~NetworkAlert() = default;

    virtual void show(const std::string& title, const std::string& message) = 0;
    virtual void dismiss() = 0;
    virtual bool isVisible() const = 0;

    // A user's tap on a button, with the button's index.
    std::function<void(NetworkAlert&, int)> onButton;
};
