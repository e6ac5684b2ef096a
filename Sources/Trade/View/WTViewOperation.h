#pragma once

class WTViewBase;

// The owner of a trade list view (normally its screen), told of taps on its rows.
class WTViewOperation {
public:
    virtual ~WTViewOperation() = default;
    virtual void onClicked(WTViewBase* view, void* userdata) { (void)view, (void)userdata; }
    virtual void onDoubleClicked(WTViewBase* view, void* userdata) { (void)view, (void)userdata; }
};
