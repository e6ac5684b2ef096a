#pragma once

#include "UI/TableViewCell.h"

#include <string>

namespace ui {
class ImageView;
class Label;
}

// The tall row of the illustrated market menus: a picture, up to four lines of description
// and a number badge over a shaded background.
class ImageLabelCell : public ui::TableViewCell {
public:
    static constexpr int kDescriptionLines = 4;

    explicit ImageLabelCell(std::string reuseIdentifier);

    void setImageVLogo(const std::string& imageName);
    // Sets the description and pads it to the top.
    void setLabelText(const std::string& text);
    void setLabelNumber(const std::string& text);
    // 0 = top, the only alignment the menus use.
    void setVerticalAlignment(int alignment);

    ui::Label* labelText() const { return mLabelText; }
    ui::Label* labelNumber() const { return mLabelNumber; }
    ui::ImageView* imageVLogo() const { return mImageVLogo; }

private:
    ui::Label* mLabelText { nullptr };  // all owned by the content view
    ui::Label* mLabelNumber { nullptr };
    ui::ImageView* mImageVLogo { nullptr };
    ui::ImageView* mImageVBackground { nullptr };
    ui::ImageView* mImageVNumber { nullptr };
};
