#pragma once

#include "Graphics/Image.h"
#include "UI/View.h"

#include <string>

namespace gfx {
class Context;
}

namespace ui {

class Button;
class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// One row of a table: text, detail and image laid out by style, an accessory at the right,
// and a content view for custom subviews. In editing mode it shows a delete control at the
// left and, when its row can move, a reorder grip at the right.
class TableViewCell : public View {
public:
    static constexpr double kAccessoryWidth = 30;
    static constexpr double kEditControlWidth = 38;
    static constexpr double kGroupedCornerRadius = 8;

    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
    ~TableViewCell() override;

    TableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    View* contentView() const { return m_contentView; }
    Label* textLabel();
    // Null in the default style.
    Label* detailTextLabel();
    ImageView* imageView();

    TableViewCellAccessoryType accessoryType() const { return m_accessory; }
    void setAccessoryType(TableViewCellAccessoryType type);
    View* accessoryView() const { return m_accessoryView; }
    void setAccessoryView(ViewPtr view);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);
    bool showsReorderControl() const { return m_showsReorder; }
    void setShowsReorderControl(bool shows);
    // The "Delete" confirmation after a tap on the delete control.
    bool showingDeleteConfirmation() const { return m_confirming; }
    Button* deleteConfirmationButton() const { return m_deleteButton; }
    View* editingControl() const { return m_editControl; }
    View* reorderControl() const { return m_reorderControl; }

    virtual void prepareForReuse();

    // The radii of the background's top and bottom corners: a grouped section is one rounded
    // box, its first row rounding the top corners and its last the bottom ones.
    struct BackgroundCorners {
        double top { 0 }, bottom { 0 };
    };
    BackgroundCorners backgroundCorners() const;
    // Adds the outline of r with those corners to the context's path.
    static void addOutline(gfx::Context& context, const Rect& r, BackgroundCorners corners);

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    // A row whose last drawing had nothing of its own but the separator line lays the line over
    // its background as it is composited, so it keeps no layer (a wide list's row would keep one
    // of most of a megabyte for a one-point line).
    void drawOverBackground(gfx::Context& context) const override;

private:
    void drawSeparator(gfx::Context& context) const;
    friend class TableView;
    TableView* table() const;
    void editControlTapped();
    void showDeleteConfirmation(bool show);

    TableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    View* m_contentView { nullptr };
    Label* m_textLabel { nullptr };
    Label* m_detailLabel { nullptr };
    ImageView* m_imageView { nullptr };
    TableViewCellAccessoryType m_accessory { TableViewCellAccessoryType::None };
    View* m_accessoryView { nullptr };
    bool m_customAccessory { false };
    TableViewCellSelectionStyle m_selectionStyle { TableViewCellSelectionStyle::Blue };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_editing { false };
    bool m_showsReorder { false };
    bool m_confirming { false };
    View* m_editControl { nullptr };
    View* m_reorderControl { nullptr };
    Button* m_deleteButton { nullptr };
    bool m_grouped { false };
    bool m_firstInSection { false };
    bool m_lastInSection { false };
    bool m_separator { true };
    Color m_separatorColor { Color::white(0.88) };
    bool m_separatorOnly { false };
};

} // namespace ui
