#pragma once

// The demo's customer ("broker,mobile,communication password,…", the QEL_DEMO_TRADE setting)
// becomes the first saved mobile account when none is saved, so the program opens on the home
// screen. False when an account was saved already or the text names no mobile number. The text
// from its third field on (the passwords) is wiped where it lies, in the environment: saved or
// not, no clear copy of them stays there.
bool storeDemoAccount(char* text);
