#pragma once

#include <string>

// The customer-service numbers of the account screens: settings (QEL_HOTLINE, QEL_SERVICE_PHONE).
namespace AccountPhones {

// Named by the help lines of the login, binding and verification screens.
std::string hotline();
// Named by the bound page and dialled by every telephone button.
std::string serviceNumber();
// Hands "tel:" and the number to the phone.
void dial(const std::string& number);

} // namespace AccountPhones
