#pragma once

#include "UI/TextField.h"

#include <string_view>

// The character filter of the trade forms: an edit is taken when every character it inserts is
// in the allowed set, so a deletion always passes and a paste with one stranger is refused whole.
class TradeInputFilter : public ui::TextFieldDelegate {
public:
    static constexpr std::string_view kWithPoint = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.";
    static constexpr std::string_view kAlphanumeric = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

    explicit TradeInputFilter(std::string_view allowed = kWithPoint) : m_allowed(allowed) {}

    static bool accepts(std::string_view allowed, std::string_view replacement)
    {
        return replacement.find_first_not_of(allowed) == std::string_view::npos;
    }

    bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string& replacement) override
    {
        return accepts(m_allowed, replacement);
    }
    bool textFieldShouldReturn(ui::TextField& field) override
    {
        field.resignFirstResponder();
        return true;
    }

private:
    std::string_view m_allowed;
};
