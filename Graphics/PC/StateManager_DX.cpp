/*
 * Queues state changes against a requested copy and sends the device what differs from a current
 * copy. The setters write the requested copy and push an entry that names a state but holds no
 * value; Send later reads the value from there, compares, calls the device and updates the current
 * copy. Sampler states take another path: the state caches write them straight into the requested
 * copy and mark them by bits, so a draw can leave some waiting. CaptureDeviceState makes both
 * copies equal and empties the queues. The functions at the end own the one global manager and
 * tell the caches where to write.
 */
#include "Graphics/PC/StateManager_DX.h"

#include <cstring>
#include <initializer_list>

#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/StatisticsRegistry.h"

namespace dx {

namespace {

// Render states Direct3D 9 defines.
constexpr uint8_t kDefinedRenderStates[] = {
    7,   8,   9,   14,  15,  16,  19,  20,  22,  23,  24,  25,  26,  27,  28,  29,  34,  35,  36,  37,
    38,  48,  52,  53,  54,  55,  56,  57,  58,  59,  60,  128, 129, 130, 131, 132, 133, 134, 135, 136,
    137, 139, 140, 141, 142, 143, 145, 146, 147, 148, 151, 152, 154, 155, 156, 157, 158, 159, 160, 161,
    162, 163, 165, 166, 167, 168, 170, 171, 172, 173, 174, 175, 176, 178, 179, 180, 181, 182, 183, 184,
    185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 198, 199, 200, 201, 202, 203, 204, 205, 206,
    207, 208, 209};
// Texture-stage states Direct3D 9 defines.
constexpr uint8_t kDefinedStageStates[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 22, 23, 24, 26, 27, 28, 32};


}  // namespace

StateManager_DX::StateManager_DX(IDirect3DDevice9* device)
    : device_(device), current_(new State()), requested_(new State()) {
    // The manager holds its own reference to the device, given back in the destructor.
    if (device_ != nullptr) device_->AddRef();
    for (EntryList* list : {&renderList_, &stageList_, &generalList_}) list->Grow();
}

StateManager_DX::~StateManager_DX() {
    delete current_;
    delete requested_;
    if (device_ != nullptr) device_->Release();
}

// Shaders, transforms, streams and indices are not asked for, so they become zero in both copies,
// as everything does with a null device.
void StateManager_DX::CaptureDeviceState() {
    std::memset(static_cast<void*>(current_), 0, sizeof(State));
    if (device_ != nullptr) {
        // Goes by the table, not by 0 to 255, so numbers Direct3D does not define are not asked
        // for and stay 0.
        for (uint8_t rs : kDefinedRenderStates) {
            DWORD value = 0;
            device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(rs), &value);
            current_->renderStates[rs] = value;
        }
        for (DWORD stage = 0; stage < kStages; ++stage) {
            IDirect3DBaseTexture9* texture = nullptr;
            device_->GetTexture(stage, &texture);
            current_->textures[stage] = texture;
            // GetTexture added a reference; without this Release each capture would leave one more
            // on the texture.
            if (texture != nullptr) texture->Release();
            for (uint8_t type : kDefinedStageStates) {
                DWORD value = 0;
                device_->GetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), &value);
                current_->stageStates[stage][type] = value;
            }
        }
        for (DWORD sampler = 0; sampler < kSamplers; ++sampler)
            for (DWORD type = 1; type < kSamplerStates; ++type) {
                DWORD value = 0;
                device_->GetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), &value);
                current_->samplerStates[sampler][type] = value;
            }
    }
    // Equal copies mean nothing is left to send, so the queues and marks are emptied with them.
    // This also overwrites the sampler states the caches keep in the requested copy.
    std::memcpy(static_cast<void*>(requested_), current_, sizeof(State));
    for (EntryList* list : {&renderList_, &stageList_, &generalList_}) list->size = 0;
    textureCount_ = 0;
    textureQueued_ = 0;
    std::memset(samplerDirty_, 0, sizeof samplerDirty_);
    dirtySamplers_ = 0;
    // The colour operations and the pixel shader of the requested copy were just replaced, so the
    // sampler mask must be worked out again.
    samplersReadKnown_ = false;
}

// Capacity goes 0, 8, 16, 32 and so on. The old entries are copied before their array is freed.
void StateManager_DX::EntryList::Grow() {
    const uint32_t grown = capacity < 8 ? 8 : capacity * 2;
    Entry* bigger = new Entry[grown];
    if (size != 0) std::memcpy(bigger, items, size * sizeof(Entry));
    delete[] items;
    items = bigger;
    capacity = grown;
}

// Relies on SetRenderState for the range check and the comparison. With the device at 0, requests
// of 1 and then 2 leave two entries: the first sends 2, the second finds the copies equal and is
// skipped.
void StateManager_DX::QueueRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    renderList_.Push(kRenderState, state, 0);
    requested_->renderStates[state] = value;
}

void StateManager_DX::QueueTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    stageList_.Push(kTextureStageState, stage, type);
    requested_->stageStates[stage][type] = value;
    // SamplersRead depends on the colour operations, so a change of one makes the kept mask stale;
    // other stage states leave it valid.
    if (type == D3DTSS_COLOROP) samplersReadKnown_ = false;
}

void StateManager_DX::SetVertexShader(IDirect3DVertexShader9* shader) {
    if (requested_->vertexShader == shader) return;
    generalList_.Push(kVertexShader, 0, 0);
    requested_->vertexShader = shader;
}

void StateManager_DX::SetPixelShader(IDirect3DPixelShader9* shader) {
    if (requested_->pixelShader == shader) return;
    generalList_.Push(kPixelShader, 0, 0);
    requested_->pixelShader = shader;
    // A pixel shader makes a draw count as reading all 16 samplers, so setting or clearing one
    // changes the mask.
    samplersReadKnown_ = false;
}

void StateManager_DX::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    if (stream >= kStreams) return;
    Stream& s = requested_->streams[stream];
    if (s.buffer == buffer && s.offset == offset && s.stride == stride) return;
    generalList_.Push(kStreamSource, stream, 0);
    s = Stream{buffer, offset, stride};
}

void StateManager_DX::SetIndices(IDirect3DIndexBuffer9* buffer) {
    if (requested_->indices == buffer) return;
    generalList_.Push(kIndexBuffer, 0, 0);
    requested_->indices = buffer;
}

void StateManager_DX::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    if (matrix == nullptr || static_cast<uint32_t>(type) >= kTransforms) return;
    generalList_.Push(kTransform, type, 0);
    // The matrix is copied, so the caller's need not outlive the call. A type set twice before a
    // send is queued twice, and both entries send the last matrix.
    requested_->transforms[type] = *matrix;
}

size_t StateManager_DX::Pending() const {
    size_t samplerStates = 0;
    // A sampler state marked twice is one bit and counts once, while a render state changed twice
    // counts as two entries.
    for (uint16_t dirty : samplerDirty_) samplerStates += static_cast<size_t>(__builtin_popcount(dirty));
    return size_t{renderList_.size} + stageList_.size + samplerStates + textureCount_ + generalList_.size;
}

// Returns a count from sampler 0 up. With stages 0 and 1 enabled and stage 2 disabled it is 2; if
// stage 1 does bump mapping it is 3, as that operation also uses the next stage's texture.
uint32_t StateManager_DX::SamplersRead() const {
    const State& req = *requested_;
    if (req.pixelShader != nullptr) return kSamplers;
    uint32_t n = 0;
    while (n < kStages && req.stageStates[n][D3DTSS_COLOROP] != D3DTOP_DISABLE) ++n;
    // With n at 0 there is no last stage to look at, and with n at 8 no stage follows.
    if (n > 0 && n < kStages) {
        const DWORD last = req.stageStates[n - 1][D3DTSS_COLOROP];
        if (last == D3DTOP_BUMPENVMAP || last == D3DTOP_BUMPENVMAPLUMINANCE) ++n;
    }
    return n;
}

void StateManager_DX::Flush() { Send(0xFFFF); }

void StateManager_DX::FlushForDraw() {
    if (!samplersReadKnown_) {
        const uint32_t n = SamplersRead();
        // Turns the count into a mask: 3 gives binary 111, and 16 gives 0xFFFF.
        samplersRead_ = n >= kSamplers ? 0xFFFF : (1u << n) - 1;
        samplersReadKnown_ = true;
    }
    Send(samplersRead_);
}

void StateManager_DX::SendSamplerStates(uint32_t samplers) {
    State& cur = *current_;
    const State& req = *requested_;
    // Samplers the draw does not read keep their marks for a later one.
    samplers &= dirtySamplers_;
    // Only the samplers about to be sent lose their dirty bit.
    dirtySamplers_ &= ~samplers;
    while (samplers != 0) {
        // Takes the lowest set bit, and the next line clears it: binary 1010 gives sampler 1 and
        // leaves 1000.
        const uint32_t s = static_cast<uint32_t>(__builtin_ctz(samplers));
        samplers &= samplers - 1;
        uint32_t types = samplerDirty_[s];
        samplerDirty_[s] = 0;
        while (types != 0) {
            const uint32_t t = static_cast<uint32_t>(__builtin_ctz(types));
            types &= types - 1;
            const DWORD value = req.samplerStates[s][t];
            // A mark says a state was written, not that it differs; one set back to the device's
            // value ends here without a call.
            if (cur.samplerStates[s][t] == value) continue;
            device_->SetSamplerState(s, static_cast<D3DSAMPLERSTATETYPE>(t), value);
            cur.samplerStates[s][t] = value;
        }
    }
}

void StateManager_DX::Send(uint32_t samplers) {
    // Each counter is looked up on the first send and its pointer kept, so later sends do no name
    // look-up.
    static int32_t* const s_numSetTex = PerFrameCounter("numSetTex");
    static int32_t* const s_numSetVShader = PerFrameCounter("numSetVShader");
    static int32_t* const s_numSetPShader = PerFrameCounter("numSetPShader");
    static int32_t* const s_numSetStream = PerFrameCounter("numSetStream");
    static int32_t* const s_numSetIndices = PerFrameCounter("numSetIndices");
    State& cur = *current_;
    const State& req = *requested_;

    for (const Entry& e : renderList_) {
        if (cur.renderStates[e.index] == req.renderStates[e.index]) continue;
        device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(e.index), req.renderStates[e.index]);
        cur.renderStates[e.index] = req.renderStates[e.index];
    }
    for (const Entry& e : stageList_) {
        const DWORD value = req.stageStates[e.index][e.sub];
        if (cur.stageStates[e.index][e.sub] == value) continue;
        device_->SetTextureStageState(e.index, static_cast<D3DTEXTURESTAGESTATETYPE>(e.sub), value);
        cur.stageStates[e.index][e.sub] = value;
    }
    // Must come before the dirty test below, which then also sees samplers marked while the caches
    // settle.
    if ((render_state_detail::g_pendingSamplers & samplers) != 0) render_state_detail::SettlePendingSamplers(samplers);
    if ((dirtySamplers_ & samplers) != 0) SendSamplerStates(samplers);
    for (uint32_t i = 0; i < textureCount_; ++i) {
        const uint32_t stage = textureStages_[i];
        // A stage is queued once however often its texture changed, and one changed back to what
        // the device has costs no call.
        if (cur.textures[stage] == req.textures[stage]) continue;
        device_->SetTexture(stage, req.textures[stage]);
        cur.textures[stage] = req.textures[stage];
        ++*s_numSetTex;
    }
    // Runs in the order queued. A shader set twice finds the copies equal at its second entry and
    // is sent once.
    for (const Entry& e : generalList_) {
        switch (e.kind) {
        case kVertexShader:
            if (cur.vertexShader == req.vertexShader) break;
            device_->SetVertexShader(req.vertexShader);
            cur.vertexShader = req.vertexShader;
            ++*s_numSetVShader;
            break;
        case kPixelShader:
            if (cur.pixelShader == req.pixelShader) break;
            device_->SetPixelShader(req.pixelShader);
            cur.pixelShader = req.pixelShader;
            ++*s_numSetPShader;
            break;
        case kTransform:
            device_->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(e.index), &req.transforms[e.index]);
            cur.transforms[e.index] = req.transforms[e.index];
            break;
        case kStreamSource: {
            const Stream& want = req.streams[e.index];
            Stream& have = cur.streams[e.index];
            if (have.buffer == want.buffer && have.stride == want.stride) break;
            device_->SetStreamSource(e.index, want.buffer, want.offset, want.stride);
            have = want;
            ++*s_numSetStream;
            break;
        }
        case kIndexBuffer:
            if (cur.indices == req.indices) break;
            device_->SetIndices(req.indices);
            cur.indices = req.indices;
            ++*s_numSetIndices;
            break;
        default:
            break;
        }
    }
    // The lists keep their memory for the next draw. Sampler marks are not cleared here, since
    // those outside the mask must survive.
    renderList_.size = stageList_.size = generalList_.size = 0;
    textureCount_ = 0;
    textureQueued_ = 0;
}

}  // namespace dx

dx::StateManager_DX* state_manager_detail::g_stateManager = nullptr;

void CreateStateManager(IDirect3DDevice9* device) {
    // The old manager goes first, even when the device is null. The new one starts with both
    // copies zero until CaptureDeviceState is called.
    DeleteStateManager();
    if (device == nullptr) return;
    state_manager_detail::g_stateManager = new dx::StateManager_DX(device);
    // From here on the caches write sampler states into this manager's requested copy.
    render_state_detail::KeepSamplerStatesIn(state_manager_detail::g_stateManager->RequestedSamplerStates());
}

void DeleteStateManager() {
    // The caches must let go of the requested copy before the delete below frees it.
    if (state_manager_detail::g_stateManager != nullptr) render_state_detail::KeepSamplerStatesIn(nullptr);
    delete state_manager_detail::g_stateManager;
    state_manager_detail::g_stateManager = nullptr;
}
