#include "Graphics/Context.h"
#include "Graphics/Image.h"

#include <cstddef>
#include <cstdint>

// Start-up advert bytes come from the network: PNG or JPEG, decoded and drawn.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gfx::Image image = gfx::Image::fromBytes(data, size);
    if (!image.isNull()) {
        gfx::Context context({ 16, 16 }, 1);
        image.stretchable(2, 2).draw(context, gfx::Rect { 0, 0, 16, 16 });
    }
    return 0;
}
