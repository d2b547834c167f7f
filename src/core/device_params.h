#pragma once
// Creation parameters of the OpenGL device and the pure decisions made from them, kept apart
// from GL so tests can check them without a window.
#include <cmath>
#include <string>

namespace bw {

// The off-screen back buffer the scene is drawn into.
struct DeviceParams {
    int width = 0;           // back-buffer width in pixels
    int height = 0;          // back-buffer height in pixels
    bool antiAlias = false;  // ask for 4 samples; falls back to none where refused
};

// Round to nearest with ties to even: 800.5 -> 800, 801.5 -> 802 (the back-buffer size rule).
inline int RoundHalfToEven(float value) {
    return static_cast<int>(std::nearbyint(static_cast<double>(value)));  // default FE_TONEAREST
}

inline DeviceParams MakeDeviceParams(float resWidth, float resHeight, bool antiAlias) {
    return {RoundHalfToEven(resWidth), RoundHalfToEven(resHeight), antiAlias};
}

// Depth buffers in the order they are asked for; the first that gives a complete target wins.
enum class DepthFormat { None, D32, D24S8, D16 };

inline const char* DepthFormatName(DepthFormat format) {
    switch (format) {
        case DepthFormat::D32:
            return "32-bit depth";
        case DepthFormat::D24S8:
            return "24-bit depth with 8-bit stencil";
        case DepthFormat::D16:
            return "16-bit depth";
        case DepthFormat::None:
            break;
    }
    return "no depth";
}

// works(format) tries one format; returns the first that works, or None.
template <class Works>
DepthFormat ChooseDepthFormat(Works&& works) {
    for (DepthFormat format : {DepthFormat::D32, DepthFormat::D24S8, DepthFormat::D16})
        if (works(format)) return format;
    return DepthFormat::None;
}

// Where a back buffer of w x h lands in a drawable of dw x dh: as large as fits, same shape,
// centred; the rest is black bars.
struct ViewportRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ViewportRect&, const ViewportRect&) = default;
};

inline ViewportRect FitKeepingShape(int w, int h, int dw, int dh) {
    if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0) return {};
    // Compare dw/dh with w/h in integers to avoid rounding surprises.
    const long long lhs = static_cast<long long>(dw) * h, rhs = static_cast<long long>(dh) * w;
    ViewportRect r;
    if (lhs > rhs) {  // drawable wider: bars left and right
        r.height = dh;
        r.width = static_cast<int>((static_cast<long long>(dh) * w + h / 2) / h);
    } else {  // drawable taller (or same shape): bars top and bottom
        r.width = dw;
        r.height = static_cast<int>((static_cast<long long>(dw) * h + w / 2) / w);
    }
    r.x = (dw - r.width) / 2;
    r.y = (dh - r.height) / 2;
    return r;
}

}  // namespace bw
