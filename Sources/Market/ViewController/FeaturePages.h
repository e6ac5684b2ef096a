#pragma once

// The paid features that the keypad's function codes and the decision-system menu both open:
// the stock pools and the introduction pages shown without the right.
namespace features {

constexpr int kStockPoolRight = 11;
constexpr int kDDERight = 12;
constexpr int kThemeRight = 13;

// The subscriber holds the right and it has not expired.
bool hasRight(int right);
// The pool configuration names pools and gives each an id and a display type.
bool hasStockPools();
// The first pool of the first group on screen 42, with its first page and the risk notice's text
// asked for after the switch. Without a usable configuration, pool 0 shown as panels.
void openStockPools();
// A paid feature's introduction ("f/qygc.html", "f/dde.html" in the news pages) in the browser,
// popped back to when it is on the stack, titled "收费功能".
void openIntroduction(const char* page);
// The theme monitor page in the browser.
void openThemeMonitor();

} // namespace features
