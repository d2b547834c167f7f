#pragma once
// Small stand-in art written by the tests: ".x" meshes made of boxes and quads, flat-colour
// PNGs, and a whole program folder whose every picture has its own colour, so a frame can be
// checked region by region.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/math3d.h"

namespace bw::fixture {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct XMaterial {
    float r = 1, g = 1, b = 1, a = 1;  // face colour
    float power = 0;
    float er = 0, eg = 0, eb = 0;  // emissive
    std::string texture;           // "" = none
};

// Axis-aligned box (or flat quad where one extent is 0), drawn from both sides.
struct XBox {
    Vector3 min, max;
    int material = 0;
};

// A ".x" text file with one mesh: the boxes' faces with per-face materials and texture
// coordinates 0..1 on each face.
void WriteXMesh(const std::filesystem::path& path, const std::vector<XBox>& boxes,
                const std::vector<XMaterial>& materials);

void WritePng(const std::filesystem::path& path, int width, int height, Rgba colour);
// Top `bandRows` rows in `band`, the rest `rest`.
void WritePngBand(const std::filesystem::path& path, int width, int height, int bandRows, Rgba band,
                  Rgba rest);

// A fresh folder under the system's temporary folder, removed by the destructor.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Colours of the stand-in program folder.
namespace colours {
constexpr Rgba kBody{128, 128, 128};
constexpr Rgba kDisplayOwn{255, 255, 0};
constexpr Rgba kMarqueeOwn{0, 255, 255};
constexpr Rgba kFloor{0, 0, 160};
constexpr Rgba kNeedle{255, 0, 0};
constexpr Rgba kLogo1{255, 0, 128};
constexpr Rgba kLogo2{128, 0, 255};
constexpr Rgba kCoin{255, 255, 255};
constexpr Rgba kPressStart{255, 128, 0};
constexpr Rgba kP1Label{0, 128, 255};
constexpr Rgba kP2Label{0, 255, 128};
// Display image k (1..10, 11 = draw) and marquee image k (1..10, 11 = game over).
inline Rgba Display(int k) {
    return {static_cast<std::uint8_t>(20 * k), 200, 40};
}
inline Rgba Marquee(int k) {
    return {200, static_cast<std::uint8_t>(20 * k), 200};
}
}  // namespace colours

// Where the stand-in cabinet's pieces sit, in model units (the scene scales by 0.2).
namespace layout {
constexpr float kFrontZ = 42;  // body front; the body runs back to kBackZ
constexpr float kBackZ = 100;
constexpr float kPanelZ = 40;  // displays and marquee, just in front of the body
inline const XBox kBody{{-60, 0, kFrontZ}, {60, 130, kBackZ}, 0};
inline const XBox kP2Display{{20, 50, kPanelZ}, {50, 70, kPanelZ}, 1};
inline const XBox kP1Display{{-50, 50, kPanelZ}, {-20, 70, kPanelZ}, 2};
inline const XBox kMarquee{{-50, 105, kPanelZ}, {50, 125, kPanelZ}, 3};
inline const XBox kNeedle{{-4, 0, 0}, {4, 40, 8}, 0};
inline Vector3 Centre(const XBox& b) {
    return {(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, (b.min.z + b.max.z) / 2};
}
}  // namespace layout

// A complete program folder: floor (one blue material), needle (red, emissive, untextured),
// cabinet (body, P2 display, P1 display, marquee, one unused material), the display and
// marquee sets and the six overlays. Every material is emissive white with black diffuse
// (alpha 1), so what shows is the picture's own colour whatever the lights do. Overlay
// labels are opaque in their top quarter and transparent below.
void WriteProgramFolder(const std::filesystem::path& folder);

}  // namespace bw::fixture
