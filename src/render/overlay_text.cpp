/*
 * Bakes the overlay's three fonts into atlases and turns text and rectangles into textured quads
 * gathered into one strip per batch. OverlayFonts::Create bakes and uploads the fonts, then hands
 * out TextBatch objects that point into its atlases, so the batches must not outlive it. Callers
 * gather with Rect, Frame, Panel and Text, then call Flush, which draws the gathered quads and
 * empties the batch. The fonts are kept all together or not at all: if one fails, none is kept,
 * and Shapes falls back to a plain white texture.
 */
#include "render/overlay_text.h"

#include <algorithm>
#include <cmath>

#include "core/mip_levels.h"

namespace bw {

void TextBatch::Rect(float x0, float y0, float x1, float y1, std::uint32_t colour, bool shade) {
    // Without an atlas, (0.5, 0.5) samples the middle of the white texture. With one, each vertex
    // samples a single texel that the atlas marks as solid or as shade.
    float u = 0.5f, v = 0.5f;
    if (atlas_ != nullptr) {
        const float edge = static_cast<float>(atlas_->image.width);
        u = static_cast<float>(shade ? atlas_->shadeX : atlas_->solidX) / edge;
        v = static_cast<float>(shade ? atlas_->shadeY : atlas_->solidY) / edge;
    } else if (shade) {
        colour = (colour & 0x00FFFFFFu) | 0xC8000000u;  // (alpha from the texture: opaque)
    }
    Quad(x0, y0, x1, y1, u, v, u, v, colour);
}

void TextBatch::Frame(float x0, float y0, float x1, float y1, float t, std::uint32_t colour) {
    // Top and bottom run the full width and the sides fit between them, so no pixel is covered
    // twice.
    Rect(x0, y0, x1, y0 + t, colour);
    Rect(x0, y1 - t, x1, y1, colour);
    Rect(x0, y0 + t, x0 + t, y1 - t, colour);
    Rect(x1 - t, y0 + t, x1, y1 - t, colour);
}

void TextBatch::Panel(float x0, float y0, float x1, float y1, float u) {
    using namespace records_colour;
    Rect(x0, y0, x1, y1, kWood, true);
    // At 480 high (u = 1) the brass frame is 2 and the dim line is 1, inset by 5. At 1080 high (u
    // = 2.25) they are round(4.5) = 5 and round(2.25) = 2, inset by round(11.25) = 11.
    Frame(x0, y0, x1, y1, std::max(2.0f, std::round(2 * u)), kBrass);
    const float in = std::round(5 * u);
    Frame(x0 + in, y0 + in, x1 - in, y1 - in, std::max(1.0f, std::round(u)), kDim);
}

float TextBatch::Width(std::string_view text) const {
    if (atlas_ == nullptr) return 0;
    float w = 0;
    for (char c : text)
        if (const AtlasGlyph* g = atlas_->Glyph(c)) w += g->advance;
    // Advances are summed in atlas pixels and scaled by unit_ into placement units. Characters
    // with no glyph add nothing.
    return w * unit_;
}

void TextBatch::Text(float x, float y, std::string_view text, std::uint32_t colour, int align) {
    if (atlas_ == nullptr) return;
    if (align == 0) x -= Width(text) / 2;
    if (align > 0) x -= Width(text);
    // Whole atlas pixels, so each texel lands on one pixel of the target.
    float pen = std::round(x / unit_);
    y = std::round(y / unit_);
    const float edge = static_cast<float>(atlas_->image.width);
    for (char c : text) {
        const AtlasGlyph* g = atlas_->Glyph(c);
        if (g == nullptr) continue;
        if (g->x1 > g->x0) {
            const float gx = std::round(pen + g->offsetX), gy = std::round(y + g->offsetY);
            Quad(gx * unit_, gy * unit_, (gx + static_cast<float>(g->x1 - g->x0)) * unit_,
                 (gy + static_cast<float>(g->y1 - g->y0)) * unit_, static_cast<float>(g->x0) / edge,
                 static_cast<float>(g->y0) / edge, static_cast<float>(g->x1) / edge,
                 static_cast<float>(g->y1) / edge, colour);
        }
        pen += g->advance;
    }
}

void TextBatch::Flush(Device& device) {
    // Fewer than 4 vertices means no quad has been gathered.
    if (vertices_.size() < 4 || !texture_) return;
    device.SetTexture(0, texture_);
    // Quad i is vertices 6i to 6i + 3, joined to the next by two more; the strip goes out in
    // runs of whole quads, as long a strip as the device takes in one draw (the OpenGL
    // device's stream holds about 1,600 vertices and drops a longer strip).
    constexpr std::size_t kQuadsPerDraw = 200;
    // n quads take 6n - 2 vertices, so (size + 2) / 6 gives n back; for 3 quads, 16 vertices give
    // 18 / 6 = 3.
    const std::size_t quads = (vertices_.size() + 2) / 6;
    for (std::size_t first = 0; first < quads; first += kQuadsPerDraw) {
        const std::size_t count = std::min(kQuadsPerDraw, quads - first);
        // A run of count quads is 6·count - 2 vertices, so 6·count - 4 triangles; 200 quads are
        // 1198 vertices. Each run starts at the first vertex of quad first, which leaves out the
        // two joining vertices between runs.
        device.DrawScreenStrip(static_cast<int>(6 * count - 4), vertices_.data() + 6 * first);
    }
    vertices_.clear();
}

void TextBatch::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                     std::uint32_t colour) {
    const auto vertex = [&](float x, float y, float u, float v) {
        ScreenVertex s;
        s.x = x;
        s.y = y;
        s.rhw = 1;
        s.colour = colour;
        s.tu = u;
        s.tv = v;
        return s;
    };
    const ScreenVertex q[4] = {vertex(x0, y0, u0, v0), vertex(x1, y0, u1, v0),
                               vertex(x0, y1, u0, v1), vertex(x1, y1, u1, v1)};
    // Repeating the last vertex and the new quad's first vertex makes zero-area triangles, so
    // every quad joins the one strip. The corner order (top-left, top-right, bottom-left,
    // bottom-right) gives each quad its two triangles.
    if (!vertices_.empty()) {
        vertices_.push_back(vertices_.back());
        vertices_.push_back(q[0]);
    }
    vertices_.insert(vertices_.end(), q, q + 4);
}

OverlayFonts::Baked OverlayFonts::Bake(const AssetReader& reader, float resHeight,
                                       const std::string& fontFolder) {
    Baked baked;
    // At 480 high the sizes are 30 (title), 17 (body) and 29 (prompt). Each font is tried only
    // after the one before succeeds, so whyNot holds the first failure.
    baked.title = reader.Font(fontFolder + "/DejaVuSans-Bold.ttf", std::round(resHeight * 0.062f),
                              baked.whyNot, {});
    if (baked.title)
        baked.body = reader.Font(fontFolder + "/DejaVuSansMono-Bold.ttf",
                                 std::round(resHeight * 0.036f), baked.whyNot, {});
    // The prompt pictures' letters fill 30 of their 38 rows, shown 0.05 of the screen high.
    if (baked.body)
        baked.prompt =
            reader.Font(fontFolder + "/DejaVuSerif-Bold.ttf", std::round(resHeight * 0.0613f),
                        baked.whyNot, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
    // The texture levels too, so the device has only to upload them.
    for (auto* atlas : {&baked.title, &baked.body, &baked.prompt})
        if (*atlas) AddMipLevels((*atlas)->image);
    return baked;
}

std::optional<std::string> OverlayFonts::Create(Device& device, const AssetReader& reader,
                                                float resWidth, float resHeight,
                                                const std::string& fontFolder,
                                                float pixelsPerUnit) {
    w_ = resWidth;
    h_ = resHeight;
    // unit_ is placement units per atlas pixel. With pixelsPerUnit 2 it is 0.5 and the fonts bake
    // at twice resHeight, in target pixels. Zero or a negative value falls back to 1.
    unit_ = pixelsPerUnit > 0 ? 1 / pixelsPerUnit : 1;
    // This is set before anything can fail, so Draw goes ahead and draws shapes even when the
    // fonts fail.
    created_ = true;
    // 4 × 4 pixels of 4 bytes each, all 255.
    ImageData white{4, 4, std::vector<std::uint8_t>(64, 255)};
    solidTexture_ = device.CreateTexture(white);
    Baked baked = Bake(reader, resHeight / unit_, fontFolder);
    // One failure resets all three, so HasText is false and every text batch gets a null atlas.
    if (!baked.title || !baked.body || !baked.prompt) {
        title_.reset();
        body_.reset();
        prompt_.reset();
        return baked.whyNot + " (install fonts-dejavu-core)";
    }
    for (auto [atlas, font] : {std::pair{&baked.title, &title_}, std::pair{&baked.body, &body_},
                               std::pair{&baked.prompt, &prompt_}}) {
        *font = Font{std::move(**atlas), {}};
        (*font)->texture = device.CreateTexture((*font)->atlas.image);
    }
    return std::nullopt;
}

TextBatch OverlayFonts::Title() const {
    return TextBatch(title_ ? &title_->atlas : nullptr, title_ ? title_->texture : kNoTexture,
                     unit_);
}

TextBatch OverlayFonts::Body() const {
    return TextBatch(body_ ? &body_->atlas : nullptr, body_ ? body_->texture : kNoTexture, unit_);
}

TextBatch OverlayFonts::Prompt() const {
    return TextBatch(prompt_ ? &prompt_->atlas : nullptr, prompt_ ? prompt_->texture : kNoTexture,
                     unit_);
}

// With fonts, shapes sample the body atlas's solid texels, so shapes share the body font's
// texture. Without fonts, they use the white texture, while the text batches get kNoTexture and
// Flush draws nothing.
TextBatch OverlayFonts::Shapes() const {
    return TextBatch(body_ ? &body_->atlas : nullptr, body_ ? body_->texture : solidTexture_,
                     unit_);
}

}  // namespace bw
