#pragma once

#include "Trade/View/TradeInputFilter.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ui {
class Button;
class TextField;
class View;
}

// The number row and the "验证" button that the mobile-number verification screens share (44, 5
// and 65): the keyboard goes as the eleventh character is typed, and "验证" hands on a number only
// once it passes the two input checks.
class MobileNumberEntry {
public:
    static constexpr const char* kMissing = "  手机号码必须填写。";
    static constexpr const char* kWrongLength = "  手机号码须为11位。";
    static constexpr size_t kLength = 11;

    explicit MobileNumberEntry(std::string_view allowed);
    ~MobileNumberEntry();
    MobileNumberEntry(const MobileNumberEntry&) = delete;
    MobileNumberEntry& operator=(const MobileNumberEntry&) = delete;

    // "手 机 号", the field and "验证" (a touch ending inside runs verify) at the top of view.
    void build(ui::View& view, std::function<void()> verify);
    // Dismisses the keyboard; the typed number when it can be verified for the selected saved
    // account, or none after the alert that says what is wrong.
    std::optional<std::string> checkedNumber();
    // Before the screen goes: the keyboard away; after it went: the field empty.
    void endEditing();
    void clear();

    ui::TextField* field() const { return tx0; }

private:
    TradeInputFilter m_filter;
    ui::TextField* tx0 { nullptr };
};

// The keyboard of a number field goes once it holds 11 characters while being edited.
void dismissAtFullNumber(ui::TextField* field);
