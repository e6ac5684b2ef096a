/*
 * Lays out and drives the strip shown while a list is pulled past an edge. The setters only store
 * numbers or pass styles on to the subviews; resizeContentsView turns the stored sizes into
 * frames. The refresh methods swap the arrow for the spinner and back, each in two forms that
 * differ in which line carries which text. The arrow methods turn the arrow and, if asked, change
 * the instruction above the range.
 */
#include "Market/CustomClasses/ListViewAnimation.h"

#include "Graphics/Image.h"
#include "UI/ActivityIndicatorView.h"
#include "UI/ImageView.h"
#include "UI/Label.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr const char* kRelease = "松开立即刷新数据...";
constexpr const char* kPullDown = "下拉可翻到上一页...";
constexpr const char* kPullUp = "上拉可翻到下一页...";

const char* instruction(bool isTop) { return isTop ? kPullDown : kPullUp; }

std::unique_ptr<ui::Label> clearLabel()
{
    auto label = std::make_unique<ui::Label>();
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

} // namespace

ListViewAnimation::ListViewAnimation(const gfx::Rect& frame)
    : ui::View(frame)
    , rtScroll(frame)
{
    m_topLabTxt = addSubview(clearLabel());
    m_bottomLabTxt = addSubview(clearLabel());
    auto arrow = std::make_unique<ui::ImageView>();
    arrow->setBackgroundColor(gfx::Color::clear());
    m_arrowImag = addSubview(std::move(arrow));
    auto spinner = std::make_unique<ui::ActivityIndicatorView>();
    spinner->setBackgroundColor(gfx::Color::clear());
    // Stopping the spinner is enough to hide it, so the endRefreshAction methods have no hiding of
    // their own to do.
    spinner->setHidesWhenStopped(true);
    m_activityV = addSubview(std::move(spinner));

    // Uses the header's default sizes, as no setter can have run yet; other sizes need a later
    // resizeContentsView.
    layoutTexts();
    const double x0 = std::floor(rtScroll.width() * 0.3);
    m_activityV->setFrame({ x0 - 0.7 * arrowWidth, animationHeight * 0.6 - activHeight, double(activHeight),
                            double(activHeight) });
}

void ListViewAnimation::layoutTexts()
{
    // rtScroll is the frame given to the constructor. At a width of 320, x0 is 96 and the default
    // arrow spans 71 to 96, just left of the texts.
    const double w = rtScroll.width();
    const double x0 = std::floor(w * 0.3);
    m_topLabTxt->setFrame({ x0, 0, w, animationHeight * 0.6 });
    // The two lines overlap by design of the fractions: at height 49 the top one covers 0 to 29.4
    // and the bottom one 19.6 to 39.2.
    m_bottomLabTxt->setFrame({ x0, animationHeight * 0.4, w, animationHeight * 0.4 });
    // The frame of a turned arrow is its rotated box: place it unturned and turn it back.
    const gfx::Transform turn = m_arrowImag->transform();
    m_arrowImag->setTransform(gfx::Transform::identity());
    m_arrowImag->setFrame({ x0 - arrowWidth, 0, double(arrowWidth), double(arrowHeight) });
    m_arrowImag->setTransform(turn);
}

void ListViewAnimation::resizeContentsView()
{
    layoutTexts();
    const double x0 = std::floor(rtScroll.width() * 0.3);
    // Placed lower and further left than in the constructor: with the default sizes and width 320
    // it moves from (78.5, 13.4) to (71, 21.4).
    m_activityV->setFrame({ x0 - arrowWidth, animationHeight * 0.6 - activHeight * 0.5, double(activHeight),
                            double(activHeight) });
}

void ListViewAnimation::setArrowImage(const gfx::Image& image) { m_arrowImag->setImage(image); }
void ListViewAnimation::setTopLabelTxt(const std::string& text) { m_topLabTxt->setText(text); }
void ListViewAnimation::setBottomLabelText(const std::string& text) { m_bottomLabTxt->setText(text); }
void ListViewAnimation::setTopLabeltextAligment(gfx::TextAlignment alignment) { m_topLabTxt->setTextAlignment(alignment); }
void ListViewAnimation::setBottomLabeltextAligment(gfx::TextAlignment alignment) { m_bottomLabTxt->setTextAlignment(alignment); }
void ListViewAnimation::setTopLabelTextColor(gfx::Color color) { m_topLabTxt->setTextColor(color); }
void ListViewAnimation::setBottomLabelTextColor(gfx::Color color) { m_bottomLabTxt->setTextColor(color); }
void ListViewAnimation::setTopLabelTextFont(const gfx::Font& font) { m_topLabTxt->setFont(font); }
void ListViewAnimation::setBottomLabelTextFont(const gfx::Font& font) { m_bottomLabTxt->setFont(font); }

std::string ListViewAnimation::rangeText() const
{
    char text[96];
    // startPos counts from zero and endPos is the last row's number as shown: 0, 20 and 100 give
    // "查看 1~20条(共 100条)". A text longer than the buffer would be cut, not overrun it.
    std::snprintf(text, sizeof text, "查看 %d~%d条(共 %d条)", startPos + 1, endPos, totalCount);
    return text;
}

void ListViewAnimation::startRefreshAction()
{
    m_activityV->startAnimating();
    m_arrowImag->setHidden(true);
    m_topLabTxt->setText(kLoadingText);
    m_bottomLabTxt->setText(rangeText());
}

void ListViewAnimation::startRefreshAction(bool, int)
{
    m_activityV->startAnimating();
    m_arrowImag->setHidden(true);
    m_topLabTxt->setText({});
    m_bottomLabTxt->setText(kLoadingText);
}

void ListViewAnimation::endRefreshAction(bool isTop)
{
    m_activityV->stopAnimating();
    // Only visibility is restored; an arrow that was turned over stays so until resetArrowAnimate.
    m_arrowImag->setHidden(false);
    m_topLabTxt->setText(instruction(isTop));
    m_bottomLabTxt->setText(rangeText());
}

void ListViewAnimation::endRefreshAction(bool isTop, int count)
{
    m_activityV->stopAnimating();
    m_arrowImag->setHidden(false);
    m_topLabTxt->setText({});
    char text[96];
    // Both formats take the same string and number, so one argument list serves either; false and
    // 20 give "上拉查看后20条数据".
    std::snprintf(text, sizeof text, isTop ? "下拉查看%s%d条数据" : "上拉查看%s%d条数据", isTop ? "前" : "后", count);
    m_bottomLabTxt->setText(text);
}

// Every scroll of a pulled list asks again: an arrow already there is left alone.
void ListViewAnimation::turnArrow(double radians)
{
    const gfx::Transform target = radians == 0 ? gfx::Transform::identity() : gfx::Transform::rotation(radians);
    if (m_arrowImag->transform() == target)
        return;
    // The transform has to be set between begin and commit for these settings to apply to it.
    ui::View::beginAnimations("animationID");
    ui::View::setAnimationDuration(0.3);
    ui::View::setAnimationCurve(ui::AnimationCurve::EaseInOut);
    ui::View::setAnimationRepeatAutoreverses(false);
    m_arrowImag->setTransform(target);
    ui::View::commitAnimations();
}

void ListViewAnimation::changArrowAnimate(bool, bool changeText)
{
    // Half a turn, always built from the same constant, so that repeated calls match the transform
    // already set.
    turnArrow(std::numbers::pi);
    if (changeText)
        m_topLabTxt->setText(kRelease);
}

void ListViewAnimation::resetArrowAnimate(bool isTop, bool changeText)
{
    turnArrow(0);
    // isTop matters only here: without changeText the arrow turns back and the caller's text
    // stays.
    if (changeText)
        m_topLabTxt->setText(instruction(isTop));
}
