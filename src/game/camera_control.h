#pragma once
// What the match asks of the cameras: named views, set at once or reached by a pan, and the
// return to the game's chosen view. The cameras (render/cameras.h) implement it.
#include <cstdint>
#include <string_view>

namespace bw {

class TimerSet;

// The named camera views. ViewName (GameState) holds the view chosen for the current game; the
// dial close-up is a view of its own that no game chooses.
enum class View : std::uint8_t {
    None,
    AttractMode,
    P1Down,
    P1Up,
    P1Top,
    P2Split,
    P2Top,
    Score,
};

// The view's name as people read it in traces ("attractmode", "p1down", ..., "score").
std::string_view ViewText(View view);

class CameraControl {
public:
    virtual ~CameraControl() = default;
    // Adds the pan timer after the match's own timers, so that it ticks last in every step.
    virtual void AttachPanTimer(TimerSet& timers) = 0;
    // Fills the named views.
    virtual void SetupCameras() = 0;
    // Makes the view live at once. A running pan goes on.
    virtual void ApplyView(View view) = 0;
    // Starts a pan towards the view.
    virtual void PanTo(View view) = 0;
    // Pans back to the game's chosen view (ViewName); with none, towards the last pan target.
    virtual void ReturnToView() = 0;
    // The view-change key: the next view of the one- or two-player cycle, unless a pan runs.
    virtual void CycleView() = 0;
    virtual bool Panning() const = 0;
};

}  // namespace bw
