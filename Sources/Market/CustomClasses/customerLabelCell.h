#pragma once

#include "Graphics/Font.h"
#include "UI/TableViewCell.h"

#include <string>

namespace ui {
class Label;
}

// A table row with a left and a right label that the owning screen places and styles. The
// screen places them by the row's whole width; each is kept within the content's text width
// (the content narrows for the delete control in editing mode), where its text ends with "…".
class customerLabelCell : public ui::TableViewCell {
public:
    static constexpr double kTextInset = 10;  // kept clear at the content's right end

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

protected:
    void layoutSubviews() override;

private:
    gfx::Rect m_leftFrame;  // as the screen placed them
    gfx::Rect m_rightFrame;
    ui::Label* mLeftLabel { nullptr };  // owned by the content view
    ui::Label* mRigthLabel { nullptr };
};
