#pragma once

#include "Graphics/Geometry.h"
#include "UI/TableViewCell.h"

#include <optional>
#include <string>

namespace ui {
class ImageView;
}

// A table row with a check image near its right end that remembers where the last touch on it
// began, so its list can tell a tap on the image's side from a tap elsewhere.
class customImageCell : public ui::TableViewCell {
public:
    static constexpr double kImageSize = 26;
    static constexpr double kImageFromRight = 43;

    explicit customImageCell(std::string reuseIdentifier);

    void setCustomImageCellImage(const std::string& name);
    // A fixed place for the image; until one is given it sits kImageFromRight left of the
    // content's right edge, centred.
    void setCustomImageCellFrame(const gfx::Rect& rect);
    void setCustomImageCellAlpha(double alpha);
    gfx::Point getTouchPoint() const { return touchPt; }

    ui::ImageView* checkImageView() const { return m_imageView; }
    const std::string& imageName() const { return m_imageName; }

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

protected:
    void layoutSubviews() override;

private:
    ui::ImageView* m_imageView { nullptr };  // the cell's own, on the cell itself
    std::string m_imageName;
    std::optional<gfx::Rect> m_imageFrame;
    gfx::Point touchPt;
};
