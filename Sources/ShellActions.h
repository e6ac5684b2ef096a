#pragma once

#include <string>

// What the places of the program reached from many screens do: the bottom toolbar's buttons,
// the one entry to trading, and the news pages on the news web server.
namespace shell {

// Every toolbar of every market screen; ignored while a looked-up security is awaited.
void toolbarAction(int tag);

// The toolbar's "委托", the links, icons and the home screen: the trade menu when a session
// exists, else the saved account's session start, else the mobile-number login.
void enterTrade();
// Whether enterTrade would start a session with the selected saved account.
bool savedAccountStartsSession();

// Opens the browser screen (44) on a news page with the given title; with popBack it returns to
// the browser when it is on the stack.
void openNewsPage(const std::string& path, const std::string& title, bool popBack);

} // namespace shell
