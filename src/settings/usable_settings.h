#pragma once
// Start-up fallback for sizes no device can use. A damaged or hand-edited "bwd.cfg" can leave
// the resolution or the texture limit at zero or far out of range; the game then starts at
// sizes that work and says on stderr what it replaced and why.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings/game_settings.h"

namespace bw {

// The resolution each side must lie in to be shown (pixels, both ends included).
inline constexpr float kMinResWidth = 64, kMinResHeight = 48, kMaxResSide = 16384;
// Whether a resolution of width x height lies in those ranges (false for a NaN side).
bool UsableSize(float width, float height);
// What replaces an unusable resolution, and an unusable texture limit ("Medium").
inline constexpr float kFallbackResWidth = 640, kFallbackResHeight = 480;
inline constexpr double kFallbackMaxTexSize = 512;

// What lines 1 to 3 of the file held, when the caller knows: the text of a line the reader
// could not use (the setting then holds the zero it started with), which the messages quote
// ("1e308", "nan") instead of that zero; and the texture quality as read, from which a
// replaced resolution gets its texture limit again (the reader held it to the one it read).
struct SizeLines {
    std::optional<std::string> unreadWidth, unreadHeight, unreadQuality;
    std::optional<double> quality;
};

// Replaces in `settings`:
//   - a resolution with a side out of range by 640 x 480 (lines 1 and 2 of the file);
//   - a texture limit below 1 pixel by 512 (line 3);
// then holds the texture limit to the screen as the reader does: a limit larger than both the
// width and the height becomes the width. Returns one message per line of the file that was
// replaced, naming cfgFile, the line, the value read, the reason and the value used, and one
// for a texture quality the list does not hold (99: the reader's limit from it, named); empty
// when nothing was replaced. Pure: prints nothing.
std::vector<std::string> ReplaceUnusableSizes(GameSettings& settings,
                                              const std::filesystem::path& cfgFile,
                                              const SizeLines& lines = {});

}  // namespace bw
