#pragma once

#include "Trade/View/WTScreenSetters.h"
#include "Trade/View/WTViewBaseController.h"

#include <string>
#include <vector>

namespace ui {
class ViewController;
}

// Stands in for a trade screen whose class is not built yet: a black screen titled with its id
// and class. It takes every preset and lists what it was given.
class WTPlaceholderController : public WTViewBaseController, public WTScreenSetters {
public:
    WTPlaceholderController(int screenId, std::string className);

    int screenId() const { return m_screenId; }
    const std::string& className() const { return m_className; }
    // "44 InitVerifed"
    std::string titleText() const;
    // The presets in the order given, as "setCode 600000".
    const std::vector<std::string>& presets() const { return m_presets; }
    void clearPresets() { m_presets.clear(); }
    // Its appearance events since the last clear ("willAppear" ...), for what a stack change told it.
    const std::vector<std::string>& appearanceEvents() const { return m_events; }
    void clearAppearanceEvents() { m_events.clear(); }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void setCode(const std::string& code) override { note("setCode", code); }
    void setListType(int type) override { note("setListType", std::to_string(type)); }
    void setGpcode(const std::string& code) override { note("setGpcode", code); }
    void setGpcodeType(const std::string& type) override { note("setGpcodeType", type); }
    void setSeatCode(const std::string& code) override { note("setSeatCode", code); }
    void setPromiseCode(const std::string& code) override { note("setPromiseCode", code); }
    void setSecuritiesCode(const std::string& code) override { note("setSecuritiesCode", code); }
    void setType(const std::string& type) override { note("setType", type); }
    void setType2(const std::string& type) override { note("setType2", type); }

    // The placeholder of a screen built on neither trade base (65, 78, 79).
    static std::unique_ptr<ui::ViewController> makePlain(int screenId, std::string className);

protected:
    void loadView() override;

private:
    void note(const char* setter, const std::string& value) { m_presets.push_back(std::string(setter) + " " + value); }

    int m_screenId;
    std::string m_className;
    std::vector<std::string> m_presets;
    std::vector<std::string> m_events;
};
