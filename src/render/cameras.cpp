#include "render/cameras.h"

#include <array>
#include <string>

#include "platform/device.h"
#include "platform/timer.h"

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
    if (timpan_ != nullptr) return;
    timpan_ = &timers.Add("timpan", 1, false, [this] { PanStep(); });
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
    if (timpan_ == nullptr) {
        ApplyCamera(panTarget_);
        return;
    }
    timpan_->Enable();
}

void Cameras::PanStep() {
    auto live = Components(state_.LiveCamera);
    auto destination = Components(panTarget_);

    // Snap pass: a component more than 100 units away jumps to its destination.
    for (std::size_t i = 0; i < live.size(); ++i) {
        const float d = *live[i] - *destination[i];
        if (d > 100.0f || d < -100.0f) *live[i] = *destination[i];
    }
    // Step pass: one unit towards the destination, tested again after the first move.
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (*live[i] < *destination[i]) *live[i] += 1.0f;
        if (*live[i] > *destination[i]) *live[i] -= 1.0f;
    }
    SetViewTransform();

    if (state_.LiveCamera == panTarget_ && timpan_ != nullptr) timpan_->Disable();
}

void Cameras::ReturnToView() {
    const std::string& name = state_.ViewName;
    if (name == "p1top") {
        panTarget_ = CamP1Top;
    } else if (name == "p1down") {
        panTarget_ = CamP1Down;
    } else if (name == "p1up") {
        panTarget_ = CamP1Up;
    } else if (name == "attractmode") {
        panTarget_ = CamAttract;
    } else if (name == "p2top") {
        panTarget_ = CamP2Top;
    } else if (name == "p2split") {
        panTarget_ = CamP2Split;
    }
    if (timpan_ != nullptr) {
        timpan_->Enable();
    } else {
        ApplyCamera(panTarget_);
    }
}

void Cameras::CycleView() {
    if (Panning()) return;
    std::string& view = state_.ViewName;
    const CameraRecord* next = nullptr;
    if (state_.match.PlayerCount == 1) {
        if (view == "p1down") {
            view = "p1top";
            next = &CamP1Top;
        } else if (view == "p1up") {
            view = "p1down";
            next = &CamP1Down;
        } else {
            view = "p1up";
            next = &CamP1Up;
        }
    } else {
        if (view == "attractmode") {
            view = "p2top";
            state_.SplitMode = false;
            next = &CamP2Top;
        } else if (view == "p2top") {
            view = "p2split";
            state_.SplitMode = true;
            next = &CamP2Split;
        } else {
            view = "attractmode";
            state_.SplitMode = false;
            next = &CamAttract;
        }
    }
    StartPan(*next);
}

bool Cameras::Panning() const {
    return timpan_ != nullptr && timpan_->Enabled();
}

}  // namespace bw
