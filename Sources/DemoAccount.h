#pragma once

#include <string>

// The demo's customer ("broker,mobile,communication password,…", the QEL_DEMO_TRADE setting)
// becomes the first saved mobile account when none is saved, so the program opens on the home
// screen. False when an account was saved already or the text names no mobile number.
bool storeDemoAccount(const std::string& text);
