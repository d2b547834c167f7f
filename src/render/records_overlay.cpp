/*
 * Lays out the records' panels into three batches: solid shapes, title text and body text. Draw
 * puts down the shared wood-and-brass panel, hands the batches to the summary, initials or table
 * layout, then flushes shapes first so all text lands on top. Positions are fractions of the width
 * and height stored by Create, and line thickness scales with height / 480. The free helpers
 * format draw times for these panels.
 */
#include "render/records_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bw {

using namespace records_colour;

std::string FormatDrawMs(double ms) {
    char text[32];
    // %.0f rounds, so 183.6 shows as "184 ms".
    std::snprintf(text, sizeof text, "%.0f ms", ms);
    return text;
}

std::string BarTimeText(double ms) {
    char text[32];
    if (ms < 1000)
        std::snprintf(text, sizeof text, "%.0f", ms);
    else
        std::snprintf(text, sizeof text, "%.1fs", std::floor(ms / 100.0) / 10.0);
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
    // Reached only by a value outside the three named ranks.
    return kDim;
}

// The panel all three views share: wood shade in a brass frame. Returns its inner edges.
struct Box {
    float x0, y0, x1, y1;
};

// The frame that marks a draw timed from the visual bell's flash.
float LightMarkWidth(float screenHeight) {
    // At least 1: 480 high gives 2, 1080 high gives round(4.5) = 5.
    return std::max(1.0f, std::round(screenHeight / 240));
}

}  // namespace

std::optional<std::string> RecordsOverlay::Create(Device& device, const AssetReader& reader,
                                                  float resWidth, float resHeight,
                                                  const std::string& fontFolder) {
    w_ = resWidth;
    h_ = resHeight;
    // A font failure is not a Create failure: the reason is returned, but fonts_ is marked
    // created, so the panels still draw.
    if (auto why = fonts_.Create(device, reader, resWidth, resHeight, fontFolder))
        return *why + "; the records are shown without text";
    return std::nullopt;
}

void RecordsOverlay::Draw(Device& device, const RecordsView& view) const {
    if (!fonts_.Created() || view.panel == RecordsPanel::None) return;
    TextBatch solid = fonts_.Shapes();
    TextBatch title = fonts_.Title();
    TextBatch body = fonts_.Body();
    // The panel leaves the prompt's band at the bottom free.
    const float u = h_ / 480.0f;
    const float x0 = std::round(w_ * 0.06f), x1 = std::round(w_ * 0.94f);
    const float y0 = std::round(h_ * 0.03f), y1 = std::round(h_ * 0.79f);
    solid.Panel(x0, y0, x1, y1, u);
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
    // Shapes go first so bars and boxes lie under the text; title text goes last.
    solid.Flush(device);
    body.Flush(device);
    title.Flush(device);
}

void RecordsOverlay::DrawSummary(TextBatch& solid, TextBatch& title, TextBatch& body,
                                 const RecordsView& view) const {
    // The Summary panel needs view.summary to be set.
    const std::vector<PlayerSummary>& players = *view.summary;
    const float px0 = w_ * 0.06f, px1 = w_ * 0.94f, pw = px1 - px0;
    title.Text(w_ / 2, h_ * 0.03f + h_ * 0.085f, "YOUR DRAWS", kBrass, 0);
    const float top = h_ * 0.13f, bottom = h_ * 0.77f;
    // Sections share the height equally, and max(1, …) avoids dividing by zero with no players.
    // Two players at 480 high get (369.6 - 62.4) / 2 = 153.6 each.
    const float section =
        (bottom - top) / static_cast<float>(std::max<std::size_t>(1, players.size()));
    const float line = h_ * 0.046f;
    for (std::size_t k = 0; k < players.size(); ++k) {
        const PlayerSummary& p = players[k];
        const float sTop = top + section * static_cast<float>(k);
        const float sBottom = sTop + section;
        // A dim rule separates each section after the first from the one above.
        if (k > 0)
            solid.Rect(px0 + pw * 0.03f, sTop, px1 - pw * 0.03f, sTop + std::max(1.0f, h_ / 480),
                       kDim);
        body.Text(px0 + pw * 0.04f, sTop + line * 0.9f, "PLAYER " + std::to_string(p.player),
                  kBrass);
        if (p.lightCues > 0) {  // the key to the framed bars
            const float s = std::round(body.Ascent() * 0.8f), lx = px0 + pw * 0.26f;
            const float ly = sTop + line * 0.9f;
            solid.Frame(lx, ly - s, lx + s, ly, LightMarkWidth(h_), kCream);
            body.Text(lx + s * 1.6f, ly, "LIGHT CUE", kCream);
        }

        // Bars: taller is slower; the scale is a second, or the slowest draw above it. Each
        // bar has its time over it, in a band of its own below the player's line.
        const float cx0 = px0 + pw * 0.04f, cx1 = px0 + pw * 0.66f;
        const float cy0 = sTop + line * 2.1f, cy1 = sBottom - line * 1.1f;
        body.Text(cx0 + body.Width("PLAYER 1  "), sTop + line * 0.9f, "DRAW TIMES IN MS", kDim);
        // With draws of 300 and 1500 ms the scale becomes 1500, so the 300 ms bar is one fifth of
        // the chart's height. The 2-pixel minimum keeps a very fast draw visible.
        double scaleMs = 1000;
        for (const auto& r : p.rounds)
            if (r) scaleMs = std::max(scaleMs, r->drawMs);
        // Each round gets an equal slot; its bar spans 18% to 82% of the slot.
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
                if (r->cue == DrawCue::Light)  // timed from the flash: framed as a lamp is
                    solid.Frame(std::round(bx + slot * 0.18f), std::round(cy1 - height),
                                std::round(bx + slot * 0.82f), cy1, LightMarkWidth(h_), kCream);
                // The time sits a quarter line above the bar's top.
                body.Text(bx + slot / 2, std::round(cy1 - height - line * 0.25f),
                          BarTimeText(r->drawMs), kCream, 0);
            }
            // Round numbers count from 1 and sit under the baseline, whether or not the round was
            // fired.
            body.Text(bx + slot / 2, cy1 + line * 0.85f, std::to_string(i + 1), kDim, 0);
        }

        // Figures.
        const float fx = px0 + pw * 0.69f, vx = px1 - pw * 0.03f;
        float y = sTop + line * 0.9f;
        // Each call moves y down a line, so the rows stack in the order they are called.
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
        // The swatch colours tie counts 0, 1 and 2 to the fast, medium and slow zones.
        row("FAST", std::to_string(p.rankCounts[0]), kFast, true);
        row("MEDIUM", std::to_string(p.rankCounts[1]), kMedium, true);
        row("SLOW", std::to_string(p.rankCounts[2]), kSlow, true);
        if (p.Draws() < kSummaryRounds)
            body.Text(fx, y, std::to_string(kSummaryRounds - p.Draws()) + " NOT FIRED", kDim);
    }
}

void RecordsOverlay::DrawInitials(TextBatch& solid, TextBatch& title, TextBatch& body,
                                  const RecordsView& view) const {
    title.Text(w_ / 2, h_ * 0.115f, "NEW FASTEST DRAW", kBrass, 0);
    const float line = h_ * 0.05f;
    const std::size_t n = std::max<std::size_t>(1, view.initials.size());
    const float px0 = w_ * 0.06f, pw = w_ * 0.88f;
    // Each half of the blink lasts 250 ms: at nowMs 600, 600 / 250 = 2 is even, so the letter
    // shows.
    const bool blinkOn = (view.nowMs / 250) % 2 == 0;
    for (std::size_t k = 0; k < view.initials.size(); ++k) {
        const InitialsView& iv = view.initials[k];
        // Player columns split 88% of the width evenly, centred at (k + 0.5) / n; two players at
        // 640 wide sit at x = 179.2 and 460.8.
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
            // No box is current once the entry is done; otherwise Position picks it.
            const bool current = !iv.entry->Done() && i == iv.entry->Position();
            solid.Rect(x, by0, x + box, by0 + box, 0xFF000000, true);
            solid.Frame(x, by0, x + box, by0 + box, std::max(2.0f, std::round(h_ / 240)),
                        current ? kBrass : kDim);
            if (!current || blinkOn) {
                // The chosen letter plus a terminating null makes a one-character string.
                const char letter[2] = {iv.entry->Letters()[static_cast<std::size_t>(i)], 0};
                // Adding 0.36 of the ascent to the box's middle puts the baseline low enough that
                // the capital sits about centred.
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
            // Rounded up to whole seconds: 1500 ms shows 2, and 1000 ms shows 1.
            const int seconds = (iv.entry->RemainingMs(view.nowMs) + 999) / 1000;
            body.Text(cx, y + 2 * line, std::to_string(seconds), kDim, 0);
        }
    }
}

void RecordsOverlay::DrawTable(TextBatch& solid, TextBatch& title, TextBatch& body,
                               const RecordsView& view) const {
    (void)solid;
    title.Text(w_ / 2, h_ * 0.115f, "FASTEST DRAWS", kBrass, 0);
    const auto& entries = view.table->Entries();
    // kFastestDrawsKept equal rows fill the band from 19% to 75.5% of the height.
    const float top = h_ * 0.19f,
                rowH = (h_ * 0.755f - top) / static_cast<float>(kFastestDrawsKept);
    // Columns centred as a block: place, time, initials, date.
    const float cw = body.Width("0");
    const bool anyLight =
        std::any_of(entries.begin(), entries.end(), [](const FastestDraw& e) { return e.light; });
    const float blockW = cw * (anyLight ? 41 : 30);
    const float x = std::round(w_ / 2 - blockW / 2);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FastestDraw& e = entries[i];
        // newPlaces holds zero-based table indices, which are compared with i.
        const bool fresh =
            std::find(view.newPlaces.begin(), view.newPlaces.end(), int(i)) != view.newPlaces.end();
        const std::uint32_t colour = fresh ? kBrass : kCream;
        // Each baseline sits one ascent below the top of its row.
        const float y = top + rowH * static_cast<float>(i) + body.Ascent();
        // Right-aligned ends: place at cell 3, time at cell 13. Initials start at cell 16, date at
        // cell 20.
        body.Text(x + cw * 3, y, std::to_string(i + 1) + ".", kDim, 1);
        body.Text(x + cw * 13, y, FormatDrawMs(e.drawMs), colour, 1);
        body.Text(x + cw * 16, y, e.initials, colour);
        body.Text(x + cw * 20, y, e.date, fresh ? kBrass : kDim);
        if (e.light) body.Text(x + cw * 32, y, "LIGHT CUE", fresh ? kBrass : kCream);
    }
}

}  // namespace bw
