#pragma once

namespace res {

// The home screen's icons named in IconBtn.plist and its background "MM_BG.png".
void installHomeIcons();

} // namespace res
