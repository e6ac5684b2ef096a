#pragma once

#include "Graphics/Font.h"
#include "UI/Control.h"
#include "UI/Keyboard.h"

#include <string>

namespace ui {

class TextField;

using gfx::Font;
using gfx::TextAlignment;

// Posted after every accepted user edit, with the field as the object; never for code.
extern const char* const kTextFieldTextDidChangeNotification;

// A span of characters (code points) of the text.
struct TextRange {
    size_t location { 0 };
    size_t length { 0 };
    bool operator==(const TextRange&) const = default;
};

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field) { (void)field; return true; }
    virtual void textFieldDidBeginEditing(TextField& field) { (void)field; }
    virtual bool textFieldShouldEndEditing(TextField& field) { (void)field; return true; }
    virtual void textFieldDidEndEditing(TextField& field) { (void)field; }
    // Every user edit: a typed character, a deletion (empty replacement), a whole paste.
    virtual bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement)
    {
        (void)field, (void)range, (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(TextField& field) { (void)field; return true; }
    virtual bool textFieldShouldReturn(TextField& field) { (void)field; return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextAutocorrectionType { Default, No, Yes };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };

// One line of editable text. A tap makes it the first responder and brings up the keyboard;
// the caret stays at the end, as the system's forms only type and delete there.
class TextField : public Control {
public:
    explicit TextField(const Rect& frame = {});
    ~TextField() override;

    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }

    const std::string& text() const { return m_text; }
    // From code: no delegate call, no notification.
    void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    // What the field shows: the text, or a bullet per character when secure.
    std::string displayedText() const;
    bool clearsOnBeginEditing() const { return m_clearsOnBegin; }
    void setClearsOnBeginEditing(bool clears) { m_clearsOnBegin = clears; }
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool isClearButtonShown() const;
    bool adjustsFontSizeToFitWidth() const { return m_shrink; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size) { m_minimumFontSize = size; }
    Font fittedFont() const;
    TextAutocorrectionType autocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(TextAutocorrectionType type) { m_autocorrection = type; }
    TextAutocapitalizationType autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { m_autocapitalization = type; }
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    // Off for a field with its own keypad: focus brings up no system keyboard.
    bool usesSystemKeyboard() const { return m_systemKeyboard; }
    void setUsesSystemKeyboard(bool uses) { m_systemKeyboard = uses; }

    // The most characters the user may enter (0: no limit); text set by code is not cut.
    size_t maxLength() const { return m_maxLength; }
    void setMaxLength(size_t characters) { m_maxLength = characters; }

    bool isEditing() const { return m_editing; }

    // User edits, as the keyboard makes them.
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    // Taken as the field's keyboard could type it (a number pad refuses anything but digits), up
    // to the maximum length.
    void paste(const std::string& text);
    void userTappedClearButton();

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;

    void touchesEnded(const Touches& touches, const Event& event) override;

protected:
    void drawRect(const Rect& rect) override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    bool edit(TextRange range, const std::string& replacement);
    // The characters of `text` that still fit under the maximum length.
    std::string fitting(const std::string& text) const;
    Rect textRect() const;
    Rect clearButtonRect() const;

    TextFieldDelegate* m_delegate { nullptr };
    std::string m_text;
    std::string m_placeholder;
    Color m_textColor { Color::black() };
    Font m_font { Font::systemFont(17) };
    TextAlignment m_alignment { TextAlignment::Left };
    TextBorderStyle m_borderStyle { TextBorderStyle::None };
    bool m_secure { false };
    bool m_clearsOnBegin { false };
    TextFieldViewMode m_clearButtonMode { TextFieldViewMode::Never };
    bool m_shrink { false };
    double m_minimumFontSize { 0 };
    TextAutocorrectionType m_autocorrection { TextAutocorrectionType::Default };
    TextAutocapitalizationType m_autocapitalization { TextAutocapitalizationType::Sentences };
    KeyboardType m_keyboardType { KeyboardType::Default };
    ReturnKeyType m_returnKeyType { ReturnKeyType::Default };
    bool m_systemKeyboard { true };
    bool m_editing { false };
    size_t m_maxLength { 0 };
};

} // namespace ui
