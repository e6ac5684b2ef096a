#pragma once

#include "Util/Util.h"

// The line height of the summary's 14-point font, the step of its rows.
inline const int E = Util::GetSysFontHeight2(14);
