#pragma once

#include "Market/CustomClasses/ScreenSetters.h"
#include "Market/CustomClasses/ViewBaseController.h"

#include <memory>
#include <string>

namespace ui {
class Label;
class View;
}

// Stands in for a screen whose class is not built yet: a black screen titled with its id and
// class name, the search button and, when the shell provides it, the bottom toolbar. It takes
// every setter and ignores the value.
class PlaceholderViewController : public ViewBaseController, public ScreenSetters {
public:
    PlaceholderViewController(int screenId, std::string className);

    int screenId() const { return m_screenId; }
    const std::string& className() const { return m_className; }
    // "12 MinuteViewController"
    std::string titleText() const;

    void loadSelfView() override;

    // The black content of a placeholder with two centred lines of note (the trade placeholders
    // use it too).
    static std::unique_ptr<ui::View> noteView(const std::string& first, const std::string& second);

protected:
    // The note's lines in small type, one under another from (x, y), out of the way of the views
    // a stand-in shows.
    void placeNote(double x, double y, double width);

private:
    int m_screenId;
    std::string m_className;
};
