/*
 * Declares a spinner view whose animating flag, phase and timer work together: startAnimating()
 * and stopAnimating() switch it, and drawRect() shades the wheel from the phase.
 */
#pragma once

#include "Core/Timer.h"
#include "UI/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// The spinning wheel; hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return m_style; }
    void setStyle(ActivityIndicatorStyle style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    int phase() const { return m_phase; }

protected:
    void drawRect(const Rect& rect) override;

private:
    ActivityIndicatorStyle m_style;
    bool m_animating { false };
    bool m_hidesWhenStopped { true };
    // Index of the brightest spoke, 0 to 11. It is kept across a stop, so a restart goes on from
    // there.
    int m_phase { 0 };
    base::TimerHandle m_timer;
};

} // namespace ui
