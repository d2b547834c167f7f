#include "platform/assets/x_material_forms.h"

#include <vector>

#include "core/quoted_text.h"

namespace bw {
namespace {

// The text form's tokens: "{", "}", ";", ",", quoted strings and runs of anything else;
// comments ("//" and "#") and blanks separate them.
class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}

    std::optional<std::string_view> Next() {
        for (;;) {
            while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
            if (at_ >= text_.size()) return std::nullopt;
            const bool comment = text_[at_] == '#' || text_.substr(at_, 2) == "//";
            if (!comment) break;
            while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        }
        const std::size_t start = at_;
        const char c = text_[at_];
        if (IsPunctuation(c)) {
            ++at_;
        } else if (c == '"') {
            ++at_;
            while (at_ < text_.size() && text_[at_] != '"') ++at_;
            if (at_ < text_.size()) ++at_;
        } else {
            while (at_ < text_.size() && !IsBlank(text_[at_]) && !IsPunctuation(text_[at_]) &&
                   text_[at_] != '"' && text_[at_] != '#' && text_.substr(at_, 2) != "//")
                ++at_;
        }
        return text_.substr(start, at_ - start);
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool IsPunctuation(char c) { return c == '{' || c == '}' || c == ';' || c == ','; }

    std::string_view text_;
    std::size_t at_ = 0;
};

// One open "{ ... }": a data object ("Mesh", "Material", ...), a template declaration, or a
// reference to an object named elsewhere ("{ Wood }").
struct Block {
    std::string_view kind;  // the template name; empty for a reference
    std::string_view name;
    bool hasMaterialList = false;  // for "Mesh"
};

// A name from the file, escaped and cut short for the message.
std::string Quoted(std::string_view name) {
    return name.empty() ? std::string() : " (" + QuotedText(name) + ")";
}

}  // namespace

std::optional<std::string> UnsupportedMaterialForm(std::string_view fileText) {
    // "xof 0303txt 0032": the format sits in bytes 8 to 11.
    if (fileText.size() < 16 || fileText.substr(8, 4) != "txt ") return std::nullopt;
    Tokens tokens(fileText.substr(16));
    std::vector<Block> open;
    std::vector<std::string_view> head;  // tokens since the last "{", "}", ";" or ","
    while (const auto token = tokens.Next()) {
        if (*token == "{") {
            Block block;
            if (!head.empty()) block.kind = head[0];
            if (head.size() > 1) block.name = head[1];
            const Block* parent = open.empty() ? nullptr : &open.back();
            const bool inTemplate = parent != nullptr && parent->kind == "template";
            if (!inTemplate) {
                const bool inList = parent != nullptr && parent->kind == "MeshMaterialList";
                if (block.kind == "Material" && !inList)
                    return "a material declared outside a mesh's material list" +
                           Quoted(block.name);
                if (block.kind.empty() && inList) {  // "{ Name }" or "{ Name <GUID> }"
                    const auto name = tokens.Next();
                    return "a material list entry naming a material by reference" +
                           Quoted(name && *name != "}" ? *name : std::string_view());
                }
                if (block.kind == "MeshMaterialList" && parent != nullptr && parent->kind == "Mesh")
                    open.back().hasMaterialList = true;
            }
            open.push_back(block);
            head.clear();
        } else if (*token == "}") {
            if (!open.empty()) {
                const Block closed = open.back();
                open.pop_back();
                const bool inTemplate = !open.empty() && open.back().kind == "template";
                if (closed.kind == "Mesh" && !closed.hasMaterialList && !inTemplate)
                    return "a mesh without a material list" + Quoted(closed.name);
            }
            head.clear();
        } else if (*token == ";" || *token == ",") {
            head.clear();
        } else {
            head.push_back(*token);
        }
    }
    return std::nullopt;
}

}  // namespace bw
