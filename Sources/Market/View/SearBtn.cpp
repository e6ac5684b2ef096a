/*
 * Builds a keypad key as a custom button carrying its identifying values.
 */
#include "Market/View/SearBtn.h"

SearBtn::SearBtn(const gfx::Rect& frame, int index, std::string text, int type)
    : ui::Button(ui::ButtonType::Custom, frame)
    , index(index)
    , btnText(std::move(text))
    , btnType(type)
{
}
