/*
 * Turns the right label right-aligned, then hands the text to customerLabelCell.
 */
#include "Trade/View/WTcustomerLabelCell.h"

#include "UI/Label.h"

void WTcustomerLabelCell::setRightLabelText(const std::string& text)
{
    setRightTextAlignment(gfx::TextAlignment::Right);
    customerLabelCell::setRightLabelText(text);
}
