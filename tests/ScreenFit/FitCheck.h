#pragma once

#include "UI/AlertView.h"
#include "UI/Button.h"
#include "Graphics/Recording.h"
#include "UI/Label.h"
#include "UI/ScrollView.h"
#include "UI/TableViewCell.h"
#include "UI/Window.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace screen_fit {

using gfx::Rect;

// A fault the check may let pass on a screen, with the reason the screen's design gives.
// screen: "M23", "T39", "L52" (landscape) or "*" for every screen; text: the label's text, the
// class of an unlabelled view, or "in " and the class of a parent; kind: "cut", "wide", "drawn", "overlap", "alert" or "*".
struct Allowance {
    std::string_view screen;
    std::string_view kind;
    std::string_view text;
    std::string_view reason;
};

inline std::string className(const ui::View& view)
{
    int status = 0;
    const char* mangled = typeid(view).name();
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

// What a fault line names a view by: its text when it shows one, else its class.
inline std::string nameOf(const ui::View& view)
{
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
        return label->text();
    if (auto* button = dynamic_cast<const ui::Button*>(&view); button && !button->currentTitle().empty())
        return button->currentTitle();
    return className(view);
}

inline std::string describe(const Rect& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f,%.1f %.1fx%.1f)", r.x(), r.y(), r.width(), r.height());
    return text;
}

inline bool inside(const Rect& outer, const Rect& inner, double slack = 0.5)
{
    return inner.x() >= outer.x() - slack && inner.y() >= outer.y() - slack && inner.maxX() <= outer.maxX() + slack
        && inner.maxY() <= outer.maxY() + slack;
}

inline Rect intersection(const Rect& a, const Rect& b)
{
    const double x = std::max(a.x(), b.x()), y = std::max(a.y(), b.y());
    const double right = std::min(a.maxX(), b.maxX()), bottom = std::min(a.maxY(), b.maxY());
    return { x, y, std::max(0.0, right - x), std::max(0.0, bottom - y) };
}

// Text turned with a landscape interface runs down the window.
inline bool isTurned(const ui::View& view)
{
    const gfx::Point o = view.convertPointTo({ 0, 0 }, nullptr), e = view.convertPointTo({ 1, 0 }, nullptr);
    return std::abs(e.y - o.y) > std::abs(e.x - o.x);
}

// Walks the window's shown views and names what does not fit.
class FitCheck {
public:
    struct Fault {
        std::string kind;
        std::string text;
        std::string detail;
        std::string within;  // the classes of the view's parents, nearest first
    };

    // recording: a drawing pass of the window, whose images tell where icons are.
    FitCheck(ui::Window& window, const gfx::Recording* recording) : m_window(window), m_recording(recording) {}

    std::vector<Fault> run()
    {
        m_faults.clear();
        m_texts.clear();
        const Rect all = m_window.bounds();
        walk(m_window, all, true, true);
        // Without a drawing pass, labels are held against each other by their frames; with one,
        // by the ink of every text drawn (below).
        for (size_t i = 0; !m_recording && i < m_texts.size(); ++i)
            for (size_t j = i + 1; j < m_texts.size(); ++j) {
                const Rect both = intersection(m_texts[i].drawn, m_texts[j].drawn);
                // Touching glyph boxes are fine; a shared area of more than a sliver is not.
                if (both.width() > 1 && both.height() > 2)
                    add("overlap", m_texts[i].text, "\"" + m_texts[i].text + "\" " + describe(m_texts[i].drawn)
                                                         + " over \"" + m_texts[j].text + "\" " + describe(m_texts[j].drawn),
                        m_texts[i].view);
            }
        if (m_recording) {
            checkDrawnTexts(all);
            checkInk(all);
        }
        for (ui::AlertView* alert : ui::AlertView::shownAlerts())
            for (int i = 0; i < alert->numberOfButtons(); ++i)
                if (ui::Button* button = alert->buttonAtIndex(i)) {
                    const Rect r = button->convertRectTo(button->bounds(), nullptr);
                    if (!inside(all, r))
                        add("alert", alert->title(), "button \"" + button->currentTitle() + "\" " + describe(r));
                }
        return m_faults;
    }

private:
    struct DrawnText {
        std::string text;
        Rect drawn;
        const ui::View* view { nullptr };  // the label, for the parents an overlap is reported within
    };

    // within: the view's parents, or, for what a view draws itself, that view and its parents.
    void add(std::string kind, std::string text, std::string detail, const ui::View* view = nullptr, bool drawer = false)
    {
        std::string within;
        for (const ui::View* v = view ? (drawer ? view : view->superview()) : nullptr; v; v = v->superview())
            within += className(*v) + " ";
        m_faults.push_back({ std::move(kind), std::move(text), std::move(detail), std::move(within) });
    }

    // clip: what of the window the view's parents let show; checkX / checkY: whether an edge
    // there is a real edge (content of a scroller may lie past it and be scrolled to).
    void walk(ui::View& view, Rect clip, bool checkX, bool checkY)
    {
        if (view.isHidden() || view.alpha() < 0.02)
            return;
        const Rect r = view.convertRectTo(view.bounds(), nullptr);
        const bool sized = r.width() > 0.5 && r.height() > 0.5;
        if (sized) {
            const Rect shown = intersection(r, clip);
            // Wholly outside: not shown at all (a page off to the side, a panel put away).
            if (shown.width() <= 0.5 || shown.height() <= 0.5)
                return;
            const bool cutX = checkX && (r.x() < clip.x() - 0.5 || r.maxX() > clip.maxX() + 0.5);
            const bool cutY = checkY && (r.y() < clip.y() - 0.5 || r.maxY() > clip.maxY() + 0.5);
            // A backdrop filling all it may show is not cut content; a label is judged by its text.
            const bool backdrop = inside(r, clip);
            if ((cutX || cutY) && &view != &m_window && !backdrop && !dynamic_cast<ui::Label*>(&view))
                add("cut", nameOf(view), nameOf(view) + " " + describe(r) + " past " + describe(clip), &view);
            if (auto* label = dynamic_cast<ui::Label*>(&view))
                checkLabel(*label, clip, checkX, checkY);
            if (auto* button = dynamic_cast<ui::Button*>(&view))
                checkIcon(*button);
        }
        Rect inner = clip;
        // A table's row is a box of its own (rounded in a grouped table): what it holds stays in it.
        if ((view.clipsToBounds() || dynamic_cast<ui::TableViewCell*>(&view)) && sized)
            inner = intersection(clip, r);
        if (auto* scroller = dynamic_cast<ui::ScrollView*>(&view); scroller && sized) {
            // Scrolled content is cut by the scroller on purpose in the direction it scrolls.
            const bool scrollsX = scroller->contentSize().width > scroller->bounds().width() + 0.5;
            const bool scrollsY = scroller->contentSize().height > scroller->bounds().height() + 0.5
                               || scroller->alwaysBounceVertical() || scroller->contentSize().height <= 0;
            checkX = checkX && !scrollsX;
            checkY = checkY && !scrollsY;
        }
        for (ui::View* child : view.subviews())
            walk(*child, inner, checkX, checkY);
    }

    void checkLabel(ui::Label& label, const Rect& clip, bool checkX, bool checkY)
    {
        // Trailing line ends and spaces draw nothing.
        const std::string text = label.text().substr(0, label.text().find_last_not_of(" \n") + 1);
        if (text.empty())
            return;
        const gfx::Font font = label.fittedFont();
        const Rect b = label.bounds();
        double width = 0, height = 0;
        if (label.numberOfLines() == 1) {
            width = font.widthOf(text);
            height = font.lineHeight();
            if (width > b.width() + 0.5)
                add("wide", text, "\"" + text + "\" is " + std::to_string(int(std::ceil(width)))
                                              + " wide in " + std::to_string(int(b.width())), &label);
        } else {
            const gfx::Size wrapped = font.sizeOf(text, b.width());
            width = std::min(wrapped.width, b.width());
            height = wrapped.height;
            const double room = label.numberOfLines() > 0 ? label.numberOfLines() * font.lineHeight() : height;
            if (std::min(height, room) > b.height() + 1)
                add("wide", text, "\"" + text + "\" needs " + std::to_string(int(height))
                                              + " of height in " + std::to_string(int(b.height())), &label);
            height = std::min({ height, room, b.height() });
        }
        width = std::min(width, b.width());
        double x = 0;
        if (label.textAlignment() == gfx::TextAlignment::Center)
            x = (b.width() - width) / 2;
        else if (label.textAlignment() == gfx::TextAlignment::Right)
            x = b.width() - width;
        Rect drawn = label.convertRectTo({ b.x() + x, b.y() + (b.height() - height) / 2, width, height }, nullptr);
        const bool cutX = checkX && (drawn.x() < clip.x() - 0.5 || drawn.maxX() > clip.maxX() + 0.5);
        const bool cutY = checkY && (drawn.y() < clip.y() - 0.5 || drawn.maxY() > clip.maxY() + 0.5);
        if (cutX || cutY)
            add("cut", text, "\"" + text + "\" drawn at " + describe(drawn) + " past " + describe(clip), &label);
        drawn = intersection(drawn, clip);
        if (drawn.width() > 0.5 && drawn.height() > 0.5)
            m_texts.push_back({ text, drawn, &label });
    }

    // Text a view draws itself (a list's cells, a chart's scales) wider than the box it gives it:
    // its end is cut.
    void checkDrawnTexts(const Rect& window)
    {
        for (const gfx::DrawOp& op : m_recording->ops()) {
            if (op.kind != gfx::DrawOp::Kind::Text || op.text.empty() || op.text.find('\n') != std::string::npos)
                continue;
            const auto* owner = static_cast<const ui::View*>(op.owner);
            if (!owner || dynamic_cast<const ui::Label*>(owner))
                continue;
            const Rect shown = intersection(op.rect, window);
            if (shown.width() <= 0.5 || shown.height() <= 0.5)
                continue;
            const gfx::Font font(op.fontName, op.fontSize);
            const double width = font.widthOf(op.text);
            const bool turned = isTurned(*owner);
            const double along = turned ? op.rect.height() : op.rect.width();
            const double across = turned ? op.rect.width() : op.rect.height();
            // One line of it: a taller box may wrap on purpose.
            if (across >= 2 * font.lineHeight())
                continue;
            if (width > along + 1) {
                add("drawn", op.text, "\"" + op.text + "\" drawn by " + className(*owner) + " is "
                                          + std::to_string(int(std::ceil(width))) + " wide in " + describe(op.rect), owner, true);
                continue;
            }
            // Within its box, but past the edge of the view that draws it or of the window.
            Rect drawn = op.rect;
            const double spare = along - width;
            if (op.alignment == gfx::TextAlignment::Center)
                drawn = turned ? Rect { drawn.x(), drawn.y() + spare / 2, drawn.width(), width }
                               : Rect { drawn.x() + spare / 2, drawn.y(), width, drawn.height() };
            else if (!turned)
                drawn = { op.alignment == gfx::TextAlignment::Right ? drawn.x() + spare : drawn.x(), drawn.y(), width, drawn.height() };
            const Rect view = intersection(owner->convertRectTo(owner->bounds(), nullptr), window);
            // Across, a clipping parent cuts it too (a list's fixed first column).
            Rect clipped = view;
            for (const ui::View* v = owner->superview(); v; v = v->superview())
                if (v->clipsToBounds())
                    clipped = intersection(clipped, v->convertRectTo(v->bounds(), nullptr));
            if (clipped.width() <= 0.5 || clipped.height() <= 0.5)
                continue;  // scrolled out of sight
            const Rect& side = turned ? view : clipped;
            const bool pastX = drawn.x() < side.x() - 1 || drawn.maxX() > side.maxX() + 1;
            const bool pastY = turned && (drawn.y() < view.y() - 1 || drawn.maxY() > view.maxY() + 1);
            if (pastX || pastY)
                add("drawn", op.text, "\"" + op.text + "\" drawn by " + className(*owner) + " at " + describe(drawn)
                                          + " past " + describe(side), owner, true);
        }
    }

    // Every text as its glyphs were painted (labels' and what views draw themselves): cut by the
    // clip in force (its view's edge, a clipping parent, the window), touching the window's edge,
    // or over another text that is not hidden under something painted later.
    void checkInk(const Rect& window)
    {
        struct Shown {
            size_t op;
            Rect ink;
            const ui::View* owner;
            bool label;
        };
        std::vector<Shown> shown;
        const std::vector<gfx::DrawOp>& ops = m_recording->ops();
        // An alert's box is drawn see-through on purpose: what lies under it is not its text.
        std::vector<std::pair<const ui::View*, Rect>> alerts;
        for (ui::AlertView* alert : ui::AlertView::shownAlerts())
            alerts.emplace_back(alert, alert->convertRectTo(alert->bounds(), nullptr));
        const auto underAlert = [&](const ui::View* owner, const Rect& ink) {
            for (const auto& [alert, box] : alerts) {
                bool own = false;
                for (const ui::View* v = owner; v && !own; v = v->superview())
                    own = v == alert;
                const Rect both = intersection(box, ink);
                if (!own && both.width() > 0.5 && both.height() > 0.5)
                    return true;
            }
            return false;
        };
        for (size_t i = 0; i < ops.size(); ++i) {
            const gfx::DrawOp& op = ops[i];
            if (op.kind != gfx::DrawOp::Kind::Text || op.inked.width() < 0.3 || op.inked.height() < 0.3)
                continue;
            // A label's shadow: the same text drawn again by its owner right after, a point aside.
            if (i + 1 < ops.size() && ops[i + 1].kind == op.kind && ops[i + 1].owner == op.owner && ops[i + 1].text == op.text)
                continue;
            const auto* owner = static_cast<const ui::View*>(op.owner);
            const Rect visible = intersection(intersection(op.inked, op.clip), window);
            if (visible.width() <= 0.5 || visible.height() <= 0.5 || covered(i, visible) || underAlert(owner, visible))
                continue;  // scrolled, put out of sight or under another view
            // Along the text its ink; across it the ink within its lines: a glyph reaching a little
            // above its line, or a line taller than its glyphs, is the face as it is made.
            const bool turned = owner && isTurned(*owner);
            const Rect across = intersection(op.inked, op.lines);
            const Rect glyphs = turned ? Rect { across.x(), op.inked.y(), across.width(), op.inked.height() }
                                       : Rect { op.inked.x(), across.y(), op.inked.width(), across.height() };
            if (op.linesLeftOut)
                add("stub", op.text, "\"" + op.text + "\" lost its wrapped end in " + describe(op.rect), owner, true);
            const bool whole = inside(op.clip, glyphs);
            if (!whole && !scrolledPast(owner, glyphs, op.clip))
                add("clipped", op.text, "\"" + op.text + "\" drawn at " + describe(glyphs) + " cut at " + describe(op.clip),
                    owner, true);
            else if (const gfx::DrawOp* over = coveredInPart(i, visible))
                add("under", op.text, "\"" + op.text + "\" inked at " + describe(op.inked) + " runs under "
                                          + className(*static_cast<const ui::View*>(over->owner)) + " "
                                          + describe(intersection(over->rect, over->clip)),
                    owner, true);
            // At the side of the screen as the user holds it: a glyph on the glass's edge (not one
            // a scroller shows in part).
            else if (whole
                     && (turned ? op.inked.y() < window.y() + 1 || op.inked.maxY() > window.maxY() - 1
                                : op.inked.x() < window.x() + 1 || op.inked.maxX() > window.maxX() - 1))
                add("edge", op.text, "\"" + op.text + "\" inked at " + describe(op.inked) + " touches the window's edge",
                    owner, true);
            shown.push_back({ i, visible, owner, owner && dynamic_cast<const ui::Label*>(owner) });
        }
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b) {
                const gfx::DrawOp& first = ops[shown[a].op];
                const gfx::DrawOp& second = ops[shown[b].op];
                const Rect both = intersection(shown[a].ink, shown[b].ink);
                if (both.width() <= 0.5 || both.height() <= 0.5) {
                    // Side by side on one line with no room between: they read as one text.
                    const Rect& l = shown[a].ink.x() <= shown[b].ink.x() ? shown[a].ink : shown[b].ink;
                    const Rect& r = &l == &shown[a].ink ? shown[b].ink : shown[a].ink;
                    const bool turnedText = shown[a].owner && isTurned(*shown[a].owner);
                    const double gap = turnedText ? std::max(shown[a].ink.y(), shown[b].ink.y()) - std::min(shown[a].ink.maxY(), shown[b].ink.maxY())
                                                  : r.x() - l.maxX();
                    const double alongside = turnedText ? both.width() : both.height();
                    const double smaller = turnedText ? std::min(l.width(), r.width()) : std::min(l.height(), r.height());
                    // Side by side for a third of a line is enough to read as one.
                    if (gap < kLeastGap && alongside > smaller / 3)
                        add("touch", first.text, "\"" + first.text + "\" " + describe(shown[a].ink) + " against \"" + second.text
                                                   + "\" " + describe(shown[b].ink),
                            shown[a].owner, true);
                    continue;
                }
                // A text's own shadow or outline: the same text a point or two aside.
                if (first.text == second.text && std::abs(first.inked.x() - second.inked.x()) < 2.5
                    && std::abs(first.inked.y() - second.inked.y()) < 2.5)
                    continue;
                if (covered(shown[a].op, both))
                    continue;
                add("overlap", first.text, "\"" + first.text + "\" " + describe(shown[a].ink) + " over \"" + second.text
                                                + "\" " + describe(shown[b].ink),
                    shown[a].owner, true);
            }
    }

    // Paint that hides what lies under it: opaque, or dark enough that a text under it shows
    // as no more than a shadow (a float panel's 80 % black).
    static bool hides(const gfx::DrawOp& op, bool paths)
    {
        const bool fill = op.kind == gfx::DrawOp::Kind::FillRect || op.kind == gfx::DrawOp::Kind::Gradient
                       || (paths && op.kind == gfx::DrawOp::Kind::FillPath);
        return fill && op.color.a >= 0.75 && op.owner;
    }

    // How much of the area what is painted after the op hides, by points spread over it; the
    // first fill that hides any of it.
    struct Coverage {
        int hidden { 0 };
        int points { 0 };
        const gfx::DrawOp* by { nullptr };
    };
    Coverage coverage(size_t after, const Rect& area, bool paths) const
    {
        constexpr int kAcross = 8, kDown = 3;
        const std::vector<gfx::DrawOp>& ops = m_recording->ops();
        Coverage c;
        for (int i = 0; i < kAcross; ++i)
            for (int j = 0; j < kDown; ++j) {
                const gfx::Point p { area.x() + area.width() * (i + 0.5) / kAcross, area.y() + area.height() * (j + 0.5) / kDown };
                ++c.points;
                for (size_t k = after + 1; k < ops.size(); ++k) {
                    const Rect r = intersection(ops[k].rect, ops[k].clip);
                    if (hides(ops[k], paths) && p.x >= r.x() && p.x <= r.maxX() && p.y >= r.y() && p.y <= r.maxY()) {
                        ++c.hidden;
                        if (!c.by)
                            c.by = &ops[k];
                        break;
                    }
                }
            }
        return c;
    }

    // Painted over after the op, all of the area: the text under it does not show there.
    bool covered(size_t after, const Rect& area) const
    {
        const Coverage c = coverage(after, area, true);
        return c.hidden == c.points;
    }

    // Painted over after the op, a part of the area and not all of it.
    const gfx::DrawOp* coveredInPart(size_t after, const Rect& area) const
    {
        const Coverage c = coverage(after, area, false);
        return c.hidden > 0 && c.hidden < c.points ? c.by : nullptr;
    }

    // Cut by a scroller along the way it scrolls: content scrolled partly out of sight.
    static bool scrolledPast(const ui::View* owner, const Rect& ink, const Rect& clip)
    {
        for (const ui::View* v = owner; v; v = v->superview()) {
            const auto* scroller = dynamic_cast<const ui::ScrollView*>(v);
            if (!scroller)
                continue;
            const Rect r = scroller->convertRectTo(scroller->bounds(), nullptr);
            const bool scrollsX = scroller->contentSize().width > scroller->bounds().width() + 0.5;
            const bool scrollsY = scroller->contentSize().height > scroller->bounds().height() + 0.5
                               || scroller->alwaysBounceVertical() || scroller->contentSize().height <= 0;
            const bool cutX = ink.x() < clip.x() - 0.5 || ink.maxX() > clip.maxX() + 0.5;
            const bool cutY = ink.y() < clip.y() - 0.5 || ink.maxY() > clip.maxY() + 0.5;
            const bool atX = std::abs(clip.x() - r.x()) < 1 || std::abs(clip.maxX() - r.maxX()) < 1;
            const bool atY = std::abs(clip.y() - r.y()) < 1 || std::abs(clip.maxY() - r.maxY()) < 1;
            if ((!cutX || (scrollsX && atX)) && (!cutY || (scrollsY && atY)))
                return true;
        }
        return false;
    }

    // A button's title drawn over its own icon (as the recording of a drawing pass has them).
    void checkIcon(ui::Button& button)
    {
        ui::Label* title = button.titleLabel();
        if (!m_recording || !title || title->isHidden() || title->text().empty())
            return;
        const gfx::Font font = title->fittedFont();
        const Rect tb = title->bounds();
        const double width = std::min(font.widthOf(title->text()), tb.width());
        double x = tb.x();
        if (title->textAlignment() == gfx::TextAlignment::Center)
            x += (tb.width() - width) / 2;
        else if (title->textAlignment() == gfx::TextAlignment::Right)
            x += tb.width() - width;
        const Rect drawn = title->convertRectTo({ x, tb.midY() - font.lineHeight() / 2, width, font.lineHeight() }, nullptr);
        for (const gfx::DrawOp& op : m_recording->ops()) {
            if (op.owner != &button || op.kind != gfx::DrawOp::Kind::Image)
                continue;
            // A background image is drawn across the button; an icon is smaller.
            const Rect own = button.convertRectTo(button.bounds(), nullptr);
            if (op.rect.width() >= own.width() - 1 && op.rect.height() >= own.height() - 1)
                continue;
            const Rect both = intersection(drawn, op.rect);
            if (both.width() > 1 && both.height() > 2)
                add("overlap", title->text(), "\"" + title->text() + "\" " + describe(drawn) + " over its icon " + describe(op.rect));
        }
    }

    // Ink gap below which two texts on one line run together.
    static constexpr double kLeastGap = 2;

    ui::Window& m_window;
    const gfx::Recording* m_recording;
    std::vector<Fault> m_faults;
    std::vector<DrawnText> m_texts;
};

} // namespace screen_fit
