#pragma once

#include "UI/Keyboard.h"
#include "UI/View.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Button;

// The keys: a number pad (digits and delete, no return key) or a full keyboard (digits,
// letters, space, delete and return). A key sends its text or key to the first responder.
class KeyboardView : public View {
public:
    static constexpr const char* kDeleteTitle = "⌫";
    static constexpr const char* kReturnTitle = "return";
    static constexpr const char* kSpaceTitle = "space";

    explicit KeyboardView(KeyboardType type);

    KeyboardType type() const { return m_type; }
    void setType(KeyboardType type);
    Button* keyWithTitle(std::string_view title) const;
    bool hasReturnKey() const { return keyWithTitle(kReturnTitle) != nullptr; }

protected:
    void layoutSubviews() override;

private:
    void rebuild();
    static std::vector<std::vector<std::string>> rowsFor(KeyboardType type);

    KeyboardType m_type;
    std::vector<std::vector<Button*>> m_rows;
};

} // namespace ui
