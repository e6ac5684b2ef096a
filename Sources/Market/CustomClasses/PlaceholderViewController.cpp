/*
 * Builds a black screen with two centred note lines and titles it with the screen's id and class
 * name. loadSelfView takes its content from noteView, which is static so that others can use it
 * alone, and placeNote later moves the same labels out of the way.
 */
#include "Market/CustomClasses/PlaceholderViewController.h"

#include "Market/CustomClasses/TitleViewController.h"
#include "UI/Label.h"
#include "UI/Screen.h"
#include "Util/ColorConstant.h"

namespace {
constexpr double kNoteHeight = 24;
constexpr double kSmallNoteHeight = 20;
constexpr double kSmallNoteFont = 11;
}

PlaceholderViewController::PlaceholderViewController(int screenId, std::string className)
    : m_screenId(screenId)
    , m_className(std::move(className))
{
}

std::string PlaceholderViewController::titleText() const
{
    return std::to_string(m_screenId) + " " + m_className;
}

std::unique_ptr<ui::View> PlaceholderViewController::noteView(const std::string& first, const std::string& second)
{
    const gfx::Rect frame = ui::Screen::applicationFrame();
    auto content = std::make_unique<ui::View>(
        gfx::Rect { 0, 0, frame.width(), frame.height() - ui::Screen::kNavigationBarHeight });
    content->setBackgroundColor(gfx::Color::black());

    const gfx::Color* text = ColorConstant::Instance().getColorWith("clrListTitleText");
    const double middle = content->bounds().midY();
    const std::string lines[] = { first, second };
    for (int i = 0; i < 2; ++i) {
        // The two lines meet at the middle: with middle = 200 the first covers 176 to 200 and the
        // second 200 to 224.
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

void PlaceholderViewController::loadSelfView()
{
    std::unique_ptr<ui::View> content = noteView("屏幕 " + std::to_string(m_screenId), m_className);
    // The pointer is taken before setView receives the ownership, because addToolbar2 still needs
    // the view afterwards.
    ui::View* area = content.get();
    setView(std::move(content));
    titleC->setTitleText(titleText());
    showNavRightBtn();
    addToolbar2(area);
}

void PlaceholderViewController::placeNote(double x, double y, double width)
{
    // Each label found directly under the view is treated as a line of the note and moves y down
    // by 20, so a label added by a subclass before this call would be stacked with them.
    for (ui::View* note : view()->subviews())
        if (auto* label = dynamic_cast<ui::Label*>(note)) {
            label->setFont(gfx::Font::systemFont(kSmallNoteFont));
            label->setFrame({ x, y, width, kSmallNoteHeight });
            y += kSmallNoteHeight;
        }
}
