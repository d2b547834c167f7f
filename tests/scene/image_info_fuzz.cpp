// libFuzzer entry: ReadImageSize on any bytes must stay inside its buffer and give either ""
// or "W|H" with two numbers of at most 65535.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scene/image_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string size_text = bw::ReadImageSizeFromMemory(data, size);
    if (size_text.empty()) return 0;
    const auto bar = size_text.find('|');
    if (bar == std::string::npos || bar == 0 || bar + 1 == size_text.size()) std::abort();
    if (std::stol(size_text.substr(0, bar)) > 65535) std::abort();
    if (std::stol(size_text.substr(bar + 1)) > 65535) std::abort();
    return 0;
}
