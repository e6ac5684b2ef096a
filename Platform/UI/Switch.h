#pragma once

#include "UI/Control.h"

namespace ui {

// An on/off switch: a user's tap flips it and sends value-changed; setOn from code is silent.
class Switch : public Control {
public:
    static constexpr double kWidth = 94;
    static constexpr double kHeight = 27;

    explicit Switch(const Rect& frame = {});

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);

    Size sizeThatFits(Size size) const override { (void)size; return { kWidth, kHeight }; }
    void touchesEnded(const Touches& touches, const Event& event) override;

protected:
    void drawRect(const Rect& rect) override;

private:
    bool m_on { false };
};

} // namespace ui
