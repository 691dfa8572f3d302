/*
 * Compares each requested device state with a remembered copy and passes on what differs, mostly
 * to the state manager. While a shader pass records, the first change of a render, stage or
 * sampler state notes the old value, and the end of the pass puts it back. Render and stage states
 * return through the normal setters or in the caches alone, in which case the state manager is
 * brought into line afterwards. Sampler states become pending and are settled when a sampler is
 * about to be used. The copy must match the device, so SeedStateCaches has to run before the
 * setters are relied on.
 */
#include "Graphics/PC/RenderStateCache.h"

#include <algorithm>
#include <cstring>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderProgram.h"
#include "Graphics/PC/StateManager_DX.h"
#include "Graphics/PC/StatisticsRegistry.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "base/Log.h"

namespace {

// Keys are flat indices, stage x kCachedStageStates + type and sampler x kCachedSamplerStates +
// type: stage 2, type 5 is 71, and sampler 3, type 5 is 47. The state manager uses the same
// layout, so the order cannot change on one side alone.
constexpr uint32_t kStageKeys = kCachedStages * kCachedStageStates;        // 264
constexpr uint32_t kSamplerKeys = kCachedSamplers * kCachedSamplerStates;  // 224

// Render states read from the device when the cache is seeded; the rest start at 0.
constexpr bool IsSeededRenderState(uint32_t s) {
    // A slot outside these ranges starts at 0 without asking the device, so the first request that
    // gets past the comparison there is a non-zero one.
    return s == 0 || (s >= 7 && s <= 9) || (s >= 14 && s <= 16) || (s >= 19 && s <= 20) || (s >= 22 && s <= 29) ||
           (s >= 34 && s <= 38) || s == 40 || s == 42 || (s >= 47 && s <= 48) || s == 50 || (s >= 52 && s <= 63) ||
           (s >= 96 && s <= 143) || (s >= 145 && s <= 152) || (s >= 154 && s <= 163) || (s >= 165 && s <= 195) ||
           (s >= 198 && s <= 209);
}
constexpr bool IsSeededStageState(uint32_t t) {
    // Types outside these ranges are not asked for either, and their slots start at 0 on all
    // stages.
    return (t >= 1 && t <= 11) || (t >= 22 && t <= 24) || (t >= 26 && t <= 28) || t == 32;
}

// A state's key and the value it held before the pass first changed it.
struct Recorded {
    uint32_t key;
    DWORD value;
};

// One kind of recorded state: the replaced values in the order first changed.
template <uint32_t N>
struct Recording {
    // A key enters at most once between two clears, so N entries are enough for a pass that
    // changes every state, and count needs no bounds check.
    Recorded entries[N];
    bool recorded[N];
    uint32_t count;

    // The first change is the one that counts. A state going from 1 to 0 and then to 2 notes 1 on
    // the first step and returns early on the second, so the restore gives back the value from
    // before the pass. The caller must call this before it overwrites the cache.
    void Note(uint32_t key, DWORD old) {
        if (recorded[key]) return;
        recorded[key] = true;
        entries[count++] = Recorded{key, old};
    }
    // Walks the entries and not the whole flag array, so the cost follows the number of changes.
    // The flags are reset before count because count is what finds them.
    void Clear() {
        for (uint32_t i = 0; i < count; ++i) recorded[entries[i].key] = false;
        count = 0;
    }
};

// The sampler states a pass changed: a bit a state in each sampler's word, a
// bit a sampler with any, and each state's value before its first change.
// When the pass ends its states become pending: the cache still holds the
// pass's value, the state reads as its saved one, and the saved value is
// written back before a draw reads its sampler (SettlePendingSamplers)
// unless the state is set first (the next pass then records it with the
// same saved value).
struct SamplerRecording {
    // Bit t of a word stands for sampler-state type t; 14 of the 16 bits are used. A state is in
    // recorded or in pending, not in both: Note is reached for states that are not pending, and
    // TakePending and Defer move the bit across. That is why one slot in saved can serve both.
    uint16_t recorded[kCachedSamplers];
    uint16_t pending[kCachedSamplers];
    // A summary of recorded, so that the end of a pass visits just the samplers it touched. The
    // matching summary for pending is the global g_pendingSamplers. Each must change together with
    // the words it sums up.
    uint32_t samplers;
    DWORD saved[kSamplerKeys];

    void Note(uint32_t sampler, uint32_t type, DWORD old) {
        const uint32_t bit = 1u << type;
        if ((recorded[sampler] & bit) != 0) return;
        recorded[sampler] = static_cast<uint16_t>(recorded[sampler] | bit);
        samplers |= 1u << sampler;
        saved[sampler * kCachedSamplerStates + type] = old;
    }
    void Clear() {
        // m &= m - 1 drops the lowest set bit, so the loop runs once for each touched sampler:
        // binary 1010 visits 1 and then 3. Pending bits are left alone; ClearStateRecording
        // settles them before it calls this.
        for (uint32_t m = samplers; m != 0; m &= m - 1) recorded[__builtin_ctz(m)] = 0;
        samplers = 0;
    }
    // A pending state set again: its saved value is not written back; a
    // recording pass records it with that value.
    void TakePending(uint32_t sampler, uint32_t bit, bool recording) {
        pending[sampler] = static_cast<uint16_t>(pending[sampler] & ~bit);
        if (pending[sampler] == 0) render_state_detail::g_pendingSamplers &= ~(1u << sampler);
        // The slot in saved is not rewritten. It holds the value from before the earlier pass,
        // which the new pass must return to as well, while the cache still holds what the earlier
        // pass set.
        if (recording) {
            recorded[sampler] = static_cast<uint16_t>(recorded[sampler] | bit);
            samplers |= 1u << sampler;
        }
    }
    // The pass's end: every recorded state pending, the recording empty.
    void Defer() {
        for (uint32_t m = samplers; m != 0; m &= m - 1) {
            const uint32_t sampler = static_cast<uint32_t>(__builtin_ctz(m));
            // The OR keeps states that are still pending from an earlier pass and that this pass
            // did not touch.
            pending[sampler] = static_cast<uint16_t>(pending[sampler] | recorded[sampler]);
            recorded[sampler] = 0;
            if (pending[sampler] != 0) render_state_detail::g_pendingSamplers |= 1u << sampler;
        }
        samplers = 0;
    }
};

// What the setters compare with, apart from the render states, which live in g_renderStates for
// the inline test in the header. Textures, programs and the declaration are remembered by wrapper
// pointer and streams by their D3D buffer. No references are taken on any of them.
struct Caches {
    DWORD stageStates[kCachedStages][kCachedStageStates];
    // The sampler states while no state manager keeps them (KeepSamplerStatesIn).
    DWORD ownSamplerStates[kSamplerKeys];
    RedTexture* textures[kCachedStages];
    IDirect3DVertexBuffer9* streams[kCachedStreams];
    ShaderProgram* vertexShader;
    ShaderProgram* pixelShader;
    pcRedVertexFormat* declaration;
    bool cullMirror;
    // The D3D values SetCullMode sends for modes 1 and 2. They trade places whenever cullMirror
    // changes.
    DWORD cullMode1;
    DWORD cullMode2;

    bool recording;
    Recording<kCachedRenderStates> renderRecording;
    Recording<kStageKeys> stageRecording;
    SamplerRecording samplerRecording;
};

// Everything starts at zero or null except the cull pair, which has to agree with cullMirror being
// off.
Caches s_caches = [] {
    Caches c{};
    c.cullMode1 = D3DCULL_CW;
    c.cullMode2 = D3DCULL_CCW;
    return c;
}();

// The cached sampler states by key, sampler x kCachedSamplerStates + type.
DWORD* s_samplerStates = s_caches.ownSamplerStates;

// Returns void, so a setter can report and leave in a single return statement.
void ReportIgnored(const char* what, uint32_t a, uint32_t b) {
    SK_LOG(LOG_WARNING, "render state cache: %s %u/%u out of range, ignored", what, a, b);
}

}  // namespace

DWORD render_state_detail::g_renderStates[kCachedRenderStates] = {};
uint32_t render_state_detail::g_pendingSamplers = 0;

// Writes the saved values of pending states back for the samplers in the mask; ~0u settles all of
// them. Samplers with nothing pending are masked off, so a caller may pass every sampler it is
// about to use.
void render_state_detail::SettlePendingSamplers(uint32_t samplers) {
    SamplerRecording& r = s_caches.samplerRecording;
    dx::StateManager_DX* const sm = GetStateManager();
    samplers &= g_pendingSamplers;
    g_pendingSamplers &= ~samplers;
    for (; samplers != 0; samplers &= samplers - 1) {
        const uint32_t sampler = static_cast<uint32_t>(__builtin_ctz(samplers));
        const uint32_t base = sampler * kCachedSamplerStates;
        DWORD* const states = s_samplerStates + base;
        uint32_t changed = 0;
        for (uint32_t types = r.pending[sampler]; types != 0; types &= types - 1) {
            const uint32_t t = static_cast<uint32_t>(__builtin_ctz(types));
            // The pass may have set the state back itself, for example from 1 to 2 and to 1 again.
            // Then there is nothing to write or to send.
            if (states[t] == r.saved[base + t]) continue;
            states[t] = r.saved[base + t];
            changed |= 1u << t;
        }
        r.pending[sampler] = 0;
        // One call a sampler carries all changed types as a mask. It comes after the values are in
        // place, since the array may be the state manager's own and the call passes no values.
        if (changed != 0 && sm != nullptr) sm->SamplerStatesChanged(sampler, changed);
    }
}

// Reached from the inline SetRenderState when the value differs or the number is out of range. The
// old value is noted before the cache is overwritten, or the restore would bring back the new one.
// Without a state manager the cache still takes the value.
void render_state_detail::SetChangedRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    const uint32_t s = static_cast<uint32_t>(state);
    if (s >= kCachedRenderStates) return ReportIgnored("render state", s, 0);
    DWORD& cached = g_renderStates[s];
    if (cached == value) return;
    if (s_caches.recording) s_caches.renderRecording.Note(s, cached);
    cached = value;
    if (dx::StateManager_DX* sm = GetStateManager()) sm->SetRenderState(state, value);
}

// Takes the same steps as a render state. Stage 1, type 4 is noted under key 37, which
// RestoreRecordedStates splits again by division and remainder.
void SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    const uint32_t t = static_cast<uint32_t>(type);
    if (stage >= kCachedStages || t >= kCachedStageStates) return ReportIgnored("texture-stage state", stage, t);
    DWORD& cached = s_caches.stageStates[stage][t];
    if (cached == value) return;
    if (s_caches.recording) s_caches.stageRecording.Note(stage * kCachedStageStates + t, cached);
    cached = value;
    if (dx::StateManager_DX* sm = GetStateManager()) sm->SetTextureStageState(stage, type, value);
}

void render_state_detail::KeepSamplerStatesIn(DWORD* states) {
    // Pending values must land in the array that is still in use, so they are settled before the
    // pointer moves. A non-null array is taken as it stands, and nothing is copied into it.
    SettlePendingSamplers(~0u);
    if (states == nullptr) {
        // When the own array is already in use there is nothing to bring back, and memcpy must not
        // be given overlapping ranges.
        if (s_samplerStates != s_caches.ownSamplerStates)
            std::memcpy(s_caches.ownSamplerStates, s_samplerStates, sizeof s_caches.ownSamplerStates);
        states = s_caches.ownSamplerStates;
    }
    s_samplerStates = states;
}

namespace {
// A sampler state that is pending or differs from the cached value.
[[gnu::noinline]] void ChangeSamplerState(uint32_t sampler, uint32_t t, DWORD value) {
    DWORD& cached = s_samplerStates[sampler * kCachedSamplerStates + t];
    SamplerRecording& r = s_caches.samplerRecording;
    // A pending state already has its saved value, and the cached one belongs to the finished
    // pass. Noting the cached one would make the next restore bring back that pass's setting. With
    // 1 saved, pass A having set 2 and pass B setting 3, the record for B keeps 1.
    if ((r.pending[sampler] >> t & 1) != 0) {
        r.TakePending(sampler, 1u << t, s_caches.recording);
        // The finished pass left the very value asked for, so dropping the pending mark is enough
        // and the state manager is not called.
        if (cached == value) return;
    } else if (s_caches.recording) {
        r.Note(sampler, t, cached);
    }
    cached = value;
    if (dx::StateManager_DX* sm = GetStateManager()) sm->SamplerStatesChanged(sampler, 1u << t);
}
}  // namespace

void SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    const uint32_t t = static_cast<uint32_t>(type);
    if (sampler >= kCachedSamplers || t >= kCachedSamplerStates) return ReportIgnored("sampler state", sampler, t);
    // An equal value is no reason to return while the state is pending. The next settle would
    // write the saved value over it, although the caller has just asked for the present one.
    if (s_samplerStates[sampler * kCachedSamplerStates + t] == value &&
        (s_caches.samplerRecording.pending[sampler] >> t & 1) == 0)
        return;
    ChangeSamplerState(sampler, t, value);
}

// Works through one sampler at a time and makes at most one SamplerStatesChanged call for it, with
// the types that changed gathered in a mask.
void SetSamplerStates(DWORD first, DWORD count, const SamplerSetting* settings, uint32_t settingCount) {
    // With first 14 and count 4, two samplers are in range and 16/2 is reported; with first 20,
    // none are. Comparing count with the room left avoids first + count, which could wrap for a
    // huge count.
    const uint32_t inRange = first < kCachedSamplers ? std::min<uint32_t>(count, kCachedSamplers - first) : 0;
    if (inRange < count) ReportIgnored("sampler", first + inRange, count - inRange);
    uint32_t types = 0;
    for (uint32_t i = 0; i < settingCount; ++i) {
        const uint32_t t = static_cast<uint32_t>(settings[i].type);
        // One type out of range sends the whole request down the slow path, where the valid
        // settings still take effect. The test also keeps the shift below within the width of the
        // mask.
        if (t >= kCachedSamplerStates) {
            // Each call reports its own.
            for (uint32_t sampler = first; sampler < first + inRange; ++sampler)
                for (uint32_t k = 0; k < settingCount; ++k) SetSamplerState(sampler, settings[k].type, settings[k].value);
            return;
        }
        types |= 1u << t;
    }
    dx::StateManager_DX* const sm = GetStateManager();
    SamplerRecording& r = s_caches.samplerRecording;
    const bool recording = s_caches.recording;
    for (uint32_t sampler = first; sampler < first + inRange; ++sampler) {
        const uint32_t base = sampler * kCachedSamplerStates;
        DWORD* const states = s_samplerStates + base;
        // Pending states set here keep their saved values; the others changed are noted.
        const uint32_t taken = r.pending[sampler] & types;
        // A bit set in kept means there is nothing to save: the state has its saved value already,
        // or no pass is recording. With 1 cached and the settings 2 and 3 for one type, the first
        // saves 1, the second finds the bit set, and a restore gives 1.
        uint32_t kept = recording ? taken | r.recorded[sampler] : ~0u;
        uint32_t changed = 0;
        for (uint32_t i = 0; i < settingCount; ++i) {
            const uint32_t t = static_cast<uint32_t>(settings[i].type);
            const DWORD value = settings[i].value;
            if (states[t] == value) continue;
            if ((kept >> t & 1) == 0) {
                r.saved[base + t] = states[t];
                kept |= 1u << t;   // a type given twice keeps its first value
            }
            states[t] = value;
            changed |= 1u << t;
        }
        // Needed even when no value changed. A taken state that equals the cached value must still
        // lose its pending bit, or the next settle would undo the request.
        if (taken != 0) {
            r.pending[sampler] = static_cast<uint16_t>(r.pending[sampler] & ~taken);
            if (r.pending[sampler] == 0) render_state_detail::g_pendingSamplers &= ~(1u << sampler);
        }
        // Taken states are recorded without a change too, because the cache can already differ
        // from the value they have to return to.
        if (recording && (taken | changed) != 0) {
            r.recorded[sampler] = static_cast<uint16_t>(r.recorded[sampler] | taken | changed);
            r.samplers |= 1u << sampler;
        }
        if (changed != 0 && sm != nullptr) sm->SamplerStatesChanged(sampler, changed);
    }
}

// Textures take no part in the recording: what a pass binds stays bound when its states are
// restored.
void SetTexture(DWORD stage, RedTexture* texture) {
    if (stage >= kCachedStages) return ReportIgnored("texture stage", stage, 0);
    if (s_caches.textures[stage] == texture) return;
    if (dx::StateManager_DX* sm = GetStateManager()) sm->SetTexture(stage, texture != nullptr ? texture->texture : nullptr);
    s_caches.textures[stage] = texture;
    // The frame stamp makes a texture count once a frame, however many stages it is bound to. The
    // counter is looked up on first use and the pointer kept, so its address has to stay valid.
    if (texture != nullptr && texture->lastUsedFrame < GetFrameNumber()) {
        static int32_t* const s_numTexUsed = PerFrameCounter("numTexUsed");
        texture->lastUsedFrame = GetFrameNumber();
        ++*s_numTexUsed;
    }
}

// Stages that already hold the texture are skipped one by one. The use is counted after the loop,
// and just when at least one stage changed.
void SetTextures(DWORD first, DWORD count, RedTexture* texture) {
    const uint32_t inRange = first < kCachedStages ? std::min<uint32_t>(count, kCachedStages - first) : 0;
    if (inRange < count) ReportIgnored("texture stage", first + inRange, count - inRange);
    dx::StateManager_DX* const sm = GetStateManager();
    IDirect3DBaseTexture9* const d3d = texture != nullptr ? texture->texture : nullptr;
    bool bound = false;
    for (uint32_t stage = first; stage < first + inRange; ++stage) {
        if (s_caches.textures[stage] == texture) continue;
        if (sm != nullptr) sm->SetTexture(stage, d3d);
        s_caches.textures[stage] = texture;
        bound = true;
    }
    if (bound && texture != nullptr && texture->lastUsedFrame < GetFrameNumber()) {
        static int32_t* const s_numTexUsed = PerFrameCounter("numTexUsed");
        texture->lastUsedFrame = GetFrameNumber();
        ++*s_numTexUsed;
    }
}

// The cache remembers the D3D buffer and not its wrapper. A null wrapper unbinds the stream, with
// a stride of 0.
void SetStreamSource(UINT stream, pcRedVertexBuffer* buffer) {
    if (stream >= kCachedStreams) return ReportIgnored("stream", stream, 0);
    IDirect3DVertexBuffer9* d3d = buffer != nullptr ? buffer->D3DBuffer() : nullptr;
    if (s_caches.streams[stream] == d3d) return;
    if (dx::StateManager_DX* sm = GetStateManager())
        sm->SetStreamSource(stream, d3d, 0, buffer != nullptr ? buffer->Stride() : 0);
    s_caches.streams[stream] = d3d;
}

// Index buffers have no cache entry, so each call is handed on, with null to unbind.
void SetIndices(pcRedIndexBuffer* buffer) {
    if (dx::StateManager_DX* sm = GetStateManager()) sm->SetIndices(buffer != nullptr ? buffer->D3DBuffer() : nullptr);
}

void SetVertexDeclaration(pcRedVertexFormat* format) {
    if (s_caches.declaration == format) return;
    if (IDirect3DDevice9* device = GetD3DDevice())
        device->SetVertexDeclaration(format != nullptr ? format->Declaration() : nullptr);
    s_caches.declaration = format;
}

// Programs are compared by pointer. One rebuilt in place would be dropped as equal unless
// ForgetCachedPrograms ran first; the same goes for SetPixelShader.
void SetVertexShader(ShaderProgram* program) {
    if (s_caches.vertexShader == program) return;
    s_caches.vertexShader = program;
    if (dx::StateManager_DX* sm = GetStateManager()) sm->SetVertexShader(program != nullptr ? program->VertexShader() : nullptr);
}

void SetPixelShader(ShaderProgram* program) {
    if (s_caches.pixelShader == program) return;
    s_caches.pixelShader = program;
    if (dx::StateManager_DX* sm = GetStateManager()) sm->SetPixelShader(program != nullptr ? program->PixelShader() : nullptr);
}

// Texture matrices are neither cached nor recorded here, so the end of a pass does not put them
// back.
void SetTextureTransform(DWORD stage, const D3DMATRIX* matrix) {
    if (stage >= kCachedStages) return ReportIgnored("texture transform stage", stage, 0);
    if (dx::StateManager_DX* sm = GetStateManager())
        sm->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), matrix);
}

// With the mirror off, mode 1 sends D3DCULL_CW and mode 2 D3DCULL_CCW. The value goes through
// SetRenderState, so a culling change made by a pass is recorded and restored like any other.
void SetCullMode(int mode) {
    const DWORD value = mode == 1 ? s_caches.cullMode1 : mode == 2 ? s_caches.cullMode2 : static_cast<DWORD>(D3DCULL_NONE);
    SetRenderState(D3DRS_CULLMODE, value);
}

void SetCullMirror(bool on) {
    if (s_caches.cullMirror == on) return;
    s_caches.cullMirror = on;
    s_caches.cullMode1 = on ? D3DCULL_CCW : D3DCULL_CW;
    s_caches.cullMode2 = on ? D3DCULL_CW : D3DCULL_CCW;
    // The value in force was chosen under the old mirror setting and has to flip with the pair:
    // mode 2 without the mirror is D3DCULL_CCW in the cache and becomes D3DCULL_CW. D3DCULL_NONE
    // matches neither test and stays.
    const DWORD cull = render_state_detail::g_renderStates[D3DRS_CULLMODE];
    if (cull == D3DCULL_CW) SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    else if (cull == D3DCULL_CCW) SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
}

bool GetCullMirror() { return s_caches.cullMirror; }

// Clears nothing. It relies on an empty recording, which both restore functions and
// ClearStateRecording leave behind.
void BeginStateRecording() { s_caches.recording = true; }

bool IsStateRecording() { return s_caches.recording; }

void RestoreRecordedStates() {
    // With recording off, the setters below treat the old values as ordinary requests, and a state
    // the pass already set back itself is dropped as equal.
    s_caches.recording = false;
    const auto& rs = s_caches.renderRecording;
    for (uint32_t i = 0; i < rs.count; ++i)
        SetRenderState(static_cast<D3DRENDERSTATETYPE>(rs.entries[i].key), rs.entries[i].value);
    const auto& ts = s_caches.stageRecording;
    for (uint32_t i = 0; i < ts.count; ++i)
        SetTextureStageState(ts.entries[i].key / kCachedStageStates,
                             static_cast<D3DTEXTURESTAGESTATETYPE>(ts.entries[i].key % kCachedStageStates),
                             ts.entries[i].value);
    // Sampler states are only marked here; their values return at a later settle. The render and
    // stage lists are cleared after the loops that read them.
    s_caches.samplerRecording.Defer();
    s_caches.renderRecording.Clear();
    s_caches.stageRecording.Clear();
    RestoreSavedPassTransforms();
}

namespace {
// The states RestoreRecordedStatesInCaches put back, for ReconcileRestoredStates.
struct Restored {
    // The lists hold keys and no values. ReconcileRestoredStates reads the values when it runs,
    // and so picks up whatever the next pass has set in the meantime.
    uint32_t render[kCachedRenderStates];
    uint32_t renderCount;
    uint32_t stage[kStageKeys];
    uint32_t stageCount;
};
Restored s_restored{};
}  // namespace

namespace {
// One kind's recorded values back in its cache (laid out by key), the keys
// noted for ReconcileRestoredStates; the recording is left empty.
template <uint32_t N>
void RestoreInCache(Recording<N>& recording, DWORD* cache, uint32_t* restored, uint32_t& restoredCount) {
    for (uint32_t i = 0; i < recording.count; ++i) {
        const Recorded e = recording.entries[i];
        // Written straight into the cache, so the state manager keeps the old pass's value until
        // this key is reconciled.
        cache[e.key] = e.value;
        recording.recorded[e.key] = false;
        // The list may still carry keys from an earlier restore that has not been reconciled, so
        // its size is tested here.
        if (restoredCount < N) restored[restoredCount++] = e.key;
    }
    recording.count = 0;
}

static_assert(dx::StateManager_DX::kStages == kCachedStages &&
                  dx::StateManager_DX::kStageStates == kCachedStageStates &&
                  dx::StateManager_DX::kSamplers == kCachedSamplers &&
                  dx::StateManager_DX::kSamplerStates == kCachedSamplerStates,
              "the caches and the state manager key their states alike");
}  // namespace

// From here until ReconcileRestoredStates the caches and the state manager can disagree. Say pass
// A changed a state from 1 to 0: the cache says 1 again, the manager still has 0. If pass B asks
// for 0, the cache notes 1 and reconciling hands over 0; if B leaves the state alone, reconciling
// hands over 1.
void RestoreRecordedStatesInCaches() {
    s_caches.recording = false;
    Restored& r = s_restored;
    RestoreInCache(s_caches.renderRecording, render_state_detail::g_renderStates, r.render, r.renderCount);
    RestoreInCache(s_caches.stageRecording, &s_caches.stageStates[0][0], r.stage, r.stageCount);
    s_caches.samplerRecording.Defer();
    RestoreSavedPassTransforms();
}

// Has to run before a draw that follows RestoreRecordedStatesInCaches. The lists are emptied even
// when there is no state manager.
void ReconcileRestoredStates() {
    Restored& r = s_restored;
    if (dx::StateManager_DX* sm = GetStateManager()) {
        for (uint32_t i = 0; i < r.renderCount; ++i)
            sm->SetRenderState(static_cast<D3DRENDERSTATETYPE>(r.render[i]), render_state_detail::g_renderStates[r.render[i]]);
        const DWORD* stages = &s_caches.stageStates[0][0];
        // Stage keys go over unsplit, which relies on the equal table sizes asserted above.
        for (uint32_t i = 0; i < r.stageCount; ++i) sm->SetTextureStageStateByKey(r.stage[i], stages[r.stage[i]]);
    }
    r.renderCount = r.stageCount = 0;
}

// Ends a recording without undoing it: the pass's values stay and the noted old ones are
// forgotten. Pending sampler states belong to a pass that has already ended, so those are still
// given their saved values.
void ClearStateRecording() {
    s_caches.recording = false;
    render_state_detail::SettlePendingSamplers(~0u);
    s_caches.renderRecording.Clear();
    s_caches.stageRecording.Clear();
    s_caches.samplerRecording.Clear();
    ClearSavedPassTransforms();
}

// A null device fills the tables with 0. The defaults are set after the render states are read, so
// each is compared with the device's real value and sent only if it differs.
void SeedStateCaches(IDirect3DDevice9* device, bool shaderPath) {
    for (uint32_t s = 0; s < kCachedRenderStates; ++s) {
        DWORD value = 0;
        if (device != nullptr && IsSeededRenderState(s)) device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(s), &value);
        render_state_detail::g_renderStates[s] = value;
    }
    // Comes before the defaults, or a recording left open would note them as changes of a pass. It
    // also settles pending samplers before their table is read again below; a later settle would
    // write stale values over the fresh ones.
    ClearStateRecording();
    SetRenderState(D3DRS_FOGVERTEXMODE, shaderPath ? D3DFOG_NONE : D3DFOG_LINEAR);
    SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    SetRenderState(D3DRS_RANGEFOGENABLE, 0);
    SetRenderState(D3DRS_SPECULARENABLE, shaderPath ? 1 : 0);
    SetRenderState(D3DRS_FOGENABLE, 0);
    SetRenderState(D3DRS_FOGSTART, 0);
    SetRenderState(D3DRS_FOGEND, 0);
    SetRenderState(D3DRS_LIGHTING, 1);
    SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    // The flag is put back to off first because SetCullMirror returns early when it already
    // matches. With the mirror then turned on, mode 2 stands for D3DCULL_CW.
    s_caches.cullMirror = false;
    s_caches.cullMode1 = D3DCULL_CW;
    s_caches.cullMode2 = D3DCULL_CCW;
    SetCullMirror(true);
    SetCullMode(2);

    // Slots are emptied without a call to the state manager, so the next non-null texture on each
    // stage is sent.
    for (RedTexture*& t : s_caches.textures) t = nullptr;
    for (DWORD stage = 0; stage < kCachedStages; ++stage)
        for (uint32_t t = 0; t < kCachedStageStates; ++t) {
            DWORD value = 0;
            if (device != nullptr && IsSeededStageState(t))
                device->GetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(t), &value);
            s_caches.stageStates[stage][t] = value;
        }
    for (DWORD sampler = 0; sampler < kCachedSamplers; ++sampler)
        for (uint32_t t = 0; t < kCachedSamplerStates; ++t) {
            DWORD value = 0;
            // Sampler-state types start at 1, so slot 0 just gets 0. The values go into whichever
            // table is in use, with no change call, as the device already holds them.
            if (device != nullptr && t >= 1) device->GetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(t), &value);
            s_samplerStates[sampler * kCachedSamplerStates + t] = value;
        }
    for (IDirect3DVertexBuffer9*& s : s_caches.streams) s = nullptr;
}

// The next non-null shader or declaration is then sent even if its pointer is the one used last.
// This is needed whenever the device may no longer hold what the cache says.
void ForgetCachedPrograms() {
    s_caches.vertexShader = nullptr;
    s_caches.pixelShader = nullptr;
    s_caches.declaration = nullptr;
}

// Numbers out of range read as 0, without the warning the setters give.
DWORD GetCachedTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) {
    const uint32_t t = static_cast<uint32_t>(type);
    return stage < kCachedStages && t < kCachedStageStates ? s_caches.stageStates[stage][t] : 0;
}

DWORD GetCachedSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type) {
    const uint32_t t = static_cast<uint32_t>(type);
    if (sampler >= kCachedSamplers || t >= kCachedSamplerStates) return 0;
    const uint32_t key = sampler * kCachedSamplerStates + t;
    const SamplerRecording& r = s_caches.samplerRecording;
    // Until the next settle the table still holds the finished pass's value, so a pending state is
    // answered from saved.
    return (r.pending[sampler] >> t & 1) != 0 ? r.saved[key] : s_samplerStates[key];
}

RedTexture* GetCachedTexture(DWORD stage) { return stage < kCachedStages ? s_caches.textures[stage] : nullptr; }
