#include "Trade/View/WTcustomerLabelCell.h"

#include "UI/Label.h"

namespace {
ui::Label* addLabel(ui::View* content)
{
    auto label = std::make_unique<ui::Label>(gfx::Rect {});
    label->setFont(gfx::Font::boldSystemFont(16));
    label->setBackgroundColor(gfx::Color::clear());
    return content->addSubview(std::move(label));
}
} // namespace

WTcustomerLabelCell::WTcustomerLabelCell(const gfx::Rect& frame, std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setFrame(frame);
    mLeftLabel = addLabel(contentView());
    mRigthLabel = addLabel(contentView());
}

void WTcustomerLabelCell::setLeftLabelFont(const gfx::Font& font) { mLeftLabel->setFont(font); }
void WTcustomerLabelCell::setRightLabelFont(const gfx::Font& font) { mRigthLabel->setFont(font); }
void WTcustomerLabelCell::setLeftLabelText(const std::string& text) { mLeftLabel->setText(text); }
void WTcustomerLabelCell::setLeftLabelFrame(const gfx::Rect& rect) { mLeftLabel->setFrame(rect); }
void WTcustomerLabelCell::setRightLabelFrame(const gfx::Rect& rect) { mRigthLabel->setFrame(rect); }
void WTcustomerLabelCell::setLeftTextColor(gfx::Color color) { mLeftLabel->setTextColor(color); }
void WTcustomerLabelCell::setRightTextColor(gfx::Color color) { mRigthLabel->setTextColor(color); }
void WTcustomerLabelCell::setLeftTextAlignment(gfx::TextAlignment alignment) { mLeftLabel->setTextAlignment(alignment); }
void WTcustomerLabelCell::setRightTextAlignment(gfx::TextAlignment alignment) { mRigthLabel->setTextAlignment(alignment); }

void WTcustomerLabelCell::setRightLabelText(const std::string& text)
{
    mRigthLabel->setTextAlignment(gfx::TextAlignment::Right);
    mRigthLabel->setText(text);
}
