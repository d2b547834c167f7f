#include "scene_fixture.h"

#include <stb_image_write.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bw::fixture {
namespace fs = std::filesystem;

namespace {

struct Face {
    std::array<Vector3, 4> corners;  // in order around the face
    int material;
};

// A box with zero z extent gives one face in its z plane, and one with zero y extent gives one
// face in its y plane. Any other box gives six faces. Corners follow the same order on every face,
// so texture coordinates that repeat every 4 vertices fit each face.
std::vector<Face> FacesOf(const XBox& b) {
    const Vector3 lo = b.min, hi = b.max;
    std::vector<Face> faces;
    auto add = [&](Vector3 a, Vector3 c1, Vector3 c2, Vector3 c3) {
        faces.push_back({{a, c1, c2, c3}, b.material});
    };
    if (lo.z == hi.z) {  // flat quad facing z
        add({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z});
        return faces;
    }
    if (lo.y == hi.y) {  // flat quad facing y
        add({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z});
        return faces;
    }
    add({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z});  // -z
    add({hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z});  // +z
    add({lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z});  // -x
    add({hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z});  // +x
    add({lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z});  // +y
    add({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z});  // -y
    return faces;
}

// Uses default stream formatting, so whole numbers print without a decimal point, as in "1000".
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

void WriteXMesh(const fs::path& path, const std::vector<XBox>& boxes,
                const std::vector<XMaterial>& materials) {
    std::vector<Face> faces;
    for (const XBox& b : boxes) {
        for (const Face& f : FacesOf(b)) faces.push_back(f);
    }
    // Each face twice, once per winding, so it shows from both sides.
    const std::size_t vertexCount = faces.size() * 4;
    std::ostringstream x;
    // Each list item ends with "," except the last, which ends with ";" and so closes the list
    // with ";;". One box gives 6 faces, 24 vertices and 12 face entries.
    x << "xof 0303txt 0032\n\nMesh standIn {\n " << vertexCount << ";\n";
    for (std::size_t f = 0; f < faces.size(); ++f) {
        for (int c = 0; c < 4; ++c) {
            const Vector3& p = faces[f].corners[c];
            const bool last = f + 1 == faces.size() && c == 3;
            x << " " << Num(p.x) << ";" << Num(p.y) << ";" << Num(p.z) << ";" << (last ? ";" : ",")
              << "\n";
        }
    }
    x << " " << faces.size() * 2 << ";\n";
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const std::size_t v = f * 4;
        // The second entry lists the same four vertices in reverse order.
        x << " 4;" << v << "," << v + 1 << "," << v + 2 << "," << v + 3 << ";,\n";
        const bool last = f + 1 == faces.size();
        x << " 4;" << v + 3 << "," << v + 2 << "," << v + 1 << "," << v << ";" << (last ? ";" : ",")
          << "\n";
    }
    x << " MeshMaterialList {\n  " << materials.size() << ";\n  " << faces.size() * 2 << ";\n";
    // f / 2 maps both windings of a face to that face's material index.
    for (std::size_t f = 0; f < faces.size() * 2; ++f) {
        x << "  " << faces[f / 2].material << (f + 1 == faces.size() * 2 ? ";;\n" : ",\n");
    }
    for (const XMaterial& m : materials) {
        // The order is face colour RGBA, power, specular colour (always zero here), then emissive
        // colour.
        x << "  Material {\n   " << Num(m.r) << ";" << Num(m.g) << ";" << Num(m.b) << ";"
          << Num(m.a) << ";;\n   " << Num(m.power) << ";\n   0.0;0.0;0.0;;\n   " << Num(m.er) << ";"
          << Num(m.eg) << ";" << Num(m.eb) << ";;\n";
        // An empty name writes no TextureFilename block at all.
        if (!m.texture.empty()) {
            x << "   TextureFilename {\n    \"" << m.texture << "\";\n   }\n";
        }
        x << "  }\n";
    }
    x << " }\n MeshTextureCoords {\n  " << vertexCount << ";\n";
    // Vertex v gets kUv[v % 4], so the four corners of each face map onto the texture's four
    // corners.
    constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t v = 0; v < vertexCount; ++v) {
        x << "  " << Num(kUv[v % 4][0]) << ";" << Num(kUv[v % 4][1]) << ";"
          << (v + 1 == vertexCount ? ";" : ",") << "\n";
    }
    x << " }\n}\n";
    // Parent folders are created first, so a path into a model folder that does not exist yet
    // still works.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << x.str();
}

void WritePngBand(const fs::path& path, int width, int height, int bandRows, Rgba band, Rgba rest) {
    // Rows are tightly packed RGBA, so the stride passed to stb_image_write is width * 4.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const Rgba c = y < bandRows ? band : rest;
        for (int xx = 0; xx < width; ++xx) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + xx) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    fs::create_directories(path.parent_path());
    // stbi_write_png returns 0 on failure. The exception stops a test from running on a picture
    // that was never written.
    if (stbi_write_png(path.string().c_str(), width, height, 4, pixels.data(), width * 4) == 0) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void WritePng(const fs::path& path, int width, int height, Rgba colour) {
    WritePngBand(path, width, height, height, colour, colour);
}

TempFolder::TempFolder(const std::string& tag) {
    // Tag, process id and a per-process counter keep apart the folders of parallel test processes
    // and of one process. A leftover folder with the same name is cleared first.
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("bw_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void WriteProgramFolder(const fs::path& folder) {
    using namespace colours;
    // Black face colour with white emission and alpha 1.
    auto lit = [](std::string texture) {
        XMaterial m;
        m.r = m.g = m.b = 0;
        m.a = 1;
        m.er = m.eg = m.eb = 1;
        m.texture = std::move(texture);
        return m;
    };
    const fs::path floor = folder / "models/floor";
    // The floor is a 2000 x 2000 quad in the y = 0 plane, so FacesOf gives it one face.
    WriteXMesh(floor / "floor.x", {{{-1000, 0, -1000}, {1000, 0, 1000}, 0}}, {lit("floor.png")});
    WritePng(floor / "floor.png", 16, 16, kFloor);

    XMaterial needle = lit("");
    // Clearing green and blue leaves red emission for the needle.
    needle.eg = needle.eb = 0;
    WriteXMesh(folder / "models/needle/needle.x", {layout::kNeedle}, {needle});

    const fs::path cab = folder / "models/brasswood";
    // The fifth material has no box, so the cabinet's material count is 5 while only 4 materials
    // are used.
    XMaterial unused = lit("");
    WriteXMesh(cab / "brasswood.x",
               {layout::kBody, layout::kP2Display, layout::kP1Display, layout::kMarquee},
               {lit("body.png"), lit("C:\\art\\playerdisplay.png"), lit("playerdisplay.png"),
                lit("bwmarq.png"), unused});
    WritePng(cab / "body.png", 16, 16, kBody);
    WritePng(cab / "playerdisplay.png", 64, 32, kDisplayOwn);
    WritePng(cab / "bwmarq.png", 64, 32, kMarqueeOwn);
    for (int k = 1; k <= 11; ++k) {
        // Image 11 is "draw" in the display set and "gameover" in the marquee set; images 1..10
        // use their number.
        const std::string suffix = k == 11 ? "draw" : std::to_string(k);
        WritePng(cab / ("playerdisplay_" + suffix + ".png"), 64, 32, Display(k));
        const std::string marq = k == 11 ? "gameover" : std::to_string(k);
        WritePng(cab / ("bwmarq_" + marq + ".png"), 64, 32, Marquee(k));
    }

    const fs::path g = folder / "graphics";
    WritePng(g / "logo1.png", 64, 32, kLogo1);
    WritePng(g / "logo2.png", 64, 32, kLogo2);
    WritePng(g / "coin.png", 64, 16, kCoin);
    WritePng(g / "PressStart.png", 64, 16, kPressStart);
    const Rgba clear{0, 0, 0, 0};
    // Labels are 64 rows tall with 16 coloured rows on top, so their opaque part is a quarter of
    // the height.
    WritePngBand(g / "p1scr.png", 64, 64, 16, kP1Label, clear);
    WritePngBand(g / "p2scr.png", 64, 64, 16, kP2Label, clear);
}

}  // namespace bw::fixture
