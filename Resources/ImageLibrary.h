#pragma once

namespace res {

// Registers every named image the program draws by code with gfx::Image. Idempotent.
void installImages();

} // namespace res
