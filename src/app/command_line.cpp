#include "app/command_line.h"

#include <cctype>

namespace bw {

bool IsSettingsSwitch(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ' ';
        line += arguments[i];
    }
    for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return line == "-cfg";
}

}  // namespace bw
