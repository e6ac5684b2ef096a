/*
 * Lays out a row's two labels from the frames its screen asked for. The setters remember each
 * wanted frame and request a layout, and layoutSubviews then trims the widths to the room the
 * content view has at that moment. The other setters pass straight through to the labels.
 */
#include "Market/CustomClasses/customerLabelCell.h"

#include "UI/Label.h"

#include <algorithm>
#include <utility>

namespace {
ui::Label* addLabel(ui::View* content)
{
    // Starts with an empty frame, so a label shows nothing until the screen has placed it.
    auto label = std::make_unique<ui::Label>(gfx::Rect {});
    label->setFont(gfx::Font::boldSystemFont(16));
    label->setBackgroundColor(gfx::Color::clear());
    label->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    return content->addSubview(std::move(label));
}
} // namespace

customerLabelCell::customerLabelCell(const gfx::Rect& frame, std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setFrame(frame);
    mLeftLabel = addLabel(contentView());
    mRigthLabel = addLabel(contentView());
}

void customerLabelCell::setLeftLabelFont(const gfx::Font& font) { mLeftLabel->setFont(font); }
void customerLabelCell::setRightLabelFont(const gfx::Font& font) { mRigthLabel->setFont(font); }
void customerLabelCell::setLeftLabelText(const std::string& text) { mLeftLabel->setText(text); }
void customerLabelCell::setRightLabelText(const std::string& text) { mRigthLabel->setText(text); }
void customerLabelCell::setLeftLabelFrame(const gfx::Rect& rect)
{
    // The wanted frame is stored apart from the label's own, which layout may narrow; a trimmed
    // label can so regain its full width when the content widens again.
    m_leftFrame = rect;
    mLeftLabel->setFrame(rect);
    setNeedsLayout();
}

void customerLabelCell::setRightLabelFrame(const gfx::Rect& rect)
{
    m_rightFrame = rect;
    mRigthLabel->setFrame(rect);
    setNeedsLayout();
}

void customerLabelCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double edge = contentView()->bounds().width() - kTextInset;
    for (auto [label, wanted] : { std::pair { mLeftLabel, m_leftFrame }, std::pair { mRigthLabel, m_rightFrame } }) {
        // A label at x = 200, 120 wide, gets 110 in a content 320 wide (edge 310) and 70 when that
        // narrows to 280. One that starts beyond the edge gets 0 instead of a negative width.
        const double width = std::max(0.0, std::min(wanted.width(), edge - wanted.x()));
        label->setFrame({ wanted.x(), wanted.y(), width, wanted.height() });
    }
}

void customerLabelCell::setLeftTextColor(gfx::Color color) { mLeftLabel->setTextColor(color); }
void customerLabelCell::setRightTextColor(gfx::Color color) { mRigthLabel->setTextColor(color); }
void customerLabelCell::setLeftTextAlignment(gfx::TextAlignment alignment) { mLeftLabel->setTextAlignment(alignment); }
void customerLabelCell::setRightTextAlignment(gfx::TextAlignment alignment) { mRigthLabel->setTextAlignment(alignment); }
