/*
 * Keeps one image view on the cell and places it either at a frame set by the caller or at a
 * default spot worked out on each layout.
 */
#include "Market/View/customImageCell.h"

#include "Graphics/Image.h"
#include "UI/ImageView.h"

customImageCell::customImageCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    auto image = std::make_unique<ui::ImageView>(gfx::Image {});
    image->setBackgroundColor(gfx::Color::clear());
    // The cell takes ownership; the member is only a pointer to it.
    m_imageView = addSubview(std::move(image));
}

void customImageCell::setCustomImageCellImage(const std::string& name)
{
    m_imageName = name;
    m_imageView->setImage(gfx::Image::named(name));
}

void customImageCell::setCustomImageCellFrame(const gfx::Rect& rect)
{
    m_imageFrame = rect;
    m_imageView->setFrame(rect);
}

void customImageCell::setCustomImageCellAlpha(double alpha)
{
    m_imageView->setAlpha(alpha);
}

void customImageCell::touchesBegan(const ui::Touches& touches, const ui::Event& event)
{
    // Stored before the base class handles the touch, so whatever that sets off can already read
    // the point.
    if (!touches.empty())
        touchPt = touches.front()->locationInView(this);
    ui::TableViewCell::touchesBegan(touches, event);
}

void customImageCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    if (m_imageFrame) {
        m_imageView->setFrame(*m_imageFrame);
        return;
    }
    const gfx::Rect content = contentView()->frame();
    // Content 320 wide and 44 high puts the image at x = 277, y = 9.
    m_imageView->setFrame({ content.maxX() - kImageFromRight, content.midY() - kImageSize / 2, kImageSize, kImageSize });
    bringSubviewToFront(m_imageView);
}
