#pragma once

#include <string_view>

namespace res {

// The home screen's icons named in IconBtn.plist, its background "MM_BG.png", and the column
// editor's show-all and hide-all buttons.
void installHomeIcons();
// The caption printed on a home icon of that image name ("icon_zdph.png": "涨跌排行"), or null.
const char* homeIconCaption(std::string_view name);

} // namespace res
