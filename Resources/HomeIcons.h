#pragma once

namespace res {

// The home screen's icons named in IconBtn.plist, its background "MM_BG.png", and the column
// editor's show-all and hide-all buttons.
void installHomeIcons();

} // namespace res
