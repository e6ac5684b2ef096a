/*
 * Declares a control that holds its segments by value and refers to them by index, with kNoSegment
 * for none. Indices shift when segments are inserted or removed, so one kept across such a call
 * may mean another segment. Selections made by touch and by code share m_selected, while m_pressed
 * only follows the finger.
 */
#pragma once

#include "Graphics/Image.h"
#include "UI/Control.h"

#include <string>
#include <vector>

namespace ui {

// Drawing knows two looks: Bar and Bezeled share one, Plain and Bordered the other.
enum class SegmentedControlStyle { Plain, Bordered, Bar, Bezeled };

// Side-by-side segments with a title or an image; one is selected (or none, -1). A user's tap
// on another segment (any segment when momentary) sends value-changed; code never does.
class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(const std::vector<std::string>& titles = {});

    int numberOfSegments() const { return int(m_segments.size()); }
    // The index is clamped to the ends; animated has no effect, here or in the calls below that
    // take it.
    void insertSegmentWithTitle(const std::string& title, int index, bool animated = false);
    void insertSegmentWithImage(const gfx::Image& image, int index, bool animated = false);
    void removeSegmentAtIndex(int index, bool animated = false);
    void removeAllSegments();
    std::string titleForSegmentAtIndex(int index) const;
    void setTitleForSegmentAtIndex(const std::string& title, int index);
    gfx::Image imageForSegmentAtIndex(int index) const;
    void setImageForSegmentAtIndex(const gfx::Image& image, int index);
    void setEnabledForSegmentAtIndex(bool enabled, int index);
    void setWidthForSegmentAtIndex(double width, int index);

    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return m_momentary; }
    // When on, a tapped segment stays selected only while the value-changed action runs.
    void setMomentary(bool momentary) { m_momentary = momentary; }
    SegmentedControlStyle segmentedControlStyle() const { return m_style; }
    void setSegmentedControlStyle(SegmentedControlStyle style);
    Color tintColor() const { return m_tint; }
    void setTintColor(Color tint);

    Rect rectForSegment(int index) const;

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    void drawRect(const Rect& rect) override;

private:
    struct Segment {
        std::string title;
        // When not null, drawn instead of the title.
        gfx::Image image;
        bool enabled { true };
        // 0: an equal share of what the fixed widths leave.
        double width { 0 };
    };
    int segmentAt(Point point) const;

    std::vector<Segment> m_segments;
    int m_selected { kNoSegment };
    int m_pressed { kNoSegment };
    bool m_momentary { false };
    SegmentedControlStyle m_style { SegmentedControlStyle::Plain };
    // Clear stands for the style's default tint.
    Color m_tint { Color::clear() };
};

} // namespace ui
