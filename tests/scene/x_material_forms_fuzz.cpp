// libFuzzer entry: the ".x" material-list scanner on any bytes, laid after a text header (the
// scanner looks at text files only) and as they are. It must stay inside its input and answer
// with nothing or one printable line of bounded length.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/assets/x_material_forms.h"

namespace {

void Check(std::string_view text) {
    const auto form = bw::UnsupportedMaterialForm(text);
    if (!form) return;
    if (form->empty() || form->size() > 200) std::abort();
    for (const char c : *form)
        if (c < 0x20 || c >= 0x7f) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    Check("xof 0303txt 0032\n" + std::string(bytes));
    return 0;
}
