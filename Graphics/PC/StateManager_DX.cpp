#include "Graphics/PC/StateManager_DX.h"

#include <cstring>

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
    if (device_ != nullptr) device_->AddRef();
    for (std::vector<Entry>* list : {&renderList_, &stageList_, &samplerList_, &textureList_, &generalList_})
        list->reserve(8);
}

StateManager_DX::~StateManager_DX() {
    delete current_;
    delete requested_;
    if (device_ != nullptr) device_->Release();
}

void StateManager_DX::CaptureDeviceState() {
    std::memset(static_cast<void*>(current_), 0, sizeof(State));
    if (device_ != nullptr) {
        for (uint8_t rs : kDefinedRenderStates) {
            DWORD value = 0;
            device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(rs), &value);
            current_->renderStates[rs] = value;
        }
        for (DWORD stage = 0; stage < kStages; ++stage) {
            IDirect3DBaseTexture9* texture = nullptr;
            device_->GetTexture(stage, &texture);
            current_->textures[stage] = texture;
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
    std::memcpy(static_cast<void*>(requested_), current_, sizeof(State));
    for (std::vector<Entry>* list : {&renderList_, &stageList_, &samplerList_, &textureList_, &generalList_})
        list->clear();
    std::memset(samplerQueued_, 0, sizeof samplerQueued_);
    heldCount_ = 0;
    heldMin_ = kSamplers;
    samplersReadKnown_ = false;
}

void StateManager_DX::Queue(std::vector<Entry>& list, uint8_t kind, uint32_t index, uint32_t sub) {
    if (list.size() == list.capacity()) list.reserve(list.capacity() < 8 ? 8 : list.capacity() * 2);
    list.push_back(Entry{kind, static_cast<uint16_t>(index), static_cast<uint16_t>(sub)});
}

void StateManager_DX::QueueRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    Queue(renderList_, kRenderState, state, 0);
    requested_->renderStates[state] = value;
}

void StateManager_DX::QueueTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    Queue(stageList_, kTextureStageState, stage, type);
    requested_->stageStates[stage][type] = value;
    if (type == D3DTSS_COLOROP) samplersReadKnown_ = false;
}

void StateManager_DX::QueueSamplerState(uint32_t sampler, uint32_t type) {
    samplerQueued_[sampler][type] = true;
    Queue(samplerList_, kSamplerState, sampler, type);
}

void StateManager_DX::QueueTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    Queue(textureList_, kTexture, stage, 0);
    requested_->textures[stage] = texture;
}

void StateManager_DX::SetVertexShader(IDirect3DVertexShader9* shader) {
    if (requested_->vertexShader == shader) return;
    Queue(generalList_, kVertexShader, 0, 0);
    requested_->vertexShader = shader;
}

void StateManager_DX::SetPixelShader(IDirect3DPixelShader9* shader) {
    if (requested_->pixelShader == shader) return;
    Queue(generalList_, kPixelShader, 0, 0);
    requested_->pixelShader = shader;
    samplersReadKnown_ = false;
}

void StateManager_DX::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    if (stream >= kStreams) return;
    Stream& s = requested_->streams[stream];
    if (s.buffer == buffer && s.offset == offset && s.stride == stride) return;
    Queue(generalList_, kStreamSource, stream, 0);
    s = Stream{buffer, offset, stride};
}

void StateManager_DX::SetIndices(IDirect3DIndexBuffer9* buffer) {
    if (requested_->indices == buffer) return;
    Queue(generalList_, kIndexBuffer, 0, 0);
    requested_->indices = buffer;
}

void StateManager_DX::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    if (matrix == nullptr || static_cast<uint32_t>(type) >= kTransforms) return;
    Queue(generalList_, kTransform, type, 0);
    requested_->transforms[type] = *matrix;
}

size_t StateManager_DX::Pending() const {
    return renderList_.size() + stageList_.size() + samplerList_.size() + textureList_.size() + generalList_.size();
}

uint32_t StateManager_DX::SamplersRead() const {
    const State& req = *requested_;
    if (req.pixelShader != nullptr) return kSamplers;
    uint32_t n = 0;
    while (n < kStages && req.stageStates[n][D3DTSS_COLOROP] != D3DTOP_DISABLE) ++n;
    if (n > 0 && n < kStages) {
        const DWORD last = req.stageStates[n - 1][D3DTSS_COLOROP];
        if (last == D3DTOP_BUMPENVMAP || last == D3DTOP_BUMPENVMAPLUMINANCE) ++n;
    }
    return n;
}

void StateManager_DX::Flush() { Send(kSamplers); }

void StateManager_DX::FlushForDraw() {
    if (!samplersReadKnown_) {
        samplersRead_ = SamplersRead();
        samplersReadKnown_ = true;
    }
    Send(samplersRead_);
}

void StateManager_DX::SendSamplerStates(uint32_t samplersRead) {
    State& cur = *current_;
    const State& req = *requested_;
    // The waiting entries are looked at again only when this draw reads one of them.
    const size_t from = samplersRead > heldMin_ ? 0 : heldCount_;
    size_t kept = from;
    uint32_t keptMin = from == 0 ? kSamplers : heldMin_;
    for (size_t i = from; i < samplerList_.size(); ++i) {
        const Entry e = samplerList_[i];
        const DWORD value = req.samplerStates[e.index][e.sub];
        if (cur.samplerStates[e.index][e.sub] == value) {
            samplerQueued_[e.index][e.sub] = false;
            continue;
        }
        if (e.index >= samplersRead) {
            samplerList_[kept++] = e;
            if (e.index < keptMin) keptMin = e.index;
            continue;
        }
        samplerQueued_[e.index][e.sub] = false;
        device_->SetSamplerState(e.index, static_cast<D3DSAMPLERSTATETYPE>(e.sub), value);
        cur.samplerStates[e.index][e.sub] = value;
    }
    samplerList_.resize(kept);
    heldCount_ = kept;
    heldMin_ = keptMin;
}

void StateManager_DX::Send(uint32_t samplersRead) {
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
    if (samplerList_.size() != heldCount_ || samplersRead > heldMin_) SendSamplerStates(samplersRead);
    for (const Entry& e : textureList_) {
        if (cur.textures[e.index] == req.textures[e.index]) continue;
        device_->SetTexture(e.index, req.textures[e.index]);
        cur.textures[e.index] = req.textures[e.index];
        ++*s_numSetTex;
    }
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
    for (std::vector<Entry>* list : {&renderList_, &stageList_, &textureList_, &generalList_}) list->clear();
}

}  // namespace dx

dx::StateManager_DX* state_manager_detail::g_stateManager = nullptr;

void CreateStateManager(IDirect3DDevice9* device) {
    DeleteStateManager();
    if (device != nullptr) state_manager_detail::g_stateManager = new dx::StateManager_DX(device);
}

void DeleteStateManager() {
    delete state_manager_detail::g_stateManager;
    state_manager_detail::g_stateManager = nullptr;
}
