/*
 * A view showing a fraction as a horizontal bar, in one of two colour schemes.
 */
#pragma once

#include "UI/View.h"

namespace ui {

enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
public:
    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    ProgressViewStyle style() const { return m_style; }
    void setStyle(ProgressViewStyle style);

protected:
    void drawRect(const Rect& rect) override;

private:
    ProgressViewStyle m_style;
    // Stays within 0 to 1: setProgress clamps, and drawRect scales the width by it unchecked.
    double m_progress { 0 };
};

} // namespace ui
