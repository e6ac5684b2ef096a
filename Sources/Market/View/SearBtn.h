#pragma once

#include "UI/Button.h"

#include <string>

// One key of the code keypad: its index in the key sets, the text it stands for and the set it
// belongs to (1 digits, 2 letters). It shows the image named after the key.
class SearBtn : public ui::Button {
public:
    // initWithFrame: with the key's index, text and type.
    SearBtn(const gfx::Rect& frame, int index, std::string text, int type);

    int index;
    std::string btnText;
    int btnType;
};
