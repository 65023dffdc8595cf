// Image bytes (PNG and JPEG) as a downloaded icon brings them.
#include <cstdint>

#include "engine/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ImageLimits limits;
    limits.maxWidth = 1024;
    limits.maxHeight = 1024;
    limits.maxEncodedBytes = 1024 * 1024;
    auto image = engine::Image::fromBytes(data, size, limits);
    if (image && (image->width() > 1024 || image->height() > 1024)) __builtin_trap();
    return 0;
}
