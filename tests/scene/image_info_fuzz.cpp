// libFuzzer entry: ReadImageSize on any bytes must stay inside its buffer and give either ""
// or "W|H" with two numbers of at most 65535. Each input is tried twice: as a file's start,
// and laid against the end of the 65536-byte window, where the JPEG search stops and its
// reads come closest to the edge.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scene/image_info.h"

namespace {

void Check(const std::string& sizeText) {
    if (sizeText.empty()) return;
    const auto bar = sizeText.find('|');
    if (bar == std::string::npos || bar == 0 || bar + 1 == sizeText.size()) std::abort();
    if (std::stol(sizeText.substr(0, bar)) > 65535) std::abort();
    if (std::stol(sizeText.substr(bar + 1)) > 65535) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(bw::ReadImageSizeFromMemory(data, size));
    if (size > 0 && size <= bw::kImageInfoBufferSize) {
        std::vector<std::uint8_t> atEnd(bw::kImageInfoBufferSize, 0);
        std::memcpy(atEnd.data() + atEnd.size() - size, data, size);
        Check(bw::ReadImageSizeFromMemory(atEnd.data(), atEnd.size()));
    }
    return 0;
}
