#pragma once

#include "Hosts/HeadlessHost.h"
#include "Market/ViewController/KeypadController.h"
#include "UI/Button.h"
#include "UI/NavigationBar.h"
#include "UI/NavigationController.h"

#include <string>

namespace testing_support {

// As a user looks a code up: the bar's "查询", then the digits on the keypad it opens. False
// where the bar shows no 查询 or no keypad comes up; what the digits open is the caller's to see.
inline bool lookUpOnKeypad(ui::HeadlessHost& host, ui::NavigationController& navigation, const std::string& digits)
{
    ui::Button* query = navigation.navigationBar()->rightButton();
    if (!query || query->title() != "查询")
        return false;
    host.tap(query);
    host.finishAnimations();
    auto* keypad = dynamic_cast<KeypadController*>(navigation.topViewController());
    if (!keypad)
        return false;
    for (char digit : digits)
        host.tap(keypad->keyWithIndex(digit - '0'));
    return true;
}

} // namespace testing_support
