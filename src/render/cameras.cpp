/*
 * Holds the seven fixed camera records and moves GameState::LiveCamera between them. ApplyCamera
 * jumps at once, while StartPan, ReturnToView and CycleView store a destination in panTarget_ and
 * enable the panStep timer, whose PanStep tick walks the live camera there and disables the timer
 * on arrival. Until AttachPanTimer has run, every pan is applied at once instead. After each
 * change the view transform goes to the device, if one is set.
 */
#include "render/cameras.h"

#include <array>

#include "core/device.h"
#include "core/timer.h"

namespace bw {
namespace {

// The six pan components in pan order: eye x, y, z, target x, y, z.
std::array<float*, 6> Components(CameraRecord& c) {
    return {&c.eye.x, &c.eye.y, &c.eye.z, &c.target.x, &c.target.y, &c.target.z};
}

CameraRecord MakeCamera(float ex, float ey, float ez, float tx, float ty, float tz) {
    return {MakeVector(ex, ey, ez), MakeVector(tx, ty, tz)};
}

}  // namespace

Cameras::Cameras(GameState& state, Device* device) : state_(state), device_(device) {}

void Cameras::AttachPanTimer(TimerSet& timers) {
    // Repeated calls keep the first timer, so no second panStep is ever added.
    if (panStep_ != nullptr) return;
    // The tick captures this, so this Cameras must outlive every later step of timers.
    panStep_ = &timers.Add("panStep", 1, false, [this] { PanStep(); });
}

void Cameras::SetupCameras() {
    CamAttract = MakeCamera(0, 20, 90, 0, 0, 0);
    CamP1Down = MakeCamera(25, 20, 0, 0, 0, 0);
    CamP1Up = MakeCamera(25, 20, 0, 0, 20, 0);
    CamP1Top = MakeCamera(8, 17, 1, -29, -540, 1);
    CamP2Split = MakeCamera(41, 21, 12, 36, 20, 12);
    CamP2Top = MakeCamera(0, 30, 1, 0, 0, 0);
    CamScore = MakeCamera(0, 16, 17, 0, -25, -787);
}

void Cameras::SetViewTransform() {
    if (device_ != nullptr) device_->SetTransform(TransformState::View, ViewOf(state_.LiveCamera));
}

void Cameras::ApplyCamera(const CameraRecord& record) {
    state_.LiveCamera = record;
    SetViewTransform();
}

void Cameras::StartPan(const CameraRecord& record) {
    panTarget_ = record;
    if (panStep_ == nullptr) {
        ApplyCamera(panTarget_);
        return;
    }
    panStep_->Enable();
}

void Cameras::PanStep() {
    auto live = Components(state_.LiveCamera);
    auto destination = Components(panTarget_);

    // Snap pass: a component more than 100 units away jumps to its destination.
    for (std::size_t i = 0; i < live.size(); ++i) {
        const float d = *live[i] - *destination[i];
        // Example: live x 0, destination 150 gives d = -150, so x jumps to 150; live 50,
        // destination 120 gives d = -70, so x stays and is stepped to 51 below.
        if (d > 100.0f || d < -100.0f) *live[i] = *destination[i];
    }
    // Step pass: one unit towards the destination, tested again after the first move.
    for (std::size_t i = 0; i < live.size(); ++i) {
        // The second test sees the value the first one changed: live 3, destination 4 becomes 4,
        // then 4 > 4 fails, so a gap of one closes exactly.
        if (*live[i] < *destination[i]) *live[i] += 1.0f;
        if (*live[i] > *destination[i]) *live[i] -= 1.0f;
    }
    SetViewTransform();

    // The pan ends only when all six values equal the destination's.
    if (state_.LiveCamera == panTarget_ && panStep_ != nullptr) panStep_->Disable();
}

const CameraRecord& Cameras::Record(View view) const {
    switch (view) {
        case View::AttractMode:
            return CamAttract;
        case View::P1Down:
            return CamP1Down;
        case View::P1Up:
            return CamP1Up;
        case View::P1Top:
            return CamP1Top;
        case View::P2Split:
            return CamP2Split;
        case View::P2Top:
            return CamP2Top;
        case View::Score:
            return CamScore;
        case View::None:
            break;
    }
    // View::None matches no record, so the current destination is returned.
    return panTarget_;
}

void Cameras::ReturnToView() {
    // For None or Score the last destination is kept.
    if (state_.ViewName != View::None && state_.ViewName != View::Score)
        panTarget_ = Record(state_.ViewName);
    if (panStep_ != nullptr) {
        panStep_->Enable();
    } else {
        ApplyCamera(panTarget_);
    }
}

void Cameras::CycleView() {
    // The key is ignored mid-pan, so a view is reached before the next one starts.
    if (Panning()) return;
    View& view = state_.ViewName;
    // One player cycles P1Up to P1Down to P1Top and back to P1Up; any other view, such as
    // AttractMode, goes to P1Up.
    if (state_.match.PlayerCount == 1) {
        if (view == View::P1Down) {
            view = View::P1Top;
        } else if (view == View::P1Up) {
            view = View::P1Down;
        } else {
            view = View::P1Up;
        }
    } else {
        // Two players cycle AttractMode to P2Top to P2Split and back; any other view goes to
        // AttractMode.
        if (view == View::AttractMode) {
            view = View::P2Top;
        } else if (view == View::P2Top) {
            view = View::P2Split;
        } else {
            view = View::AttractMode;
        }
        // Split mode is set before the pan starts, so the second cabinet shows during the pan into
        // P2Split.
        state_.SplitMode = view == View::P2Split;
    }
    StartPan(Record(view));
}

bool Cameras::Panning() const {
    return panStep_ != nullptr && panStep_->Enabled();
}

}  // namespace bw
