#include "Trade/View/WTPlaceholderController.h"

#include "Market/CustomClasses/TitleViewController.h"
#include "UI/Label.h"
#include "UI/NavigationItem.h"
#include "UI/Screen.h"
#include "Util/ColorConstant.h"

namespace {

constexpr double kNoteHeight = 24;

ui::ViewPtr placeholderView(int screenId, const std::string& className)
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto content = std::make_unique<ui::View>(
        gfx::Rect { 0, 0, frame.width(), frame.height() - ui::Screen::kNavigationBarHeight });
    content->setBackgroundColor(gfx::Color::black());
    const gfx::Color* text = ColorConstant::Instance().getColorWith("clrListTitleText");
    const double middle = content->bounds().midY();
    const std::string lines[] = { "交易屏幕 " + std::to_string(screenId), className };
    for (int i = 0; i < 2; ++i) {
        auto label = std::make_unique<ui::Label>(
            gfx::Rect { 10, middle - kNoteHeight + i * kNoteHeight, frame.width() - 20, kNoteHeight });
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setTextColor(text ? *text : gfx::Color::whiteColor());
        label->setText(lines[i]);
        content->addSubview(std::move(label));
    }
    return content;
}

// Follows no trade base: no visibility flag, no resign-active rule.
class PlainPlaceholder : public ui::ViewController, public WTScreenSetters {
public:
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
    navigationItem().setTitleView(titleC->takeView());
    titleC->setTitleText(titleText());
}

void WTPlaceholderController::viewWillAppear(bool animated)
{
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
    return std::make_unique<PlainPlaceholder>(screenId, std::move(className));
}
