#pragma once
// Smaller levels of a picture for minified sampling.
#include "core/device.h"

namespace bw {

// Adds the full chain of smaller levels to image (2 x 2 box filter, alpha included), so the
// device need not make them: a loading thread can pay for it ahead of texture creation.
void AddMipLevels(ImageData& image);

}  // namespace bw
