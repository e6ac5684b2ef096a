#pragma once

namespace res {

// The code keypad's keys: "0.png" … "alpha_done.png", light keys with dark captions.
void installKeypadImages();

} // namespace res
