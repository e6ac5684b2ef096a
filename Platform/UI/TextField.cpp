/*
 * Edits and draws a single line of UTF-8 text whose positions are counted in code points. Typing,
 * pasting and deleting turn into a character range and go through edit(), which asks the delegate,
 * changes the text, posts the notification and sends the control event; the clear button has its
 * own path with its own delegate question. Delegates, observers and actions may destroy the field,
 * so a weak self is checked between such calls. Drawing works from displayedText(), so measuring,
 * shrinking and the caret agree with the bullets of a secure field.
 */
#include "UI/TextField.h"

#include "Core/NotificationCenter.h"
#include "Foundation/Secret.h"
#include "Graphics/Context.h"
#include "UI/Application.h"

#include <algorithm>

namespace ui {

const char* const kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

namespace {

constexpr double kClearButtonSize = 19;

bool isContinuation(char c)
{
    // UTF-8 continuation bytes have the form 10xxxxxx. In "é" (c3 a9), a9 & c0 is 80, a
    // continuation, while c3 & c0 is c0, the start of a character.
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

size_t characterCount(std::string_view text)
{
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); }));
}

// The byte offset of character index (clamped to the end).
size_t byteOffset(std::string_view text, size_t index)
{
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the first byte of a character is counted, so the result never splits one. In "aéb",
        // index 2 gives byte 3, because é takes bytes 1 and 2.
        if (isContinuation(text[i]))
            continue;
        if (seen == index)
            return i;
        ++seen;
    }
    return text.size();
}

bool onlyCharacters(std::string_view text, std::string_view allowed)
{
    return std::all_of(text.begin(), text.end(), [allowed](char c) { return allowed.find(c) != std::string_view::npos; });
}

// The keys of a pad keyboard; none for the keyboards with letters.
const char* padKeys(KeyboardType type)
{
    switch (type) {
    case KeyboardType::NumberPad: return "0123456789";
    case KeyboardType::PhonePad: return "0123456789+*#";
    // Null means no restriction; insertText() and paste() then skip the key check.
    default: return nullptr;
    }
}

} // namespace

TextField::TextField(const Rect& frame) : Control(frame)
{
    setBackgroundColor(Color::clear());
}

TextField::~TextField()
{
    // A focused field gives up its role here, so that the application is not left with a responder
    // that is being destroyed and the keyboard does not stay up without a field.
    if (isFirstResponder()) {
        Application::Instance().setFirstResponder(nullptr);
        if (m_systemKeyboard)
            Keyboard::Instance().hide();
    }
    fnd::wipe(m_text);
}

void TextField::setText(const std::string& text)
{
    fnd::replaceWiping(m_text, 0, m_text.size(), text);
    setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& placeholder)
{
    m_placeholder = placeholder;
    setNeedsDisplay();
}

void TextField::setTextColor(Color color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    m_borderStyle = style;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    m_clearButtonMode = mode;
    setNeedsDisplay();
}

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_shrink = adjusts;
    setNeedsDisplay();
}

std::string TextField::displayedText() const
{
    // The bullets follow the number of characters, not bytes: "aé" is three bytes but shows two
    // bullets.
    if (!m_secure)
        return m_text;
    std::string out;
    for (size_t i = characterCount(m_text); i > 0; --i)
        out += "●";
    return out;
}

bool TextField::isClearButtonShown() const
{
    if (m_text.empty())
        return false;
    switch (m_clearButtonMode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return m_editing;
    case TextFieldViewMode::UnlessEditing: return !m_editing;
    case TextFieldViewMode::Always: return true;
    }
    return false;
}

Font TextField::fittedFont() const
{
    Font font = m_font;
    if (!m_shrink)
        return font;
    const double width = textRect().width();
    // A minimum size of 0 or less counts as unset, and 8 points is used.
    const double floor = m_minimumFontSize > 0 ? m_minimumFontSize : 8;
    const std::string shown = displayedText();
    // Shrinks a point at a time and stops exactly at the floor: 8.5 goes to 8, not 7.5. Text still
    // too wide at the floor stays too wide, and a font already below it is left as it is.
    while (font.pointSize() > floor && font.widthOf(shown) > width)
        font = font.withSize(std::max(floor, font.pointSize() - 1));
    return font;
}

bool TextField::canBecomeFirstResponder() const
{
    if (!isEnabled() || isHidden())
        return false;
    // The delegate is asked last, so it hears nothing for a disabled or hidden field.
    return !m_delegate || m_delegate->textFieldShouldBeginEditing(const_cast<TextField&>(*this));
}

bool TextField::canResignFirstResponder() const
{
    return !m_delegate || m_delegate->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

void TextField::didBecomeFirstResponder()
{
    // The delegate may destroy the field, so the event is sent only if it is still there.
    // m_editing is set before the call, so the delegate already finds isEditing() true.
    Weak<View> self(this);
    m_editing = true;
    if (m_clearsOnBegin)
        fnd::wipe(m_text);
    setNeedsDisplay();
    if (m_systemKeyboard)
        Keyboard::Instance().show(m_keyboardType);
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(*this);
    if (self)
        sendActionsForControlEvents(ControlEventEditingDidBegin);
}

void TextField::didResignFirstResponder()
{
    Weak<View> self(this);
    m_editing = false;
    setNeedsDisplay();
    // The keyboard is hidden before the delegate is told: if the delegate moves focus to another
    // field, that field's show() then comes after this hide() and is not undone by it.
    if (m_systemKeyboard)
        Keyboard::Instance().hide();
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(*this);
    if (self)
        sendActionsForControlEvents(ControlEventEditingDidEnd);
}

// Returns false if the delegate refuses or destroys the field. After true the field may be gone as
// well, through an observer or an action, so callers must not touch members afterwards.
bool TextField::edit(TextRange range, const std::string& replacement)
{
    Weak<View> self(this);
    if (m_delegate && !m_delegate->shouldChangeCharactersInRange(*this, range, replacement))
        return false;
    if (!self)
        return false;
    // Offsets are worked out after the delegate call because the delegate may have changed the
    // text; byteOffset() clamps a range that now reaches past the end.
    const size_t from = byteOffset(m_text, range.location);
    const size_t to = byteOffset(m_text, range.location + range.length);
    fnd::replaceWiping(m_text, from, to - from, replacement);
    setNeedsDisplay();
    // Observers may end editing or drop the screen from here.
    base::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
    if (self)
        sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

void TextField::insertText(std::string_view text)
{
    if (!m_editing || text.empty())
        return;
    // A lone newline is the return key. It goes to the delegate and never into the text.
    if (text == "\n") {
        if (m_delegate)
            m_delegate->textFieldShouldReturn(*this);
        return;
    }
    // What is typed may be a password: the copies made here are wiped as they go.
    std::string clean;
    // Reserving the full size keeps the string from reallocating as it grows, which would leave an
    // unwiped piece of the text in freed memory.
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r')
            clean += c;
    // The pads have no other keys; a physical keyboard cannot type past them.
    const char* keys = padKeys(m_keyboardType);
    // One character without a key refuses the whole input: "12a" on a number pad enters nothing,
    // not "12".
    std::string kept = clean.empty() || (keys && !onlyCharacters(clean, keys)) ? std::string() : fitting(clean);
    fnd::wipe(clean);
    // Goes in at the end, where the caret is. With nothing left to insert, the delegate is not
    // asked.
    if (!kept.empty())
        edit({ characterCount(m_text), 0 }, kept);
    // Only the local copy is used here, as edit() may have ended with the field destroyed.
    fnd::wipe(kept);
}

void TextField::paste(const std::string& text)
{
    if (!m_editing || text.empty())
        return;
    // As typed: a pad cannot enter what it has no key for, so such a paste is refused whole.
    const char* keys = padKeys(m_keyboardType);
    // Checked before the text is cut to length, so with room for four characters "12345x" is
    // refused and not shortened to "1234".
    if (keys && !onlyCharacters(text, keys))
        return;
    std::string kept = fitting(text);
    if (!kept.empty())
        edit({ characterCount(m_text), 0 }, kept);
    fnd::wipe(kept);
}

std::string TextField::fitting(const std::string& text) const
{
    if (m_maxLength == 0)
        return text;
    const size_t have = characterCount(m_text);
    // The first test also keeps the unsigned subtraction from wrapping when code has set a text
    // beyond the limit. With a limit of 4 and "abc" present, "éz" is cut after one character, its
    // first two bytes, leaving "é".
    return have >= m_maxLength ? std::string() : text.substr(0, byteOffset(text, m_maxLength - have));
}

void TextField::deleteBackward()
{
    if (!m_editing || m_text.empty())
        return;
    // Removes one whole character: for "aé" the range { 1, 1 } becomes bytes 1 to 3.
    edit({ characterCount(m_text) - 1, 1 }, "");
}

void TextField::userTappedClearButton()
{
    if (m_delegate && !m_delegate->textFieldShouldClear(*this))
        return;
    // Clearing starts editing first, and does nothing if focus is refused.
    if (!m_editing && !becomeFirstResponder())
        return;
    // Taking focus can already have emptied the text, when the field clears on begin; no change is
    // then announced.
    if (m_text.empty())
        return;
    fnd::wipe(m_text);
    setNeedsDisplay();
    Weak<View> self(this);
    base::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
    if (self)
        sendActionsForControlEvents(ControlEventEditingChanged);
}

void TextField::touchesEnded(const Touches& touches, const Event& event)
{
    // Read before the base class handles the touch, which may change the tracking state or,
    // through an action, destroy the field.
    const bool tracking = isTracking();
    Weak<View> self(this);
    Control::touchesEnded(touches, event);
    if (!self || !tracking || touches.empty())
        return;
    const Point p = touches.front()->locationInView(this);
    if (!isInside(p))
        return;
    // The 19-point button takes touches 6 points beyond each edge, a 31-point target.
    if (isClearButtonShown() && clearButtonRect().insetBy(-6, -6).contains(p))
        userTappedClearButton();
    else
        becomeFirstResponder();
}

Rect TextField::textRect() const
{
    const Rect b = bounds();
    const double inset = m_borderStyle == TextBorderStyle::None ? 0 : 8;
    Rect r { b.x() + inset, b.y(), std::max(0.0, b.width() - 2 * inset), b.height() };
    // Leaves room for the clear button. In a bordered field 200 wide the text runs from 8 to 192,
    // or to 169 with the button, which starts at 175.
    if (isClearButtonShown())
        r.size.width = std::max(0.0, r.width() - kClearButtonSize - 4);
    return r;
}

Rect TextField::clearButtonRect() const
{
    const Rect b = bounds();
    return { b.maxX() - kClearButtonSize - 6, b.midY() - kClearButtonSize / 2, kClearButtonSize, kClearButtonSize };
}

void TextField::drawRect(const Rect&)
{
    gfx::Context* c = gfx::Context::current();
    if (!c)
        return;
    const Rect b = bounds();
    switch (m_borderStyle) {
    case TextBorderStyle::None: break;
    case TextBorderStyle::Line:
        c->setStrokeColor(Color::black());
        c->setLineWidth(1);
        // The half-point inset keeps a one-point stroke, centred on its path, wholly inside the
        // bounds.
        c->strokeRect(b.insetBy(0.5, 0.5));
        break;
    case TextBorderStyle::Bezel:
    case TextBorderStyle::RoundedRect:
        c->setFillColor(Color::whiteColor());
        c->setStrokeColor(Color::white(0.55));
        c->setLineWidth(1);
        c->beginPath();
        c->addRoundedRect(b.insetBy(0.5, 0.5), m_borderStyle == TextBorderStyle::RoundedRect ? 7 : 0);
        c->fillAndStrokePath();
        break;
    }
    const Rect r = textRect();
    const Font font = fittedFont();
    const Rect line { r.x(), r.y() + (r.height() - font.lineHeight()) / 2, r.width(), font.lineHeight() };
    const std::string shown = displayedText();
    if (shown.empty()) {
        if (!m_placeholder.empty()) {
            c->setFillColor(Color::white(0.7));
            c->drawText(m_placeholder, line, font, m_alignment);
        }
    } else {
        c->setFillColor(isEnabled() ? m_textColor : m_textColor.withAlpha(m_textColor.a * 0.5));
        c->drawText(shown, line, font, m_alignment);
    }
    if (m_editing) {
        // The width is capped so that the caret stays by the text area when the text overflows.
        // With an area from 8 to 192 and text 50 wide, the caret is drawn at 59 when left aligned,
        // 126 when centred and 193 when right aligned.
        const double width = std::min(r.width(), font.widthOf(shown));
        double x = r.x() + width;
        if (m_alignment == TextAlignment::Center)
            x = r.midX() + width / 2;
        else if (m_alignment == TextAlignment::Right)
            x = r.maxX();
        c->setFillColor(Color::rgb(0x4a7bd8));
        c->fillRect({ x + 1, line.y(), 2, line.height() });
    }
    if (isClearButtonShown()) {
        const Rect cb = clearButtonRect();
        c->setFillColor(Color::white(0.7));
        c->fillEllipse(cb);
        c->setStrokeColor(Color::whiteColor());
        c->setLineWidth(2);
        c->strokeLine({ cb.x() + 6, cb.y() + 6 }, { cb.maxX() - 6, cb.maxY() - 6 });
        c->strokeLine({ cb.maxX() - 6, cb.y() + 6 }, { cb.x() + 6, cb.maxY() - 6 });
    }
}

} // namespace ui
