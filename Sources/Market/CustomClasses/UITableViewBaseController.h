#pragma once

#include "Graphics/Color.h"
#include "Graphics/Font.h"
#include "Graphics/Geometry.h"
#include "UI/TableViewController.h"
#include "UI/Weak.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class Button;
}

class TableOperation;
class TitleViewController;

// One entry of a titled list: a screen (shown by its title) or a text. Anything else (none) is
// an entry that has no title.
using TableItem = std::variant<std::monostate, std::string, ui::ViewController*>;

// The base of the small titled lists on the platform table: items with a detail text each, the
// table's look (set before the view is built), "查询" in the bar, a hidden "确定" over the table
// and a model that fills the list, hears its taps and saves its choice.
class UITableViewBaseController : public ui::TableViewController {
public:
    // initWithTitle:
    explicit UITableViewBaseController(std::string title);
    ~UITableViewBaseController() override;

    // None for an index outside the items or an entry without a title.
    std::optional<std::string> getitemTitle(int n) const;
    // The first visible cell showing the text.
    ui::TableViewCell* getCellObj(const std::string& text);
    void addTableItem(TableItem item, std::string detail);
    virtual void removeallitem();
    void flush();
    void attach(TableOperation* model) { operation = model; }

    void setUITableViewStyle(int style) { cur_tableStyle = style; }
    void setUITableViewFrame(const gfx::Rect& rect) { cur_rect = rect; }
    void setUItableBackgroundColor(gfx::Color color) { cur_color = color; }
    void setUItableSeparatorColor(gfx::Color color) { cur_sepClr = color; }
    void setSubjectTitleColor(gfx::Color color) { subjectFontClr = color; }
    void setDetailTitleColor(gfx::Color color) { detailFontColor = color; }
    void setSubjectTitleFont(const gfx::Font& font) { subjectInfoFont = font; }
    void setDetailTitleFont(const gfx::Font& font) { detailInfoFont = font; }
    void setUITableRowHeight(int height) { cur_rowHeight = height; }
    void setUITableCellAccessoryType(int type) { cur_cellStyle = type; }
    void setDetailLabelInformation(bool shown) { isShowDetailLabel = shown; }
    void setBtnFrame(const gfx::Rect& rect);
    void setHideBtn(bool hidden);
    void setOffset(gfx::Point offset, bool animated);

    // The "确定" button: sends the SMS alert choices on the list of that name only.
    void okBtn();
    void findStock();

    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void accessoryButtonTappedForRowWithIndexPath(ui::TableView& table, ui::IndexPath path) override;

    const std::vector<TableItem>& items() const { return tableitem; }
    const std::vector<std::string>& details() const { return detailtext; }
    ui::TableView* uitable() const { return m_table.get(); }
    ui::Button* confirmButton() const { return m_okBtn.get(); }
    TitleViewController* titleView() const { return m_titleC.get(); }
    const std::string& listTitle() const { return m_listTitle; }

protected:
    void loadView() override;
    // The end of loadView.
    virtual void loadviewed();
    static std::optional<std::string> titleOf(const TableItem& item);

    std::vector<TableItem> tableitem;
    std::vector<std::string> detailtext;
    int cur_tableStyle { 1 };
    gfx::Rect cur_rect;
    gfx::Color cur_color { gfx::Color::whiteColor() };
    gfx::Color cur_sepClr { gfx::Color::gray() };
    gfx::Color subjectFontClr { gfx::Color::black() };
    gfx::Color detailFontColor { gfx::Color::black() };
    gfx::Font subjectInfoFont { gfx::Font::boldSystemFont(19) };
    gfx::Font detailInfoFont { gfx::Font::systemFont(14) };
    int cur_rowHeight { 44 };
    int cur_cellStyle { 2 };
    bool isShowDetailLabel { false };
    TableOperation* operation { nullptr };

private:
    ui::TableViewCellPtr detailCell(ui::TableView& table, ui::IndexPath path);

    std::string m_listTitle;
    std::unique_ptr<TitleViewController> m_titleC;
    ui::Weak<ui::TableView> m_table;
    ui::Weak<ui::Button> m_okBtn;
};
