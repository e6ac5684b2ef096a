#pragma once

#include "UI/View.h"

#include <string>
#include <vector>

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
    virtual int numberOfRowsInComponent(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView& picker, int row, int component) { (void)picker, (void)row, (void)component; return {}; }
    // Only when the user turns a wheel, never for selectRow from code.
    virtual void didSelectRow(PickerView& picker, int row, int component) { (void)picker, (void)row, (void)component; }
    // Negative: the default.
    virtual double widthForComponent(PickerView& picker, int component) { (void)picker, (void)component; return -1; }
    virtual double rowHeightForComponent(PickerView& picker, int component) { (void)picker, (void)component; return -1; }
};

// Spinning wheels, one per component, each settling with a row in the middle band. A wheel
// turns with a vertical drag, a tap on a row above or below the band, or the mouse wheel.
class PickerView : public View {
public:
    static constexpr double kHeight = 216;
    static constexpr double kRowHeight = 44;

    explicit PickerView(const Rect& frame = { 0, 0, 320, kHeight });

    PickerViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PickerViewDataSource* dataSource);
    PickerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(PickerViewDelegate* delegate);
    bool showsSelectionIndicator() const { return m_showsIndicator; }
    void setShowsSelectionIndicator(bool shows);

    int numberOfComponents() const { return int(m_wheels.size()); }
    int numberOfRowsInComponent(int component) const;
    void reloadAllComponents();
    void reloadComponent(int component);
    // -1 for a wheel without rows.
    int selectedRowInComponent(int component) const;
    // From code: silent.
    void selectRow(int row, int component, bool animated);
    Rect rectForComponent(int component) const;
    double rowHeightForComponent(int component) const;

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;
    bool scrollWheel(Point point, double steps) override;

protected:
    void drawRect(const Rect& rect) override;

private:
    struct Wheel {
        int rows { 0 };
        int selected { -1 };
        double offset { 0 };  // rows from the top, while a finger turns it
        double width { -1 };
        double rowHeight { kRowHeight };
    };
    void ensureLoaded() const;
    void loadComponent(int component);
    int componentAt(Point point) const;
    void userSelect(int component, int row);

    PickerViewDataSource* m_dataSource { nullptr };
    PickerViewDelegate* m_delegate { nullptr };
    bool m_showsIndicator { true };
    mutable bool m_needsReload { true };
    std::vector<Wheel> m_wheels;
    int m_turning { -1 };
    double m_startY { 0 };
    double m_startOffset { 0 };
    bool m_moved { false };
};

} // namespace ui
