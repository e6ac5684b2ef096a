#include "Trade/View/WTPlaceholderController.h"

#include "Market/CustomClasses/PlaceholderViewController.h"
#include "Market/CustomClasses/TitleViewController.h"
#include "UI/NavigationItem.h"

namespace {

ui::ViewPtr placeholderView(int screenId, const std::string& className)
{
    return PlaceholderViewController::noteView("交易屏幕 " + std::to_string(screenId), className);
}

// Follows no trade base: no visibility flag, no resign-active rule.
class PlainPlaceholder : public ui::ViewController, public WTScreenSetters {
public:
    // The setters inherited from WTScreenSetters stay empty here, so this screen accepts any
    // preset and forgets it.
    PlainPlaceholder(int screenId, std::string className) : m_screenId(screenId), m_className(std::move(className)) {}

protected:
    void loadView() override
    {
        setView(placeholderView(m_screenId, m_className));
        navigationItem().setTitle(std::to_string(m_screenId) + " " + m_className);
    }

private:
    int m_screenId;
    std::string m_className;
};

} // namespace

WTPlaceholderController::WTPlaceholderController(int screenId, std::string className)
    : m_screenId(screenId)
    , m_className(std::move(className))
{
}

std::string WTPlaceholderController::titleText() const
{
    return std::to_string(m_screenId) + " " + m_className;
}

void WTPlaceholderController::loadView()
{
    setView(placeholderView(m_screenId, m_className));
    // Unlike the plain variant, the title goes through titleC, whose view is handed to the
    // navigation item before the text is set.
    navigationItem().setTitleView(titleC->takeView());
    titleC->setTitleText(titleText());
}

void WTPlaceholderController::viewWillAppear(bool animated)
{
    // The base runs first in all four appearance methods, so an event is noted only after the base
    // has done its part.
    WTViewBaseController::viewWillAppear(animated);
    m_events.push_back("willAppear");
}

void WTPlaceholderController::viewDidAppear(bool animated)
{
    WTViewBaseController::viewDidAppear(animated);
    m_events.push_back("didAppear");
}

void WTPlaceholderController::viewWillDisappear(bool animated)
{
    WTViewBaseController::viewWillDisappear(animated);
    m_events.push_back("willDisappear");
}

void WTPlaceholderController::viewDidDisappear(bool animated)
{
    WTViewBaseController::viewDidDisappear(animated);
    m_events.push_back("didDisappear");
}

std::unique_ptr<ui::ViewController> WTPlaceholderController::makePlain(int screenId, std::string className)
{
    // The class is local to this source, so callers get it as a plain ui::ViewController and reach
    // its setters by a cast to WTScreenSetters.
    return std::make_unique<PlainPlaceholder>(screenId, std::move(className));
}
