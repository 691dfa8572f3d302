// The state manager between the renderer's state caches and the device: it
// keeps what was requested and what the device really has, and sends only
// the differences, just before each draw call (Flush).
//
//   CreateStateManager(device);                  // ApplyDisplayMode, a fresh one per load
//   dx::StateManager_DX* sm = GetStateManager();
//   sm->SetRenderState(D3DRS_ZENABLE, 1);        // queued
//   sm->Flush();                                 // the draw call follows
//
// A request equal to the requested copy is dropped; a state changed and set
// back before a draw leaves two entries that the send turns into no call.
// Transforms are always sent. A draw (FlushForDraw) leaves the sampler states
// of samplers it does not read waiting: with no pixel shader those of the
// stages from the first disabled one on. They go with the first draw that
// reads them, or with Flush, and a state set back meanwhile costs no call.
// Before sending a sampler's states the caches settle what a pass left
// pending on it (RenderStateCache.h). Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

namespace dx {

class StateManager_DX {
public:
    static constexpr uint32_t kRenderStates = 256;
    static constexpr uint32_t kStages = 8;
    static constexpr uint32_t kStageStates = 33;
    static constexpr uint32_t kSamplers = 16;
    static constexpr uint32_t kSamplerStates = 14;
    static constexpr uint32_t kStreams = 16;
    static constexpr uint32_t kTransforms = 512;

    // Entry kinds of the dirty lists.
    enum Kind : uint8_t {
        kRenderState = 1,
        kTextureStageState = 3,
        kVertexShader = 5,
        kPixelShader = 8,
        kTransform = 9,
        kStreamSource = 12,
        kIndexBuffer = 13,
    };

    explicit StateManager_DX(IDirect3DDevice9* device);
    ~StateManager_DX();
    StateManager_DX(const StateManager_DX&) = delete;
    StateManager_DX& operator=(const StateManager_DX&) = delete;

    // Reads the device's states into both copies.
    void CaptureDeviceState();

    // A request equal to the requested copy returns here, inline; a change is queued out of line.
    void SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
        if (static_cast<uint32_t>(state) < kRenderStates && requested_->renderStates[state] != value)
            QueueRenderState(state, value);
    }
    void SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
        if (stage < kStages && static_cast<uint32_t>(type) < kStageStates &&
            requested_->stageStates[stage][type] != value)
            QueueTextureStageState(stage, type, value);
    }
    // The requested sampler states by key, sampler x kSamplerStates + type.
    // The renderer's state caches keep their sampler states here (one copy;
    // sampler states are set through them only): a value written there is
    // requested, and SamplerStatesChanged marks it for the next draw that
    // reads its sampler (a sampler in range; a bit a state type).
    DWORD* RequestedSamplerStates() { return &requested_->samplerStates[0][0]; }
    void SamplerStatesChanged(uint32_t sampler, uint32_t types) {
        samplerDirty_[sampler] = static_cast<uint16_t>(samplerDirty_[sampler] | types);
        dirtySamplers_ |= 1u << sampler;
    }
    // A texture-stage state by key, stage x kStageStates + type.
    void SetTextureStageStateByKey(uint32_t key, DWORD value) {
        if (key < kStages * kStageStates && (&requested_->stageStates[0][0])[key] != value)
            QueueTextureStageState(key / kStageStates, static_cast<D3DTEXTURESTAGESTATETYPE>(key % kStageStates), value);
    }
    // A stage's first change since the last send queues it, once.
    void SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
        if (stage >= kStages || requested_->textures[stage] == texture) return;
        requested_->textures[stage] = texture;
        if ((textureQueued_ >> stage & 1) != 0) return;
        textureQueued_ |= 1u << stage;
        textureStages_[textureCount_++] = static_cast<uint8_t>(stage);
    }
    void SetVertexShader(IDirect3DVertexShader9* shader);
    void SetPixelShader(IDirect3DPixelShader9* shader);
    void SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    void SetIndices(IDirect3DIndexBuffer9* buffer);
    // Always queued (no comparison); null is ignored.
    void SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);

    // Sends what differs, in the order render, texture-stage, sampler states,
    // textures, then the rest as queued; empties every list.
    void Flush();
    // As Flush, before a draw: sampler states of samplers the draw does not
    // read stay queued.
    void FlushForDraw();
    // The samplers a draw with the requested states reads: all with a pixel
    // shader, else those of the stages before the first disabled one (and the
    // stage after a bump-mapping one).
    uint32_t SamplersRead() const;

    IDirect3DDevice9* Device() const { return device_; }
    // Entries waiting in all lists (tests and the benchmark).
    size_t Pending() const;

private:
    struct Entry {
        uint8_t kind;
        uint16_t index;
        uint16_t sub;
    };
    // A list of entries whose push is a store and an increment; it grows out of line.
    struct EntryList {
        Entry* items = nullptr;
        uint32_t size = 0;
        uint32_t capacity = 0;

        EntryList() = default;
        EntryList(const EntryList&) = delete;
        EntryList& operator=(const EntryList&) = delete;
        ~EntryList() { delete[] items; }
        void Push(uint8_t kind, uint32_t index, uint32_t sub) {
            if (size == capacity) Grow();
            items[size++] = Entry{kind, static_cast<uint16_t>(index), static_cast<uint16_t>(sub)};
        }
        [[gnu::noinline, gnu::cold]] void Grow();
        const Entry* begin() const { return items; }
        const Entry* end() const { return items + size; }
    };
    struct Stream {
        IDirect3DVertexBuffer9* buffer;
        UINT offset;
        UINT stride;
    };
    struct State {
        DWORD renderStates[kRenderStates];
        DWORD stageStates[kStages][kStageStates];
        DWORD samplerStates[kSamplers][kSamplerStates];
        IDirect3DBaseTexture9* textures[kStages];
        IDirect3DVertexShader9* vertexShader;
        IDirect3DPixelShader9* pixelShader;
        D3DMATRIX transforms[kTransforms];
        Stream streams[kStreams];
        IDirect3DIndexBuffer9* indices;
    };

    // samplers: a bit a sampler the draw reads.
    void Send(uint32_t samplers);
    void SendSamplerStates(uint32_t samplers);
    // The changes of the inline setters: queued and requested.
    void QueueRenderState(D3DRENDERSTATETYPE state, DWORD value);
    void QueueTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);

    IDirect3DDevice9* device_;
    State* current_;
    State* requested_;
    EntryList renderList_;
    EntryList stageList_;
    // The stages whose texture changed since the last send, in that order, and a bit each.
    uint8_t textureStages_[kStages] = {};
    uint32_t textureCount_ = 0;
    uint32_t textureQueued_ = 0;
    EntryList generalList_;
    // The sampler states marked since their sampler was last read: a bit a
    // state in each sampler's word, a bit a sampler with any in dirtySamplers_.
    uint16_t samplerDirty_[kSamplers] = {};
    uint32_t dirtySamplers_ = 0;
    // SamplersRead() as of the last draw, as a bit a sampler; again when a
    // colour operation or the pixel shader changes.
    uint32_t samplersRead_ = 0xFFFF;
    bool samplersReadKnown_ = false;
};

}  // namespace dx

namespace state_manager_detail {
extern dx::StateManager_DX* g_stateManager;
}

// Deletes the existing manager and makes one for the device (null: none).
void CreateStateManager(IDirect3DDevice9* device);
void DeleteStateManager();
inline dx::StateManager_DX* GetStateManager() { return state_manager_detail::g_stateManager; }
