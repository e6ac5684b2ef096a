/*
 * Builds a table row once from fixed frames, back to front, and fills it later through its
 * setters. The constructor hands each part to the content view and keeps the plain pointer that
 * addSubview returns. Setting the description also measures it, resizes its label and pads it with
 * newlines; the picture and number setters change only content.
 */
#include "Market/CustomClasses/ImageLabelCell.h"

#include "Graphics/Image.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "Util/Util.h"

#include <cmath>

namespace {

constexpr int kTextSize = 14;
constexpr double kFitWidth = 190;
constexpr double kFitHeight = 86;

std::unique_ptr<ui::ImageView> part(const gfx::Rect& frame, const char* image, double alpha)
{
    auto view = std::make_unique<ui::ImageView>(frame);
    if (image)
        view->setImage(gfx::Image::named(image));
    view->setBackgroundColor(gfx::Color::clear());
    view->setAlpha(alpha);
    return view;
}

// The height of the lines that fit a box of the given height, as the phone measures a text
// constrained to a size: wrapped at words, whole lines only.
double fittedHeight(const std::string& text, const gfx::Font& font)
{
    gfx::Size size = font.sizeOf(text, kFitWidth, gfx::LineBreakMode::WordWrap);
    if (size.height <= kFitHeight)
        return size.height;
    // With a line height of 17, floor(86 / 17) = 5 whole lines fit and the result is 85.
    return std::ceil(std::floor(kFitHeight / font.lineHeight()) * font.lineHeight());
}

} // namespace

ImageLabelCell::ImageLabelCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    const gfx::Font font = Util::GetSysFont2(kTextSize);
    ui::View* content = contentView();
    mImageVBackground = content->addSubview(part({ 0, 0, 315, 86 }, "UP-86.png", 0.75));
    // Starts without a picture: part skips setImage on null, and setImageVLogo supplies one.
    mImageVLogo = content->addSubview(part({ 5, 5, 66, 75 }, nullptr, 0.95));

    auto text = std::make_unique<ui::Label>(gfx::Rect { 75, 0, 195, 86 });
    text->setBackgroundColor(gfx::Color::clear());
    text->setLineBreakMode(gfx::LineBreakMode::Clip);
    text->setFont(font);
    text->setTextAlignment(gfx::TextAlignment::Left);
    text->setTextColor(gfx::Color::whiteColor());
    text->setNumberOfLines(kDescriptionLines);
    text->setAlpha(0.8);
    mLabelText = content->addSubview(std::move(text));

    mImageVNumber = content->addSubview(part({ 270, 5, 40, 40 }, "Number.png", 0.8));

    const double t = Util::GetSysFontHeight2(kTextSize);
    auto number = std::make_unique<ui::Label>(gfx::Rect { 282, 18, t, t });
    number->setBackgroundColor(gfx::Color::clear());
    number->setFont(font);
    number->setTextColor(gfx::Color::whiteColor());
    number->setAlpha(0.8);
    mLabelNumber = content->addSubview(std::move(number));
}

void ImageLabelCell::setImageVLogo(const std::string& imageName)
{
    mImageVLogo->setImage(gfx::Image::named(imageName));
}

void ImageLabelCell::setLabelText(const std::string& text)
{
    mLabelText->setText(text);
    // Must follow setText: the padding is worked out from the label's own text, and the fresh text
    // has dropped the newlines added for the last one.
    setVerticalAlignment(0);
}

void ImageLabelCell::setLabelNumber(const std::string& text)
{
    mLabelNumber->setText(text);
}

void ImageLabelCell::setVerticalAlignment(int alignment)
{
    if (alignment != 0)
        return;
    const gfx::Font& font = mLabelText->font();
    const std::string text = mLabelText->text();
    const double fh = fittedHeight(text, font);
    mLabelText->setFrame({ 80, 10, kFitWidth, fh });
    // No width limit here, so a text without line breaks gives the height of one line.
    const double lh = font.sizeOf(text).height;
    if (lh <= 0)
        return;
    // With lh 17 and fh 34, n is (68 - 34) / 17 = 2 and one newline is added; when the text fills
    // four lines or more, none is.
    const int n = static_cast<int>((lh * kDescriptionLines - fh) / lh);
    std::string padded = text;
    for (int i = 0; i < n - 1; ++i)
        padded += '\n';
    mLabelText->setText(padded);
}
