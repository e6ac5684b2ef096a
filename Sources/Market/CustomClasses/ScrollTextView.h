#pragma once

#include "Core/Timer.h"
#include "Foundation/XmlParser.h"
#include "Market/CustomClasses/ViewBase.h"
#include "UI/Animator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class ImageView;
class Label;
}

// One notice of the notice document: its text and its attributes as written ("t" scroll type,
// "s" speed, "c" colour), a missing attribute left empty.
struct ScrollNotice {
    std::string text;
    std::string type;
    std::string speed;
    std::string color;
};

// The one-line ticker of the broker's short notices: each slides in from the right, from below
// or from above, or fades in, rests, and leaves the same way; the first notice's type and speed
// set the mode of the whole document. The notices come as an XML document broadcast by the
// engine; an empty answer brings the welcome text once.
class ScrollTextView : public ViewBase, public fnd::XmlParserDelegate, public ui::AnimationDelegate {
public:
    // Until a notice names a valid speed the switch interval is this, never 0.
    static constexpr int kDefaultSwitchSpeed = 11;
    static constexpr double kFadeStep = 0.1;

    ScrollTextView(const gfx::Rect& frame, ui::ViewController* controller);
    ~ScrollTextView() override;

    void responseScrollWML(void* data) override;
    void responseNoData() override;
    void setViewUpdate(bool update) { bViewUpdate = update; }
    void reset() override;
    void handleTimer();

    void parseXMLData(const uint8_t* data, size_t length);
    void setDataInfo();
    void setScrollType(const std::string& type);
    void setScrollSpeed(const std::string& speed);
    // RRGGBB in hexadecimal at the alpha fAlphaVal; black (logged) when unreadable.
    gfx::Color getColorByColorVal(const std::string& text) const;
    void showDataInfo();

    void scrollToUpIn();
    void scrollToUpOut();
    void scrollToDownIn();
    void scrollToDownOut();
    void scrollToLeftIn();
    void scrollToLeftOut();
    void dspGradualIn();
    void dspGradualOut();
    void showInfoIn();
    void showInfoOut();
    void setCoverViewAlphaAscending();
    void setCoverViewAlphaDescending();

    const std::vector<ScrollNotice>& notices() const { return scrollInfo; }
    double switchInterval() const;
    static bool noDataPending() { return bnodata; }
    static void setNoDataPending(bool pending) { bnodata = pending; }

    int sel { 0 };
    int nType { 0 };
    int nSwitchSpeed { 0 };
    int nScrollSpeed { 0 };
    float fAlphaVal { 0 };
    bool bViewUpdate { true };
    ui::Label* scrollLabel { nullptr };
    ui::ImageView* imgView { nullptr };
    ui::View* boundsView { nullptr };

protected:
    void drawRect(const gfx::Rect& rect) override;

    void didStartElement(std::string_view name, const fnd::XmlAttributes& attributes) override;
    void didEndElement(std::string_view name) override;
    void foundCharacters(std::string_view text) override;

private:
    void restartTimer();
    // One slide of the label's frame from y (or x) to its end, then the "Out" step after delay.
    void slide(const char* name, double duration, gfx::Rect from, gfx::Rect to);
    void scheduleOut(double delay, void (ScrollTextView::*step)());
    double slideOutDelay(bool left) const;
    void applyAlpha();

    static bool bnodata;  // shared by every ticker: an empty answer came

    base::TimerHandle timer;
    base::TimerHandle timerIn;
    base::TimerHandle timerOut;
    base::TimerHandle m_stepTimer;  // the one-shot that starts an "Out" step
    std::string currentStringValue;
    std::vector<ScrollNotice> scrollInfo;
    ScrollNotice m_pending;  // the notice whose element is open
    bool m_inNotice { false };
    gfx::Color m_shownColor { gfx::Color::whiteColor() };
};
