#include "render/records_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/mip_levels.h"

namespace bw {

using namespace records_colour;

// Quads of one texture, drawn as one triangle strip (degenerate triangles join them).
class RecordsOverlay::Batch {
public:
    Batch(const FontAtlas* atlas, TextureHandle texture) : atlas_(atlas), texture_(texture) {}

    void Rect(float x0, float y0, float x1, float y1, std::uint32_t colour, bool shade = false) {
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
    // Frame of thickness t inside the rectangle.
    void Frame(float x0, float y0, float x1, float y1, float t, std::uint32_t colour) {
        Rect(x0, y0, x1, y0 + t, colour);
        Rect(x0, y1 - t, x1, y1, colour);
        Rect(x0, y0 + t, x0 + t, y1 - t, colour);
        Rect(x1 - t, y0 + t, x1, y1 - t, colour);
    }

    float Width(std::string_view text) const {
        if (atlas_ == nullptr) return 0;
        float w = 0;
        for (char c : text)
            if (const AtlasGlyph* g = atlas_->Glyph(c)) w += g->advance;
        return w;
    }
    float Ascent() const { return atlas_ != nullptr ? atlas_->ascent : 0; }

    // Text from the pen at (x, baseline y); align -1 left, 0 centre, 1 right of x.
    void Text(float x, float y, std::string_view text, std::uint32_t colour, int align = -1) {
        if (atlas_ == nullptr) return;
        if (align == 0) x -= Width(text) / 2;
        if (align > 0) x -= Width(text);
        // Whole pixels, so each texel lands on one pixel.
        float pen = std::round(x);
        y = std::round(y);
        const float edge = static_cast<float>(atlas_->image.width);
        for (char c : text) {
            const AtlasGlyph* g = atlas_->Glyph(c);
            if (g == nullptr) continue;
            if (g->x1 > g->x0) {
                const float gx = std::round(pen + g->offsetX), gy = std::round(y + g->offsetY);
                Quad(gx, gy, gx + static_cast<float>(g->x1 - g->x0),
                     gy + static_cast<float>(g->y1 - g->y0), static_cast<float>(g->x0) / edge,
                     static_cast<float>(g->y0) / edge, static_cast<float>(g->x1) / edge,
                     static_cast<float>(g->y1) / edge, colour);
            }
            pen += g->advance;
        }
    }

    void Flush(Device& device) {
        if (vertices_.size() < 4 || !texture_) return;
        device.SetTexture(0, texture_);
        device.DrawScreenStrip(static_cast<int>(vertices_.size()) - 2, vertices_.data());
        vertices_.clear();
    }

private:
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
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
        if (!vertices_.empty()) {
            vertices_.push_back(vertices_.back());
            vertices_.push_back(q[0]);
        }
        vertices_.insert(vertices_.end(), q, q + 4);
    }

    const FontAtlas* atlas_;
    TextureHandle texture_;
    std::vector<ScreenVertex> vertices_;
};

std::string FormatDrawMs(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f ms", ms);
    return text;
}

namespace {

std::uint32_t RankColour(DrawRank rank) {
    switch (rank) {
        case DrawRank::Fast:
            return kFast;
        case DrawRank::Medium:
            return kMedium;
        case DrawRank::Slow:
            return kSlow;
    }
    return kDim;
}

// The panel all three views share: wood shade in a brass frame. Returns its inner edges.
struct Box {
    float x0, y0, x1, y1;
};

}  // namespace

RecordsOverlay::Baked RecordsOverlay::Bake(float resHeight, const std::string& fontFolder) {
    Baked baked;
    baked.title = BakeFontAtlas(fontFolder + "/DejaVuSans-Bold.ttf", std::round(resHeight * 0.062f),
                                baked.whyNot);
    if (baked.title)
        baked.body = BakeFontAtlas(fontFolder + "/DejaVuSansMono-Bold.ttf",
                                   std::round(resHeight * 0.036f), baked.whyNot);
    // The texture levels too, so the device has only to upload them.
    for (auto* atlas : {&baked.title, &baked.body})
        if (*atlas) AddMipLevels((*atlas)->image);
    return baked;
}

std::optional<std::string> RecordsOverlay::Create(Device& device, float resWidth, float resHeight,
                                                  const std::string& fontFolder) {
    w_ = resWidth;
    h_ = resHeight;
    created_ = true;
    ImageData white{4, 4, std::vector<std::uint8_t>(64, 255)};
    solidTexture_ = device.CreateTexture(white);
    Baked baked = Bake(resHeight, fontFolder);
    if (!baked.title || !baked.body) {
        title_.reset();
        body_.reset();
        return baked.whyNot + " (install fonts-dejavu-core); the records are shown without text";
    }
    for (auto [atlas, font] : {std::pair{&baked.title, &title_}, std::pair{&baked.body, &body_}}) {
        *font = Font{std::move(**atlas), {}};
        (*font)->texture = device.CreateTexture((*font)->atlas.image);
    }
    return std::nullopt;
}

void RecordsOverlay::Draw(Device& device, const RecordsView& view) const {
    if (!created_ || view.panel == RecordsPanel::None) return;
    Batch solid(body_ ? &body_->atlas : nullptr, body_ ? body_->texture : solidTexture_);
    Batch title(title_ ? &title_->atlas : nullptr, title_ ? title_->texture : kNoTexture);
    Batch body(body_ ? &body_->atlas : nullptr, body_ ? body_->texture : kNoTexture);
    // The panel leaves the prompt's band at the bottom free.
    const float u = h_ / 480.0f;
    const float x0 = std::round(w_ * 0.06f), x1 = std::round(w_ * 0.94f);
    const float y0 = std::round(h_ * 0.03f), y1 = std::round(h_ * 0.79f);
    solid.Rect(x0, y0, x1, y1, kWood, true);
    solid.Frame(x0, y0, x1, y1, std::max(2.0f, std::round(2 * u)), kBrass);
    solid.Frame(x0 + std::round(5 * u), y0 + std::round(5 * u), x1 - std::round(5 * u),
                y1 - std::round(5 * u), std::max(1.0f, std::round(u)), kDim);
    switch (view.panel) {
        case RecordsPanel::Summary:
            DrawSummary(solid, title, body, view);
            break;
        case RecordsPanel::Initials:
            DrawInitials(solid, title, body, view);
            break;
        case RecordsPanel::Table:
            DrawTable(solid, title, body, view);
            break;
        case RecordsPanel::None:
            break;
    }
    solid.Flush(device);
    body.Flush(device);
    title.Flush(device);
}

void RecordsOverlay::DrawSummary(Batch& solid, Batch& title, Batch& body,
                                 const RecordsView& view) const {
    const std::vector<PlayerSummary>& players = *view.summary;
    const float px0 = w_ * 0.06f, px1 = w_ * 0.94f, pw = px1 - px0;
    title.Text(w_ / 2, h_ * 0.03f + h_ * 0.085f, "YOUR DRAWS", kBrass, 0);
    const float top = h_ * 0.13f, bottom = h_ * 0.77f;
    const float section =
        (bottom - top) / static_cast<float>(std::max<std::size_t>(1, players.size()));
    const float line = h_ * 0.046f;
    for (std::size_t k = 0; k < players.size(); ++k) {
        const PlayerSummary& p = players[k];
        const float sTop = top + section * static_cast<float>(k);
        const float sBottom = sTop + section;
        if (k > 0)
            solid.Rect(px0 + pw * 0.03f, sTop, px1 - pw * 0.03f, sTop + std::max(1.0f, h_ / 480),
                       kDim);
        body.Text(px0 + pw * 0.04f, sTop + line * 0.9f, "PLAYER " + std::to_string(p.player),
                  kBrass);

        // Bars: taller is slower; the scale is a second, or the slowest draw above it.
        const float cx0 = px0 + pw * 0.04f, cx1 = px0 + pw * 0.58f;
        const float cy0 = sTop + line * 1.3f, cy1 = sBottom - line * 1.1f;
        double scaleMs = 1000;
        for (const auto& r : p.rounds)
            if (r) scaleMs = std::max(scaleMs, r->drawMs);
        const float slot = (cx1 - cx0) / kSummaryRounds;
        solid.Rect(cx0, cy1, cx1, cy1 + std::max(1.0f, std::round(h_ / 480)), kDim);
        for (int i = 0; i < kSummaryRounds; ++i) {
            const float bx = cx0 + slot * static_cast<float>(i);
            const auto& r = p.rounds[static_cast<std::size_t>(i)];
            if (r) {
                const float height =
                    std::max(2.0f, static_cast<float>(r->drawMs / scaleMs) * (cy1 - cy0));
                solid.Rect(std::round(bx + slot * 0.18f), std::round(cy1 - height),
                           std::round(bx + slot * 0.82f), cy1, RankColour(r->rank));
            }
            body.Text(bx + slot / 2, cy1 + line * 0.85f, std::to_string(i + 1), kDim, 0);
        }

        // Figures.
        const float fx = px0 + pw * 0.63f, vx = px1 - pw * 0.04f;
        float y = sTop + line * 0.9f;
        const auto row = [&](const std::string& label, const std::string& value,
                             std::uint32_t colour, bool swatch) {
            if (swatch) {
                const float s = body.Ascent() * 0.8f;
                solid.Rect(fx, std::round(y - s), fx + s, y, colour);
                body.Text(fx + s * 1.6f, y, label, kCream);
            } else {
                body.Text(fx, y, label, kBrass);
            }
            body.Text(vx, y, value, kCream, 1);
            y += line;
        };
        row("BEST", p.bestMs ? FormatDrawMs(*p.bestMs) : "-", kCream, false);
        row("MEDIAN", p.medianMs ? FormatDrawMs(*p.medianMs) : "-", kCream, false);
        row("FAST", std::to_string(p.rankCounts[0]), kFast, true);
        row("MEDIUM", std::to_string(p.rankCounts[1]), kMedium, true);
        row("SLOW", std::to_string(p.rankCounts[2]), kSlow, true);
        if (p.Draws() < kSummaryRounds)
            body.Text(fx, y, std::to_string(kSummaryRounds - p.Draws()) + " NOT FIRED", kDim);
    }
}

void RecordsOverlay::DrawInitials(Batch& solid, Batch& title, Batch& body,
                                  const RecordsView& view) const {
    title.Text(w_ / 2, h_ * 0.115f, "NEW FASTEST DRAW", kBrass, 0);
    const float line = h_ * 0.05f;
    const std::size_t n = std::max<std::size_t>(1, view.initials.size());
    const float px0 = w_ * 0.06f, pw = w_ * 0.88f;
    const bool blinkOn = (view.nowMs / 250) % 2 == 0;
    for (std::size_t k = 0; k < view.initials.size(); ++k) {
        const InitialsView& iv = view.initials[k];
        const float cx = px0 + pw * (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
        float y = h_ * 0.22f;
        body.Text(cx, y, "PLAYER " + std::to_string(iv.player), kBrass, 0);
        y += line;
        body.Text(cx, y, FormatDrawMs(iv.bestMs) + "  No. " + std::to_string(iv.place + 1), kCream,
                  0);
        // Three letter boxes; the one being chosen is framed in brass and blinks.
        const float box = std::round(h_ * 0.1f), gap = std::round(h_ * 0.025f);
        const float bx0 = std::round(cx - (3 * box + 2 * gap) / 2),
                    by0 = std::round(y + line * 0.6f);
        for (int i = 0; i < 3; ++i) {
            const float x = bx0 + static_cast<float>(i) * (box + gap);
            const bool current = !iv.entry->Done() && i == iv.entry->Position();
            solid.Rect(x, by0, x + box, by0 + box, 0xFF000000, true);
            solid.Frame(x, by0, x + box, by0 + box, std::max(2.0f, std::round(h_ / 240)),
                        current ? kBrass : kDim);
            if (!current || blinkOn) {
                const char letter[2] = {iv.entry->Letters()[static_cast<std::size_t>(i)], 0};
                title.Text(x + box / 2, by0 + box / 2 + title.Ascent() * 0.36f, letter,
                           current ? kBrass : kCream, 0);
            }
        }
        y = by0 + box + line;
        if (iv.entry->Done()) {
            body.Text(cx, y, "THANK YOU", kCream, 0);
        } else {
            body.Text(cx, y, "COCK: NEXT LETTER", kCream, 0);
            body.Text(cx, y + line, "FIRE: KEEP IT", kCream, 0);
            const int seconds = (iv.entry->RemainingMs(view.nowMs) + 999) / 1000;
            body.Text(cx, y + 2 * line, std::to_string(seconds), kDim, 0);
        }
    }
}

void RecordsOverlay::DrawTable(Batch& solid, Batch& title, Batch& body,
                               const RecordsView& view) const {
    (void)solid;
    title.Text(w_ / 2, h_ * 0.115f, "FASTEST DRAWS", kBrass, 0);
    const auto& entries = view.table->Entries();
    const float top = h_ * 0.19f,
                rowH = (h_ * 0.755f - top) / static_cast<float>(kFastestDrawsKept);
    // Columns centred as a block: place, time, initials, date.
    const float cw = body.Width("0");
    const float blockW = cw * 30;
    const float x = std::round(w_ / 2 - blockW / 2);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FastestDraw& e = entries[i];
        const bool fresh =
            std::find(view.newPlaces.begin(), view.newPlaces.end(), int(i)) != view.newPlaces.end();
        const std::uint32_t colour = fresh ? kBrass : kCream;
        const float y = top + rowH * static_cast<float>(i) + body.Ascent();
        body.Text(x + cw * 3, y, std::to_string(i + 1) + ".", kDim, 1);
        body.Text(x + cw * 13, y, FormatDrawMs(e.drawMs), colour, 1);
        body.Text(x + cw * 16, y, e.initials, colour);
        body.Text(x + cw * 20, y, e.date, fresh ? kBrass : kDim);
    }
}

}  // namespace bw
