/*
 * Moves the information-mine button to the chart's mark, and builds that button. The maker leaves
 * it hidden, so it stays unseen until place() gets a mark.
 */
#include "Market/ViewController/InfoMineButtonPlace.h"

#include "UI/Button.h"

void InfoMineButtonPlace::place(ui::Button& button, gfx::Point mark, const gfx::Rect& area) const
{
    const std::optional<gfx::Rect> frame = frameFor(mark, area);
    // Hidden and shown follow the optional frame; without a mark the old frame is kept, which does
    // no harm while hidden.
    button.setHidden(!frame);
    if (frame)
        button.setFrame(*frame);
}

std::unique_ptr<ui::Button> makeInfoMineButton(int tag, const void* target, const ui::Control::Action& action)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, { 0, 0, InfoMineButtonPlace::kSize, InfoMineButtonPlace::kSize });
    button->setTag(tag);
    button->setBackgroundColor(gfx::Color::clear());
    button->setTitle("⋇");
    button->setTitleColor(gfx::Color::yellow());
    button->setFont(gfx::Font::boldSystemFont(18));
    button->addTarget(target, action, ui::ControlEventTouchUpInside);
    button->setHidden(true);
    return button;
}
