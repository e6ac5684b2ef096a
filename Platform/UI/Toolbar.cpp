/*
 * Shows a row of bar button items over a gradient. m_items owns the items and m_views holds, at
 * the same index, the view showing each one, or null for a space. Changing the items, style or
 * tint, or an item itself, runs rebuild(), which makes new buttons and requests layout;
 * layoutSubviews() then shares the spare width among the flexible spaces. A custom view is owned
 * by its item until it is added to the bar, and goes back to the item when the items are replaced.
 */
#include "UI/Toolbar.h"

#include "Graphics/Context.h"
#include "UI/Button.h"
#include "UI/Label.h"
#include "UI/Screen.h"

#include <array>

namespace ui {

namespace {

constexpr double kToolbarMargin = 6;
constexpr double kGap = 8;

Color mix(Color a, Color b, double t)
{
    // Linear in each channel, alpha included: t = 0 gives a, t = 1 gives b.
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

// A bar button: a bordered face in the bar's tint, or a plain title or image.
class BarItemButton : public Button {
public:
    BarItemButton(bool bordered, Color tint) : Button(ButtonType::Custom), m_bordered(bordered), m_tint(tint) {}

protected:
    void drawRect(const Rect& rect) override
    {
        gfx::Context* c = gfx::Context::current();
        if (c && m_bordered) {
            const Rect b = bounds().insetBy(0.5, 0.5);
            // A pressed face is opaque and 35% of the way to white: a grey of 0.15 becomes about
            // 0.45.
            Color face = isHighlighted() ? mix(m_tint.withAlpha(1), Color::white(1), 0.35) : m_tint;
            c->setFillColor(face);
            c->setStrokeColor(Color::black().withAlpha(0.6));
            c->setLineWidth(1);
            c->beginPath();
            c->addRoundedRect(b, 5);
            c->fillAndStrokePath();
        }
        // The base class draws after the face, so that title and image lie on top of it.
        Button::drawRect(rect);
    }

private:
    bool m_bordered;
    Color m_tint;
};

} // namespace

Toolbar::Toolbar(const Rect& frame) : View(frame)
{
}

Toolbar::~Toolbar()
{
    for (auto& item : m_items)
        item->m_toolbar = nullptr;
}

std::vector<BarButtonItem*> Toolbar::items() const
{
    std::vector<BarButtonItem*> out;
    for (auto& item : m_items)
        out.push_back(item.get());
    return out;
}

void Toolbar::setItems(std::vector<std::unique_ptr<BarButtonItem>> items, bool)
{
    // Custom views go back to their old items before those are dropped.
    for (size_t i = 0; i < m_items.size(); ++i) {
        // An empty m_customView with m_customRaw set means that the bar holds the view, so
        // ownership returns to the item.
        BarButtonItem& item = *m_items[i];
        if (item.m_customRaw && !item.m_customView)
            item.m_customView = item.m_customRaw->removeFromSuperview();
        else if (m_views[i])
            (void)m_views[i]->removeFromSuperview();
        item.m_toolbar = nullptr;
    }
    // Emptied before the new items arrive, because rebuild() pairs old views with items by index
    // and would match them wrongly.
    m_views.clear();
    m_items = std::move(items);
    // The other methods dereference each item without a check, so null entries are dropped here.
    std::erase(m_items, nullptr);
    for (auto& item : m_items)
        item->m_toolbar = this;
    rebuild();
}

void Toolbar::rebuild()
{
    // Only generated buttons are removed. Custom views stay in the bar, and are added below only
    // if their item still holds them.
    for (size_t i = 0; i < m_views.size(); ++i) {
        BarButtonItem& item = *m_items[i];
        if (m_views[i] && !item.m_customRaw)
            (void)m_views[i]->removeFromSuperview();
    }
    m_views.assign(m_items.size(), nullptr);
    // An explicit tint wins over the bar style.
    const Color tint = !m_tint.isClear() ? m_tint
        : m_barStyle == BarStyle::Default ? Color::rgb(0x4f6d92)
                                          : Color::white(0.15);
    for (size_t i = 0; i < m_items.size(); ++i) {
        BarButtonItem& item = *m_items[i];
        if (item.m_space != BarButtonItem::Space::None)
            continue;
        if (item.m_customRaw) {
            if (item.m_customView)
                addSubview(std::move(item.m_customView));
            m_views[i] = item.m_customRaw;
            continue;
        }
        auto button = std::make_unique<BarItemButton>(item.style() != BarButtonItemStyle::Plain, tint);
        button->setTitle(item.title());
        button->setTitleColor(Color::whiteColor());
        button->setFont(Font::boldSystemFont(12));
        if (!item.image().isNull())
            button->setImage(item.image());
        button->setEnabled(item.isEnabled());
        button->setTag(item.tag());
        BarButtonItem* raw = &item;
        // The raw item pointer is valid as long as the button is in the bar: setItems() removes
        // the button before it drops the item.
        button->addTarget(this, [raw](Control&) { raw->trigger(); }, ControlEventTouchUpInside);
        m_views[i] = addSubview(std::move(button));
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void Toolbar::itemChanged()
{
    rebuild();
}

void Toolbar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    rebuild();
}

void Toolbar::setTintColor(Color tint)
{
    m_tint = tint;
    rebuild();
}

Button* Toolbar::buttonForItem(const BarButtonItem* item)
{
    // `item` is dereferenced only after it matches an owned one, so null or an item of another bar
    // gives null. A space gives null too, having no view.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item && !item->m_customRaw)
            return dynamic_cast<Button*>(m_views[i]);
    return nullptr;
}

Size Toolbar::sizeThatFits(Size size) const
{
    return { size.width > 0 ? size.width : Screen::bounds().width(), Screen::kToolbarHeight };
}

double Toolbar::naturalWidth(const BarButtonItem& item) const
{
    // An explicit width comes first, for spaces too; that is how a fixed space gets its size, and
    // without one it takes 0.
    if (item.width() > 0)
        return item.width();
    if (item.m_space != BarButtonItem::Space::None)
        return 0;
    if (item.m_customRaw)
        return item.m_customRaw->frame().width();
    if (!item.image().isNull())
        return item.image().size().width + (item.style() == BarButtonItemStyle::Plain ? 8 : 16);
    return Font::boldSystemFont(12).widthOf(item.title()) + 20;
}

void Toolbar::layoutSubviews()
{
    const Rect b = bounds();
    double used = 0;
    int flexible = 0;
    for (auto& item : m_items) {
        if (item->isFlexibleSpace())
            ++flexible;
        else
            used += naturalWidth(*item);
    }
    const double gaps = m_items.empty() ? 0 : kGap * double(m_items.size() - 1);
    // With a width of 320, two 50-point buttons and a flexible space between them, 320 - 12 - 100
    // - 16 leaves 192. The second button then starts at 264 and ends at 314, 6 from the edge.
    // Items too wide for the bar leave 0 and run past the right edge.
    const double free = std::max(0.0, b.width() - 2 * kToolbarMargin - used - gaps);
    double x = kToolbarMargin;
    for (size_t i = 0; i < m_items.size(); ++i) {
        BarButtonItem& item = *m_items[i];
        // The division happens only for a flexible space, so the count is at least 1.
        double w = item.isFlexibleSpace() ? free / flexible : naturalWidth(item);
        if (View* view = m_views[i]) {
            // Custom views keep their height; buttons take up to 30 points, less in a low bar: 24
            // in one of 32.
            const double h = item.m_customRaw ? view->frame().height() : std::min(30.0, b.height() - 8);
            view->setFrame({ x, (b.height() - h) / 2, w, h });
        }
        x += w + kGap;
    }
}

void Toolbar::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    const Rect b = bounds();
    Color top = Color::rgb(0xb0bccd), bottom = Color::rgb(0x6d83a2);
    // As in rebuild(), a tint overrides the bar style; it is lightened by 30% at the top.
    if (!m_tint.isClear()) {
        top = mix(m_tint, Color::whiteColor(), 0.3);
        bottom = m_tint;
    } else if (m_barStyle != BarStyle::Default) {
        top = Color::white(0.3, m_barStyle == BarStyle::BlackTranslucent ? 0.6 : 1);
        bottom = Color::white(0.0, m_barStyle == BarStyle::BlackTranslucent ? 0.6 : 1);
    }
    const std::array<gfx::GradientStop, 2> stops { { { 0, top }, { 1, bottom } } };
    c->save();
    c->clipToRect(b);
    c->drawLinearGradient(stops, { 0, 0 }, { 0, b.height() });
    c->restore();
}

} // namespace ui
