#pragma once

#include "Graphics/Font.h"
#include "UI/View.h"

#include <string>

namespace gfx {
class Image;
}
namespace ui {
class ActivityIndicatorView;
class ImageView;
class Label;
}

// The strip above or below a list's rows while the user pulls them past an edge: an arrow
// that turns over once the pull is far enough, a spinner while the page loads, an instruction
// line and a range line. Its user decides which texts show when.
class ListViewAnimation : public ui::View {
public:
    static constexpr const char* kLoadingText = "正在下载数据...";
    explicit ListViewAnimation(const gfx::Rect& frame);

    void setArrowImage(const gfx::Image& image);
    void setTopLabelTxt(const std::string& text);
    void setBottomLabelText(const std::string& text);
    void setTopLabeltextAligment(gfx::TextAlignment alignment);
    void setBottomLabeltextAligment(gfx::TextAlignment alignment);
    void setTopLabelTextColor(gfx::Color color);
    void setBottomLabelTextColor(gfx::Color color);
    void setTopLabelTextFont(const gfx::Font& font);
    void setBottomLabelTextFont(const gfx::Font& font);

    // The sizes take effect with the next resizeContentsView.
    void setStartPos(int pos) { startPos = pos; }
    int getStartPos() const { return startPos; }
    void setEndPos(int pos) { endPos = pos; }
    void setTotalCount(int count) { totalCount = count; }
    void setAnimationHeight(int height) { animationHeight = height; }
    void setArrowWidth(int width) { arrowWidth = width; }
    void setArrrowHeight(int height) { arrowHeight = height; }
    void setActiveHeight(int height) { activHeight = height; }
    void resizeContentsView();

    // Spinner with "正在下载数据..." above the range.
    void startRefreshAction();
    // Spinner with "正在下载数据..." alone (the page-count form); the arguments are not used.
    void startRefreshAction(bool flag, int count);
    void endRefreshAction(bool isTop);
    // "下拉查看前20条数据" and the like.
    void endRefreshAction(bool isTop, int count);
    void changArrowAnimate(bool flag, bool changeText);
    void resetArrowAnimate(bool isTop, bool changeText);

    // "查看 %d~%d条(共 %d条)".
    std::string rangeText() const;

    ui::Label* topLabel() const { return m_topLabTxt; }
    ui::Label* bottomLabel() const { return m_bottomLabTxt; }
    ui::ImageView* arrow() const { return m_arrowImag; }
    ui::ActivityIndicatorView* spinner() const { return m_activityV; }

private:
    void layoutTexts();
    void turnArrow(double radians);

    ui::Label* m_topLabTxt { nullptr };  // subviews, owned by the strip
    ui::Label* m_bottomLabTxt { nullptr };
    ui::ImageView* m_arrowImag { nullptr };
    ui::ActivityIndicatorView* m_activityV { nullptr };
    gfx::Rect rtScroll;
    int totalCount { 0 };
    int startPos { 0 };
    int endPos { 0 };
    int animationHeight { 49 };
    int arrowWidth { 25 };
    int arrowHeight { 40 };
    int activHeight { 16 };
};
