/*
 * Builds two labels with clear backgrounds inside the cell's content view, then forwards each
 * setter to one of them. The constructor fixes only background and font, so the labels start with
 * an empty frame and rely on the owning table for position, text, colour and alignment.
 */
#include "Market/CustomClasses/hasDetailLabelCell.h"

#include "UI/Label.h"

hasDetailLabelCell::hasDetailLabelCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    auto subject = std::make_unique<ui::Label>(gfx::Rect {});
    subject->setBackgroundColor(gfx::Color::clear());
    subject->setFont(gfx::Font::boldSystemFont(19));
    // The content view takes ownership here, and the raw pointer that comes back is kept only to
    // reach the label later. The setters use it without a null check, so both labels must be added
    // before the constructor ends.
    mLabelText = contentView()->addSubview(std::move(subject));

    auto detail = std::make_unique<ui::Label>(gfx::Rect {});
    detail->setBackgroundColor(gfx::Color::clear());
    detail->setFont(gfx::Font::systemFont(14));
    mDetailText = contentView()->addSubview(std::move(detail));
}

void hasDetailLabelCell::setSubjectLabelFrame(const gfx::Rect& rect) { mLabelText->setFrame(rect); }
void hasDetailLabelCell::setDetailLabelFrame(const gfx::Rect& rect) { mDetailText->setFrame(rect); }
void hasDetailLabelCell::setSubjectText(const std::string& text) { mLabelText->setText(text); }
void hasDetailLabelCell::setDetailText(const std::string& text) { mDetailText->setText(text); }
void hasDetailLabelCell::setSubjectInfoFont(const gfx::Font& font) { mLabelText->setFont(font); }
void hasDetailLabelCell::setDetailInfoFont(const gfx::Font& font) { mDetailText->setFont(font); }
void hasDetailLabelCell::setSubjectTextColor(gfx::Color color) { mLabelText->setTextColor(color); }
void hasDetailLabelCell::setDetailTextColor(gfx::Color color) { mDetailText->setTextColor(color); }
void hasDetailLabelCell::setSubjectTextAlignment(gfx::TextAlignment alignment) { mLabelText->setTextAlignment(alignment); }
void hasDetailLabelCell::setDetailTextAlignment(gfx::TextAlignment alignment) { mDetailText->setTextAlignment(alignment); }
