#pragma once

// The setters through which the screen registry hands a typed screen its user value before
// showing it (list and menu type, query mode, K-line period, pool, settings page). A screen
// overrides the ones it takes; the rest ignore the value.
class ScreenSetters {
public:
    virtual ~ScreenSetters() = default;
    virtual void setListType(int value) { (void)value; }
    virtual void setMenuType(int value) { (void)value; }
    virtual void setQueryType(int value) { (void)value; }
    virtual void setKlineType(int value) { (void)value; }
    virtual void setPoolType(int value) { (void)value; }
    virtual void setSettingType(int value) { (void)value; }
    virtual void setNType(int value) { (void)value; }
};
