#pragma once
// A Device that draws nothing: it keeps the state it was handed and a log of every call, and
// hands out texture and mesh handles. Tests of the scene, the frame and the overlays read it
// instead of pixels.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/device.h"

namespace bw {

class RecordingDevice : public Device {
public:
    enum class Call {
        SetRenderState,
        SetTextureStageState,
        SetTransform,
        SetMaterial,
        SetLight,
        LightEnable,
        SetTexture,
        SetVertexFormat,
        Clear,
        BeginScene,
        EndScene,
        Present,
        DrawSubset,
        DrawScreenStrip,
        CreateTexture,
        CreateMesh,
    };

    // One call as made. Fields not used by a call stay 0.
    struct Record {
        Call call{};
        std::uint32_t a = 0;  // state number, light/stage index, flags, handle, primitive count
        std::uint32_t b = 0;  // value, subset, colour, on (1/0)
        int stage = 0;
        Matrix matrix{};  // SetTransform
        MaterialRecord material{};
        LightRecord light{};
        std::vector<ScreenVertex> vertices;  // DrawScreenStrip
    };

    // The state as last set (what a real device would draw with now).
    std::map<RenderState, std::uint32_t> renderStates;
    std::map<std::pair<int, TextureStageState>, std::uint32_t> stageStates;
    std::map<TransformState, Matrix> transforms;
    MaterialRecord material{};
    std::array<LightRecord, 5> lights{};
    std::array<bool, 5> lightOn{};
    std::array<TextureHandle, 8> textures{};
    std::uint32_t vertexFormat = 0;

    std::vector<Record> log;
    bool recording = true;  // off: state is kept, the log is not (long runs)
    // Runs at every Present, after it is logged: a test can make frames take time there.
    std::function<void()> onPresent;
    std::vector<ImageData> createdTextures;  // handle h is createdTextures[h - 1]
    std::vector<MeshData> createdMeshes;     // handle h is createdMeshes[h - 1]

    // Failure injection: the next creation throws DeviceError; taking the device to another
    // thread throws DeviceError (as a context that cannot be made current there).
    bool failNextCreate = false;
    std::atomic<bool> failTake = false;

    // Held by one thread at a time, as an OpenGL context is: the thread that made the device
    // holds it until it lets it go. Calls from any other thread are counted.
    std::atomic<int> callsFromAnotherThread = 0;
    std::thread::id Holder() const { return holder_.load(); }
    void ReleaseFromThisThread() override {
        CheckThread();
        holder_ = std::thread::id{};
    }
    void TakeToThisThread() override {
        if (failTake) throw DeviceError("RecordingDevice: cannot be taken (injected)");
        if (holder_.load() != std::thread::id{}) ++callsFromAnotherThread;  // still held
        holder_ = std::this_thread::get_id();
    }

    std::uint32_t RenderStateOr(RenderState s, std::uint32_t fallback) const {
        auto it = renderStates.find(s);
        return it == renderStates.end() ? fallback : it->second;
    }
    std::uint32_t StageStateOr(int stage, TextureStageState s, std::uint32_t fallback) const {
        auto it = stageStates.find({stage, s});
        return it == stageStates.end() ? fallback : it->second;
    }
    // Calls of one kind, in order.
    std::vector<Record> CallsOf(Call call) const {
        std::vector<Record> r;
        for (const Record& rec : log)
            if (rec.call == call) r.push_back(rec);
        return r;
    }
    void ClearLog() { log.clear(); }

    void SetRenderState(RenderState state, std::uint32_t value) override {
        renderStates[state] = value;
        Add(Make(Call::SetRenderState, static_cast<std::uint32_t>(state), value));
    }
    void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) override {
        stageStates[{stage, state}] = value;
        Add(Make(Call::SetTextureStageState, static_cast<std::uint32_t>(state), value, stage));
    }
    void SetTransform(TransformState state, const Matrix& matrix) override {
        transforms[state] = matrix;
        Record r = Make(Call::SetTransform, static_cast<std::uint32_t>(state));
        r.matrix = matrix;
        Add(std::move(r));
    }
    void SetMaterial(const MaterialRecord& m) override {
        material = m;
        Record r = Make(Call::SetMaterial);
        r.material = m;
        Add(std::move(r));
    }
    void SetLight(int index, const LightRecord& light) override {
        if (index >= 0 && index < 5) lights[index] = light;
        Record r = Make(Call::SetLight, static_cast<std::uint32_t>(index));
        r.light = light;
        Add(std::move(r));
    }
    void LightEnable(int index, bool on) override {
        if (index >= 0 && index < 5) lightOn[index] = on;
        Add(Make(Call::LightEnable, static_cast<std::uint32_t>(index), on ? 1u : 0u));
    }
    void SetTexture(int stage, TextureHandle texture) override {
        if (stage >= 0 && stage < 8) textures[stage] = texture;
        Add(Make(Call::SetTexture, texture.id, 0, stage));
    }
    void SetVertexFormat(std::uint32_t fvf) override {
        vertexFormat = fvf;
        Add(Make(Call::SetVertexFormat, fvf));
    }
    void Clear(std::uint32_t flags, std::uint32_t colour, float, std::uint32_t) override {
        Add(Make(Call::Clear, flags, colour));
    }
    void BeginScene() override { Add(Make(Call::BeginScene)); }
    void EndScene() override { Add(Make(Call::EndScene)); }
    void Present() override {
        Add(Make(Call::Present));
        if (onPresent) onPresent();
    }
    void DrawSubset(MeshHandle mesh, int subset) override {
        Add(Make(Call::DrawSubset, mesh.id, static_cast<std::uint32_t>(subset)));
    }
    void DrawScreenStrip(int primitiveCount, const ScreenVertex* vertices) override {
        Record r = Make(Call::DrawScreenStrip, static_cast<std::uint32_t>(primitiveCount));
        if (vertices && primitiveCount > 0)
            r.vertices.assign(vertices, vertices + primitiveCount + 2);
        Add(std::move(r));
    }
    TextureHandle CreateTexture(const ImageData& image) override {
        if (std::exchange(failNextCreate, false))
            throw DeviceError("RecordingDevice: texture creation failed (injected)");
        createdTextures.push_back(image);
        const TextureHandle handle{static_cast<std::uint32_t>(createdTextures.size())};
        Add(Make(Call::CreateTexture, handle.id));
        return handle;
    }
    MeshHandle CreateMesh(const MeshData& mesh) override {
        if (std::exchange(failNextCreate, false))
            throw DeviceError("RecordingDevice: mesh creation failed (injected)");
        createdMeshes.push_back(mesh);
        const MeshHandle handle{static_cast<std::uint32_t>(createdMeshes.size())};
        Add(Make(Call::CreateMesh, handle.id));
        return handle;
    }

private:
    static Record Make(Call call, std::uint32_t a = 0, std::uint32_t b = 0, int stage = 0) {
        Record r;
        r.call = call;
        r.a = a;
        r.b = b;
        r.stage = stage;
        return r;
    }
    void Add(Record r) {
        CheckThread();
        if (recording) log.push_back(std::move(r));
    }
    void CheckThread() {
        if (holder_.load() != std::this_thread::get_id()) ++callsFromAnotherThread;
    }

    std::atomic<std::thread::id> holder_ = std::this_thread::get_id();
};

}  // namespace bw
