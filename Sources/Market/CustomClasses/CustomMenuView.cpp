/*
 * Draws a grid menu and keeps one button per title on top of it. The work hangs on drawRect:
 * setters only store values, and the next draw compares the existing buttons with them, then keeps
 * the buttons or replaces them all. A tap goes from the button through menuAcction to the attached
 * receiver. Cell sizes are computed alike in drawRect, drawAxis and drawContents, and must stay so
 * for lines and buttons to line up.
 */
#include "Market/CustomClasses/CustomMenuView.h"

#include "Graphics/Context.h"
#include "Market/CustomClasses/CustomMenuOperation.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "Util/ColorConstant.h"
#include "Util/Gdip.h"

namespace {
constexpr int kTitleSize = 15;
const gfx::Color kPanel { 0.059, 0.059, 0.059, 0.9 };
const gfx::Color kGrid { 0.204, 0.188, 0.208, 0.8 };
}

CustomMenuView::CustomMenuView(const gfx::Rect& frame, ui::ViewController* controller)
    : ViewBase(frame, controller)
{
    // Buttons are compared with this size at each draw, so a change to it leads to new buttons.
    fontsize = kTitleSize;
    setBackgroundColor(kPanel);
}

void CustomMenuView::menuAcction(ui::Button* button)
{
    // Without a receiver a tap does nothing.
    if (operation)
        operation->menuItemClick(button);
}

void CustomMenuView::drawRect(const gfx::Rect& rect)
{
    gfx::Context* context = gfx::Context::current();
    // The buttons stay while the titles and their cells are the same: drawing the same menu again
    // makes no buttons anew.
    const int rh = static_cast<int>(static_cast<float>(rect.height()) / rows());
    // Sizes are cut to whole units: a width of 320 in 3 columns gives cells of 106, with 2 left
    // over at the right.
    const int cw = static_cast<int>(static_cast<float>(rect.width()) / cols());
    // Without a context this is false, so the old buttons are removed below and none are made
    // until a later draw.
    bool same = context && btnItemArray.size() == menuItemsArray.size();
    for (size_t i = 0; same && i < btnItemArray.size(); ++i) {
        const int index = static_cast<int>(i);
        const ui::Button* button = btnItemArray[i];
        // Must match what drawContents sets, or the buttons would be made anew at every draw. With
        // 3 columns, index 4 belongs in column 1, row 1, both counted from 0.
        same = button->superview() == this && button->title() == menuItemsArray[i]
            && button->titleLabel()->font().pointSize() == fontsize
            && button->frame() == gfx::Rect { double(index % cols() * cw), double(index / cols() * rh), double(cw), double(rh) };
    }
    if (!same) {
        // The array holds plain pointers, so the buttons leave the view before their entries are
        // dropped.
        for (ui::Button* button : btnItemArray)
            button->removeFromSuperview();
        btnItemArray.clear();
    }
    if (!context)
        return;
    drawAxis(*context, rect);
    if (!same)
        drawContents(rect);
}

void CustomMenuView::drawAxis(gfx::Context& context, const gfx::Rect& rect)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    Gdip::drawRect2(&context, rect, &kGrid, 1);
    const int rh = static_cast<int>(static_cast<float>(h) / rows());
    // Starts at 1 because the outer rectangle already draws the edge.
    for (int i = 1; i < rows(); ++i) {
        gfx::Point line[2] { { x, y + rh * i }, { x + w, y + rh * i } };
        Gdip::drawLine(&context, line, 2, &kGrid, 1);
    }
    const int cw = static_cast<int>(static_cast<float>(w) / cols());
    for (int j = 1; j < cols(); ++j) {
        gfx::Point line[2] { { x + cw * j, y }, { x + cw * j, y + h } };
        Gdip::drawLine(&context, line, 2, &kGrid, 1);
    }
}

void CustomMenuView::drawContents(const gfx::Rect& rect)
{
    if (menuItemsArray.empty())
        return;
    const int rh = static_cast<int>(static_cast<float>(rect.height()) / rows());
    const int cw = static_cast<int>(static_cast<float>(rect.width()) / cols());
    const gfx::Font font = gfx::Font::boldSystemFont(fontsize);
    for (size_t i = 0; i < menuItemsArray.size(); ++i) {
        const int index = static_cast<int>(i);
        auto button = ui::Button::create(ui::ButtonType::Custom,
                                         { double(index % cols() * cw), double(index / cols() * rh), double(cw), double(rh) });
        button->setBackgroundColor(gfx::Color::clear());
        button->setTitle(menuItemsArray[i]);
        button->setTitleColor(gfx::Color::whiteColor());
        button->setTitleColor(*ColorConstant::grayColor(), ui::ControlStateHighlighted);
        button->setFont(font);
        button->setTag(index);
        button->addTarget(this, [this](ui::Control& sender) { menuAcction(static_cast<ui::Button*>(&sender)); },
                          ui::ControlEventTouchUpInside);
        // The view takes ownership and the array keeps the pointer, in title order, which the
        // comparison in drawRect relies on.
        btnItemArray.push_back(addSubview(std::move(button)));
    }
}
