/*
 * Builds the keys as buttons from a table of titles chosen by keyboard type, and spreads them over
 * the view. A change of type drops the old buttons and makes new ones, then asks for layout.
 * Touching a key goes through the application, as a key press for delete and return and as text
 * for the rest. The view's subviews own the buttons, while m_rows keeps plain pointers in the same
 * row order for layout and lookup.
 */
#include "UI/KeyboardView.h"

#include "UI/Application.h"
#include "UI/Button.h"
#include "UI/Label.h"

namespace ui {

KeyboardView::KeyboardView(KeyboardType type) : View({ 0, 0, 320, Keyboard::kHeight }), m_type(type)
{
    setBackgroundColor(Color::rgb(0x8d95a3));
    rebuild();
}

void KeyboardView::setType(KeyboardType type)
{
    // The same type again keeps the existing buttons, so their pointers stay valid.
    if (m_type == type)
        return;
    m_type = type;
    rebuild();
}

std::vector<std::vector<std::string>> KeyboardView::rowsFor(KeyboardType type)
{
    switch (type) {
    case KeyboardType::NumberPad:
        // The empty title holds a place in the last row, which keeps 0 in the middle column;
        // rebuild hides that key.
        return { { "1", "2", "3" }, { "4", "5", "6" }, { "7", "8", "9" }, { "", "0", kDeleteTitle } };
    case KeyboardType::PhonePad:
        return { { "1", "2", "3" }, { "4", "5", "6" }, { "7", "8", "9" }, { "+", "0", kDeleteTitle } };
    case KeyboardType::NumbersAndPunctuation:
        return { { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" },
                 { "-", "/", ":", ";", "(", ")", "$", "&", "@", "\"" },
                 { ".", ",", "?", "!", "'", kDeleteTitle },
                 { kSpaceTitle, kReturnTitle } };
    // Default, ASCIICapable, URL, NamePhonePad and EmailAddress share this layout.
    default:
        return { { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" },
                 { "q", "w", "e", "r", "t", "y", "u", "i", "o", "p" },
                 { "a", "s", "d", "f", "g", "h", "j", "k", "l" },
                 { "z", "x", "c", "v", "b", "n", "m", ".", kDeleteTitle },
                 { kSpaceTitle, kReturnTitle } };
    }
}

void KeyboardView::rebuild()
{
    for (auto& row : m_rows)
        for (Button* key : row)
            (void)key->removeFromSuperview();
    // Cleared once the buttons are out of the view, since these pointers are the way to find them.
    m_rows.clear();
    for (auto& titles : rowsFor(m_type)) {
        std::vector<Button*> row;
        for (const std::string& title : titles) {
            auto key = Button::create(ButtonType::RoundedRect);
            key->setTitle(title);
            key->setTitleColor(Color::black());
            key->setHidden(title.empty());
            // The handler needs its own copy, because the table of titles is gone once rebuild
            // returns.
            std::string text = title;
            key->addTarget(this, [text](Control&) {
                Application& app = Application::Instance();
                if (text == kDeleteTitle)
                    app.sendKey(Key::Backspace);
                else if (text == kReturnTitle)
                    app.sendKey(Key::Return);
                else if (text == kSpaceTitle)
                    app.sendText(" ");
                else
                    app.sendText(text);
            }, ControlEventTouchUpInside);
            row.push_back(addSubview(std::move(key)));
        }
        m_rows.push_back(std::move(row));
    }
    setNeedsLayout();
}

// Hidden keys are skipped, so the blank place in the number pad is not found by its empty title.
Button* KeyboardView::keyWithTitle(std::string_view title) const
{
    for (auto& row : m_rows)
        for (Button* key : row)
            if (!key->isHidden() && key->title() == title)
                return key;
    return nullptr;
}

void KeyboardView::layoutSubviews()
{
    const Rect b = bounds();
    // Rows share the height equally and keys share their row's width. At 320 by 216, five rows are
    // 43.2 high; a row of ten has keys 32 wide and the space and return row has two of 160, before
    // the inset. The minimum of 1 avoids dividing by zero.
    const double rowHeight = b.height() / double(std::max<size_t>(1, m_rows.size()));
    for (size_t r = 0; r < m_rows.size(); ++r) {
        auto& row = m_rows[r];
        const double width = b.width() / double(std::max<size_t>(1, row.size()));
        for (size_t k = 0; k < row.size(); ++k)
            row[k]->setFrame(Rect { k * width, r * rowHeight, width, rowHeight }.insetBy(2, 3));
    }
}

} // namespace ui
