/*
 * Lays out and paints one table row and turns touches on it into calls on the table that holds it.
 * The setters add or remove child views and ask for a new layout or redraw; layoutSubviews then
 * shares out the row's width, and drawRect paints the highlight, lines and accessory marks that
 * have no view of their own. Child views are kept as plain pointers, where null means the part is
 * absent, so removing one must also clear its pointer. Events reach the table through the
 * superview, so a cell outside a table drops them.
 */
#include "UI/TableViewCell.h"

#include "Graphics/Context.h"
#include "UI/Button.h"
#include "UI/ImageView.h"
#include "UI/Label.h"
#include "UI/TableView.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

namespace {

const Color kSelectionBlue = Color::rgb(0x0b6fe0);
const Color kDetailBlue = Color::rgb(0x385487);

// The round red control left of a row in editing mode.
class DeleteControl : public View {
public:
    DeleteControl() : View({ 0, 0, TableViewCell::kEditControlWidth, 44 }) {}
    std::function<void()> onTap;
    void touchesBegan(const Touches&, const Event&) override {}
    void touchesEnded(const Touches& touches, const Event&) override
    {
        // A touch counts as a tap only if it ends inside the control, so sliding off before
        // lifting cancels it. The emptiness test must come before front(), and calling an unset
        // onTap would throw.
        if (!touches.empty() && bounds().contains(touches.front()->locationInView(this)) && onTap)
            onTap();
    }

protected:
    void drawRect(const Rect&) override
    {
        gfx::Context* c = gfx::Context::current();
        if (!c)
            return;
        const Rect b = bounds();
        // In a control 44 high the dot spans y 11 to 33. The bar below is 12 wide and starts 5 in,
        // leaving 5 on each side of the 22-wide dot, and covers y 20 to 24.
        const Rect dot { b.midX() - 11, b.midY() - 11, 22, 22 };
        c->setFillColor(Color::rgb(0xd82020));
        c->fillEllipse(dot);
        c->setFillColor(Color::whiteColor());
        c->fillRect({ dot.x() + 5, dot.midY() - 2, 12, 4 });
    }
};

// The grip right of a movable row: dragging it moves the row.
class ReorderControl : public View {
public:
    ReorderControl() : View({ 0, 0, 32, 44 }) {}
    std::function<void(double)> onDrop;
    void touchesBegan(const Touches&, const Event&) override {}
    void touchesMoved(const Touches&, const Event&) override {}
    void touchesEnded(const Touches& touches, const Event&) override
    {
        // There is no bounds test, because a useful drag ends outside the grip. The position is
        // taken in window coordinates, since the grip's own say nothing about the target row; the
        // cell converts it in onDrop.
        if (!touches.empty() && onDrop)
            onDrop(touches.front()->locationInView(nullptr).y);
    }

protected:
    void drawRect(const Rect&) override
    {
        gfx::Context* c = gfx::Context::current();
        if (!c)
            return;
        const Rect b = bounds();
        c->setFillColor(Color::white(0.55));
        // Three bars 2 high, 5 apart: with midY at 22 they start at y 16, 21 and 26.
        for (int i = -1; i <= 1; ++i)
            c->fillRect({ b.midX() - 9, b.midY() + i * 5 - 1, 18, 2 });
    }
};

} // namespace

// Creates just the labels the style needs. The Default style gets no detail label, which is why
// later code tests m_detailLabel, and the image view waits for the first call to imageView().
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View({ 0, 0, 320, 44 }), m_style(style), m_reuseIdentifier(std::move(reuseIdentifier))
{
    setBackgroundColor(Color::whiteColor());
    m_contentView = addSubview(std::make_unique<View>(bounds()));
    m_textLabel = m_contentView->addSubview(std::make_unique<Label>());
    // An opaque label background would cover the highlight that drawRect paints in the cell
    // beneath it.
    m_textLabel->setBackgroundColor(Color::clear());
    m_textLabel->setHighlightedTextColor(Color::whiteColor());
    switch (style) {
    case TableViewCellStyle::Default: m_textLabel->setFont(Font::boldSystemFont(20)); break;
    case TableViewCellStyle::Subtitle: m_textLabel->setFont(Font::boldSystemFont(18)); break;
    case TableViewCellStyle::Value1: m_textLabel->setFont(Font::boldSystemFont(17)); break;
    case TableViewCellStyle::Value2: m_textLabel->setFont(Font::boldSystemFont(12)); break;
    }
    if (style != TableViewCellStyle::Default) {
        m_detailLabel = m_contentView->addSubview(std::make_unique<Label>());
        m_detailLabel->setBackgroundColor(Color::clear());
        m_detailLabel->setHighlightedTextColor(Color::whiteColor());
        if (style == TableViewCellStyle::Subtitle) {
            m_detailLabel->setFont(Font::systemFont(14));
            m_detailLabel->setTextColor(Color::gray());
        } else if (style == TableViewCellStyle::Value1) {
            m_detailLabel->setFont(Font::systemFont(17));
            m_detailLabel->setTextColor(kDetailBlue);
            m_detailLabel->setTextAlignment(TextAlignment::Right);
        } else {
            // Value2 turns the emphasis round: the text label becomes a small blue caption,
            // right-aligned so that it ends next to the bold detail text.
            m_textLabel->setTextColor(kDetailBlue);
            m_textLabel->setTextAlignment(TextAlignment::Right);
            m_detailLabel->setFont(Font::boldSystemFont(15));
        }
    }
}

TableViewCell::~TableViewCell() = default;

Label* TableViewCell::textLabel()
{
    return m_textLabel;
}

// Null for the Default style, so callers must know the style or test the result.
Label* TableViewCell::detailTextLabel()
{
    return m_detailLabel;
}

// Calling this creates the view if there is none, so it is not a pure query. Index 0 puts the
// image beneath the labels, and layoutSubviews keeps it hidden and gives it no space until it has
// an image.
ImageView* TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = static_cast<ImageView*>(m_contentView->insertSubview(std::make_unique<ImageView>(), 0));
        setNeedsLayout();
    }
    return m_imageView;
}

// Finds the table only while the cell is its direct subview; otherwise the result is null, and
// callers have to check for that.
TableView* TableViewCell::table() const
{
    return dynamic_cast<TableView*>(superview());
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    if (m_accessory == type)
        return;
    m_accessory = type;
    // Removes just the button built here for an earlier type. A view given through
    // setAccessoryView stays in place, and the new type is merely recorded.
    if (!m_customAccessory && m_accessoryView) {
        (void)m_accessoryView->removeFromSuperview();
        m_accessoryView = nullptr;
    }
    if (type == TableViewCellAccessoryType::DetailDisclosureButton && !m_customAccessory) {
        auto button = Button::create(ButtonType::DetailDisclosure, { 0, 0, 29, 31 });
        // The table is looked up at tap time rather than captured, so the handler follows the cell
        // to whichever table holds it then.
        button->addTarget(this, [this](Control&) {
            if (TableView* t = table())
                t->userTappedAccessory(*this);
        }, ControlEventTouchUpInside);
        m_accessoryView = addSubview(std::move(button));
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setAccessoryView(ViewPtr view)
{
    if (m_accessoryView)
        (void)m_accessoryView->removeFromSuperview();
    // Has to be read before the next line moves the view away. The flag makes layout use the
    // view's own width and keeps setAccessoryType from replacing it.
    m_customAccessory = view != nullptr;
    m_accessoryView = view ? insertSubview(std::move(view), subviewCount()) : nullptr;
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool)
{
    if (m_selected == selected)
        return;
    // Must be stored before setHighlighted runs, because that method reads m_selected to decide
    // the final state.
    m_selected = selected;
    setHighlighted(selected);
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    if (m_selectionStyle == TableViewCellSelectionStyle::None)
        highlighted = false;
    // Selection outlasts a press: setHighlighted(false) on a selected row still leaves it lit.
    // With the selection style None the result is false whatever the arguments.
    m_highlighted = highlighted || (m_selected && m_selectionStyle != TableViewCellSelectionStyle::None);
    m_textLabel->setHighlighted(m_highlighted);
    if (m_detailLabel)
        m_detailLabel->setHighlighted(m_highlighted);
    if (m_imageView)
        m_imageView->setHighlighted(m_highlighted);
    setNeedsDisplay();
}

void TableViewCell::setEditing(bool editing, bool)
{
    if (m_editing == editing)
        return;
    // Set before the controls are updated, since setShowsReorderControl below shows the grip only
    // if m_editing is already true.
    m_editing = editing;
    if (editing && !m_editControl) {
        auto control = std::make_unique<DeleteControl>();
        control->onTap = [this] { editControlTapped(); };
        m_editControl = addSubview(std::move(control));
    } else if (!editing) {
        // Leaving editing mode also closes an open confirmation, so no delete button stays behind
        // on a normal row.
        showDeleteConfirmation(false);
        if (m_editControl)
            (void)m_editControl->removeFromSuperview();
        m_editControl = nullptr;
    }
    setShowsReorderControl(editing && m_showsReorder);
    setNeedsLayout();
    setNeedsDisplay();
}

// Keeps the request apart from the grip itself: asked for outside editing mode, it is only
// remembered, and setEditing(true) passes it back here to create the grip.
void TableViewCell::setShowsReorderControl(bool shows)
{
    m_showsReorder = shows;
    const bool visible = shows && m_editing;
    if (visible && !m_reorderControl) {
        auto grip = std::make_unique<ReorderControl>();
        grip->onDrop = [this](double windowY) {
            // Passing null as the source view treats the point as window coordinates, matching how
            // the grip measured it. Only y matters for choosing a row, so x is 0.
            if (TableView* t = table())
                t->userMovedCell(*this, t->convertPointFrom({ 0, windowY }, nullptr).y);
        };
        m_reorderControl = addSubview(std::move(grip));
    } else if (!visible && m_reorderControl) {
        (void)m_reorderControl->removeFromSuperview();
        m_reorderControl = nullptr;
    }
    setNeedsLayout();
}

// The row is looked up at tap time, since the cell may have been given another path, and a cell
// without a table or row is ignored. Insert commits at once; otherwise the tap toggles the
// confirmation button, so a second tap hides it again.
void TableViewCell::editControlTapped()
{
    TableView* t = table();
    auto path = t ? t->indexPathForCell(this) : std::nullopt;
    if (!t || !path)
        return;
    TableViewDelegate* d = t->delegate();
    auto style = d ? d->editingStyleForRowAtIndexPath(*t, *path) : TableViewCellEditingStyle::Delete;
    if (style == TableViewCellEditingStyle::Insert) {
        if (t->dataSource())
            t->dataSource()->commitEditingStyle(*t, style, *path);
        return;
    }
    showDeleteConfirmation(!m_confirming);
}

// Keeps m_confirming and the button in step. Repeating a call with the same value adds no second
// button, and hiding when nothing is shown only asks for a layout.
void TableViewCell::showDeleteConfirmation(bool show)
{
    m_confirming = show;
    if (show && !m_deleteButton) {
        auto button = Button::create(ButtonType::Custom, { 0, 0, 64, 30 });
        button->setTitle("删除");
        button->setTitleColor(Color::whiteColor());
        button->setBackgroundColor(Color::rgb(0xcc2020));
        button->addTarget(this, [this](Control&) {
            if (TableView* t = table())
                t->userConfirmedDelete(*this);
        }, ControlEventTouchUpInside);
        m_deleteButton = addSubview(std::move(button));
    } else if (!show && m_deleteButton) {
        (void)m_deleteButton->removeFromSuperview();
        m_deleteButton = nullptr;
    }
    setNeedsLayout();
}

// The order matters: while the row is still selected, setHighlighted(false) would leave it lit.
// The second call is needed too, because setSelected returns early for a row that was pressed but
// not selected. Text, image and accessory are kept, so the data source has to set them again for
// the new row.
void TableViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
    showDeleteConfirmation(false);
}

void TableViewCell::touchesBegan(const Touches&, const Event&)
{
    // Rows in editing mode show no press highlight, though touchesEnded still reports their taps.
    if (!m_editing)
        setHighlighted(true);
}

// Clears the press highlight before telling the table, so a selection made in response is not
// undone here. A touch lifted outside the row clears the highlight but is no tap.
void TableViewCell::touchesEnded(const Touches& touches, const Event&)
{
    if (!m_selected)
        setHighlighted(false);
    if (touches.empty() || !bounds().contains(touches.front()->locationInView(this)))
        return;
    if (TableView* t = table())
        t->userTappedCell(*this);
}

void TableViewCell::touchesCancelled(const Touches&, const Event&)
{
    if (!m_selected)
        setHighlighted(false);
}

// Narrows the space between left and right as each control takes its share, gives the rest to the
// content view, then places image and labels inside that. The controls must come first, since the
// label widths depend on what remains.
void TableViewCell::layoutSubviews()
{
    const Rect b = bounds();
    double left = 0, right = b.width();
    if (m_editing) {
        if (m_editControl) {
            m_editControl->setFrame({ 0, 0, kEditControlWidth, b.height() });
            left = kEditControlWidth;
        }
        if (m_reorderControl) {
            m_reorderControl->setFrame({ b.width() - 32, 0, 32, b.height() });
            right -= 32;
        }
    }
    if (m_deleteButton) {
        // In a row 320 by 44 without a grip the button covers x 248 to 312 and starts at y 7.
        // Taking 76 off leaves the content ending at 244, 4 short of the button. A grip shifts all
        // of this left by 32. While the button is shown, the accessory gets no space of its own.
        m_deleteButton->setFrame({ right - 72, (b.height() - 30) / 2, 64, 30 });
        right -= 76;
    } else if (m_accessoryView && !m_editing) {
        Rect a = m_accessoryView->frame();
        // A caller's view takes its own width, while the built-in button takes the standard one. A
        // custom view 50 wide in a 320-wide row sits at x 266, which is also where the content
        // ends.
        const double w = m_customAccessory ? a.width() : kAccessoryWidth;
        m_accessoryView->setFrame({ right - w - 4, (b.height() - a.height()) / 2, a.width(), a.height() });
        right -= w + 4;
    } else if (m_accessory != TableViewCellAccessoryType::None && !m_editing) {
        // Reserves room for an accessory that drawRect paints instead of a view. Both skip it in
        // editing mode, so the conditions have to stay in step.
        right -= kAccessoryWidth;
    }
    // The width is held at zero or more, because a narrow row can have less room than its controls
    // take.
    m_contentView->setFrame({ left, 0, std::max(0.0, right - left), b.height() });

    const Rect c = m_contentView->bounds();
    double x = 10;
    if (m_imageView) {
        const bool has = !m_imageView->image().isNull();
        m_imageView->setHidden(!has);
        if (has) {
            Size s = m_imageView->image().size();
            m_imageView->setFrame({ x, (c.height() - s.height) / 2, s.width, s.height });
            x += s.width + 10;
        }
    }
    // What is left after the image, with a margin of 10 on the right. A content view 320 wide
    // without an image gives x = 10 and w = 300.
    const double w = std::max(0.0, c.width() - x - 10);
    switch (m_style) {
    case TableViewCellStyle::Default: m_textLabel->setFrame({ x, 0, w, c.height() }); break;
    case TableViewCellStyle::Subtitle:
        // The two lines overlap slightly: at height 44 the text covers y 2 to 26.2 and the detail
        // 24.2 to 41.8.
        m_textLabel->setFrame({ x, 2, w, c.height() * 0.55 });
        m_detailLabel->setFrame({ x, c.height() * 0.55, w, c.height() * 0.4 });
        break;
    case TableViewCellStyle::Value1:
        // Splits the width 55 to 45: with w = 300 the text gets 165, and the detail starts at 175
        // and is 135 wide.
        m_textLabel->setFrame({ x, 0, w * 0.55, c.height() });
        m_detailLabel->setFrame({ x + w * 0.55, 0, w * 0.45, c.height() });
        break;
    case TableViewCellStyle::Value2:
        // The caption has a fixed width of 70 followed by a gap of 8. With w = 300 the detail
        // starts at 88 and is 222 wide; below w = 78 it shrinks to nothing rather than going
        // negative.
        m_textLabel->setFrame({ x, 0, 70, c.height() });
        m_detailLabel->setFrame({ x + 78, 0, std::max(0.0, w - 78), c.height() });
        break;
    }
}

// Rounds only the outer ends of a grouped section: the first row at the top, the last at the
// bottom, and a lone row at both. Plain tables get no rounding.
TableViewCell::BackgroundCorners TableViewCell::backgroundCorners() const
{
    if (!m_grouped)
        return {};
    return { m_firstInSection ? kGroupedCornerRadius : 0, m_lastInSection ? kGroupedCornerRadius : 0 };
}

void TableViewCell::addOutline(gfx::Context& c, const Rect& r, BackgroundCorners corners)
{
    // Limits each radius to half the shorter side, so arcs on one side cannot overlap: a rectangle
    // 300 by 16 allows at most 8. A radius of 0 gives a square corner.
    const double most = std::min(r.width(), r.height()) / 2;
    const double top = std::clamp(corners.top, 0.0, most), bottom = std::clamp(corners.bottom, 0.0, most);
    // Goes round from the top right to the top left by way of the bottom. The calls add only the
    // corners, so the straight sides come from each arc being joined to the one before, and this
    // order must be kept.
    c.addArc({ r.maxX() - top, r.minY() + top }, top, -M_PI / 2, 0, false);
    c.addArc({ r.maxX() - bottom, r.maxY() - bottom }, bottom, 0, M_PI / 2, false);
    c.addArc({ r.minX() + bottom, r.maxY() - bottom }, bottom, M_PI / 2, M_PI, false);
    c.addArc({ r.minX() + top, r.minY() + top }, top, M_PI, 3 * M_PI / 2, false);
    c.closePath();
}

void TableViewCell::drawSeparator(gfx::Context& context) const
{
    context.setFillColor(m_separatorColor);
    context.fillRect({ 0, bounds().height() - 1, bounds().width(), 1 });
}

// Supplies the separator for rows that drawRect handed to the base class. It relies on
// m_separatorOnly, which drawRect sets afresh on each pass.
void TableViewCell::drawOverBackground(gfx::Context& context) const
{
    if (m_separatorOnly)
        drawSeparator(context);
}

void TableViewCell::drawRect(const Rect& rect)
{
    // True only for marks painted here. An accessory with its own view draws itself, and editing
    // mode shows no mark.
    const bool marked = !m_editing && !m_accessoryView
        && (m_accessory == TableViewCellAccessoryType::DisclosureIndicator || m_accessory == TableViewCellAccessoryType::Checkmark);
    // A row with no highlight, group outline or mark needs no drawing of its own and takes the
    // base class path. The flag is set before that return, so that drawOverBackground adds the
    // separator; on the other path it is false, and the line is not drawn twice.
    const bool plain = !m_highlighted && !m_grouped && !marked;
    m_separatorOnly = plain && m_separator;
    if (plain)
        return View::drawRect(rect);
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    const Rect b = bounds();
    const BackgroundCorners corners = backgroundCorners();
    if (m_highlighted) {
        // Inside the row's own shape: a grouped section's end rows are rounded.
        c->save();
        c->beginPath();
        addOutline(*c, b, corners);
        c->clipToPath();
        if (m_selectionStyle == TableViewCellSelectionStyle::Gray) {
            c->setFillColor(Color::white(0.75));
            c->fillRect(b);
        } else {
            const std::array<gfx::GradientStop, 2> stops { { { 0, Color::rgb(0x058cf5) }, { 1, kSelectionBlue } } };
            c->drawLinearGradient(stops, { 0, 0 }, { 0, b.height() });
        }
        // Lifts the clip again, so the outline, separator and mark that follow are not cut to the
        // highlight's shape.
        c->restore();
    }
    if (m_grouped) {
        c->setStrokeColor(m_separatorColor);
        c->setLineWidth(1);
        c->beginPath();
        addOutline(*c, b.insetBy(0.5, 0.5), corners);
        c->strokePath();
    } else if (m_separator) {
        drawSeparator(*c);
    }
    const Color ink = m_highlighted ? Color::whiteColor() : Color::white(0.5);
    if (!m_editing && !m_accessoryView) {
        // Centres the mark in the strip that layoutSubviews reserved at the right, so the content
        // view does not reach under it. The sizes below are offsets from this centre: the
        // disclosure arrow is 6 wide and 12 high.
        const double cx = b.maxX() - kAccessoryWidth / 2 - 2, cy = b.midY();
        if (m_accessory == TableViewCellAccessoryType::DisclosureIndicator) {
            c->setStrokeColor(ink);
            c->setLineWidth(3);
            c->beginPath();
            c->moveTo({ cx - 3, cy - 6 });
            c->lineTo({ cx + 3, cy });
            c->lineTo({ cx - 3, cy + 6 });
            c->strokePath();
        } else if (m_accessory == TableViewCellAccessoryType::Checkmark) {
            // Unlike the grey arrow, the checkmark is blue on an unlit row; both turn white when
            // highlighted, to stay visible on the darker fill.
            c->setStrokeColor(m_highlighted ? Color::whiteColor() : kDetailBlue);
            c->setLineWidth(3);
            c->beginPath();
            c->moveTo({ cx - 7, cy });
            c->lineTo({ cx - 2, cy + 6 });
            c->lineTo({ cx + 7, cy - 7 });
            c->strokePath();
        }
    }
}

} // namespace ui
