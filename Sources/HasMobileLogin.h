#pragma once

#include <memory>

namespace ui {
class ViewController;
}

// Starts a trade session for the saved mobile account chosen by entrustIndex: the key exchange
// goes out. Until the session road exists the rest is a screen that names it.
class HasMobileLogin {
public:
    static void SendD();
    static ui::ViewController* screen();
};
