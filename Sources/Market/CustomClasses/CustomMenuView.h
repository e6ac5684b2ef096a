#pragma once

#include "Market/CustomClasses/ViewBase.h"

#include <string>
#include <vector>

class CustomMenuOperation;
namespace ui {
class Button;
}

// The drop-down grid menu of a chart or list screen: a translucent panel of equal cells, one
// titled button per cell, made again from the titles at a draw once titles or cells change.
class CustomMenuView : public ViewBase {
public:
    CustomMenuView(const gfx::Rect& frame, ui::ViewController* controller);

    void setRowNum(int n) { m_rowNum = n; }
    void setColNum(int n) { m_colNum = n; }
    void setMenuItemsArray(const std::vector<std::string>& titles) { menuItemsArray = titles; }
    void attach(CustomMenuOperation* receiver) { operation = receiver; }

    // Hands the tapped button to the receiver.
    virtual void menuAcction(ui::Button* button);

    const std::vector<ui::Button*>& buttons() const { return btnItemArray; }

protected:
    void drawRect(const gfx::Rect& rect) override;

private:
    void drawAxis(gfx::Context& context, const gfx::Rect& rect);
    void drawContents(const gfx::Rect& rect);
    // A count below 1 is taken as 1, so no cell size divides by zero.
    int rows() const { return m_rowNum > 0 ? m_rowNum : 1; }
    int cols() const { return m_colNum > 0 ? m_colNum : 1; }

    std::vector<std::string> menuItemsArray;
    std::vector<ui::Button*> btnItemArray;  // owned by the view as its subviews
    int m_rowNum { 1 };
    int m_colNum { 1 };
    CustomMenuOperation* operation { nullptr };
};
