#pragma once

#include "Graphics/Font.h"
#include "UI/TableViewCell.h"

#include <string>

namespace ui {
class Label;
}

// A table row with a left and a right label that the owning screen places and styles.
class customerLabelCell : public ui::TableViewCell {
public:
    // initWithFrame:reuseIdentifier:
    customerLabelCell(const gfx::Rect& frame, std::string reuseIdentifier);

    void setLeftLabelFont(const gfx::Font& font);
    void setRightLabelFont(const gfx::Font& font);
    void setLeftLabelText(const std::string& text);
    void setRightLabelText(const std::string& text);
    void setLeftLabelFrame(const gfx::Rect& rect);
    void setRightLabelFrame(const gfx::Rect& rect);
    void setLeftTextColor(gfx::Color color);
    void setRightTextColor(gfx::Color color);
    void setLeftTextAlignment(gfx::TextAlignment alignment);
    void setRightTextAlignment(gfx::TextAlignment alignment);

    ui::Label* leftLabel() const { return mLeftLabel; }
    ui::Label* rightLabel() const { return mRigthLabel; }

private:
    ui::Label* mLeftLabel { nullptr };  // owned by the content view
    ui::Label* mRigthLabel { nullptr };
};
