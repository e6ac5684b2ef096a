#pragma once

#include <functional>
#include <string>

namespace ui {
class Button;
class TableView;
class TextField;
class TextFieldDelegate;
class TableViewDataSource;
class TableViewDelegate;
class View;
}

class PrebuiltRows;
class ViewBaseController;

// The page the phone-binding screens share: a grouped table of prebuilt rows over the whole
// screen, a help line with a telephone button on it, a black bar with the refresh and
// watch-list buttons and the index ticker, and the standard toolbar.
namespace AccountPage {

constexpr int kTelTag = 90;

struct Layout {
    double telY;              // from the bottom of the application frame
    double helpY;
    double barButtonHeight;
    std::string helpNumber;   // named by the help line
};

// Builds the page as owner's view; the table is returned for the rows. The telephone button
// dials the service number; a bar button's tag goes to barAction.
ui::TableView& build(ViewBaseController& owner, ui::TableViewDataSource& source, ui::TableViewDelegate& delegate,
                     const Layout& layout, std::function<void(int tag)> barAction);

// The width of a row's view placed 10 points into its cell: it ends at the cell's edge, a
// grouped table's cells being 20 narrower than the window.
double rowViewWidth();

// Section 0's rows: a bold label and a number-pad field; a rounded button; a hint text.
ui::TextField* addFieldRow(PrebuiltRows& rows, int row, const char* label, double fieldWidth, ui::TextFieldDelegate& delegate);
ui::Button* addButtonRow(PrebuiltRows& rows, int row, const char* title, ViewBaseController& owner, std::function<void()> action);
void addHintRow(PrebuiltRows& rows, int row, const char* text, double rowHeight, double textHeight);

// Tag 1 of the bar: the watch list at the root, its quotes asked for first or after.
void openWatchList(bool askFirst);

} // namespace AccountPage
