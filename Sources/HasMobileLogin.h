#pragma once

#include <memory>

namespace ui {
class ViewController;
}

// Starts a trade session for the saved mobile account chosen by entrustIndex. Until the
// session road exists it opens a screen that names it.
class HasMobileLogin {
public:
    static void SendD();
    static ui::ViewController* screen();
};
