#pragma once

#include "Graphics/Font.h"
#include "UI/TableViewCell.h"

#include <string>

namespace ui {
class Label;
}

// A table row with a subject and a detail label that the owning table places and styles.
// The labels keep the look of the row they showed last until the table sets it again.
class hasDetailLabelCell : public ui::TableViewCell {
public:
    explicit hasDetailLabelCell(std::string reuseIdentifier);

    void setSubjectLabelFrame(const gfx::Rect& rect);
    void setDetailLabelFrame(const gfx::Rect& rect);
    void setSubjectText(const std::string& text);
    void setDetailText(const std::string& text);
    void setSubjectInfoFont(const gfx::Font& font);
    void setDetailInfoFont(const gfx::Font& font);
    void setSubjectTextColor(gfx::Color color);
    void setDetailTextColor(gfx::Color color);
    void setSubjectTextAlignment(gfx::TextAlignment alignment);
    void setDetailTextAlignment(gfx::TextAlignment alignment);

    ui::Label* subjectLabel() const { return mLabelText; }
    ui::Label* detailLabel() const { return mDetailText; }

private:
    ui::Label* mLabelText { nullptr };   // owned by the content view
    ui::Label* mDetailText { nullptr };
};
