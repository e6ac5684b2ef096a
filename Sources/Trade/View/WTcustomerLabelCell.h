#pragma once

#include "Market/CustomClasses/customerLabelCell.h"

// The trade forms' two-label row (the date rows of the date-range forms): its right label is
// right-aligned whenever its text is set.
class WTcustomerLabelCell : public customerLabelCell {
public:
    using customerLabelCell::customerLabelCell;

    // Right-aligns the label first, whatever alignment it had.
    void setRightLabelText(const std::string& text);
};
