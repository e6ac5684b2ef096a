#pragma once

namespace res {

// The market menus' row logos ("qqzs.png" … "ztjk.png"): a tinted tile with a symbol and a caption.
void installMenuImages();

} // namespace res
