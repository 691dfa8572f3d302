// Parameter-controlled sound instances, their layer voices and the instance list.
#include "sound/ParameterSoundInstance.h"

#include <algorithm>
#include <new>

#include "base/MemHeap.h"
#include "sound/BlockPool.h"
#include "sound/Engine.h"
#include "sound/ControllableProperty.h"
#include "sound/LayerControl.h"
#include "sound/LayeredSound.h"
#include "sound/SinkVoice.h"
#include "sound/SoundCurve.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundRandom.h"
#include "sound/Voice.h"

namespace Snd {

// A voice of no pool slot (never taken as a free voice nor stolen), on the
// list of all layer voices and on its instance's list.
struct LayerVoice {
    Voice voice;
    const Layer* layer = nullptr;
    LayerVoice* nextAll = nullptr;
    LayerVoice* next = nullptr;
    float start = 0.0f;
    float stop = 3.4028235e38f;
    bool mapped = false;   // some entry of the sound names this voice's layer
    LayerControl control;
};

namespace {

constexpr uint32_t kParameterTime = 0x5D3C9BE4u;

BlockPool s_pool(sizeof(LayerVoice), alignof(LayerVoice), kLayerVoiceCount, BlockPool::kReleaseEmpty);
LayerVoice* s_allVoices = nullptr;
ParameterSoundInstance* s_instances = nullptr;

float Spread(float spread) { return (SoundRandomFloat() - 0.5f) * 2.0f * spread; }

bool IsPlaying(const Voice& v) { return GetPlayState(v) == SourceTransport::kPlay; }

void StopCounted(Voice& v) {
    v.GetBusLink().OnStop(GetPlayState(v));
    v.Stop();
}

void DestroyLayerVoice(LayerVoice* lv) {
    StopCounted(lv->voice);
    if (lv->voice.group_) lv->voice.group_->RemoveVoice(&lv->voice);
    for (LayerVoice** link = &s_allVoices; *link; link = &(*link)->nextAll)
        if (*link == lv) {
            *link = lv->nextAll;
            break;
        }
    lv->~LayerVoice();
    s_pool.Free(lv);
}

}  // namespace

ParameterSoundInstance::ParameterSoundInstance() {
    static const bool hooked = MemHeapAddLevelDiscardHook(&ParameterSoundInstance::DropIn);
    (void)hooked;
    transport_.SetState(SourceTransport::kStop);
    next_ = s_instances;
    s_instances = this;
    linked_ = true;
}

ParameterSoundInstance::~ParameterSoundInstance() {
    transport_.SetRequest(SourceTransport::kStop);
    Update(0.0f);
    DropSound();
    if (!linked_) return;
    for (ParameterSoundInstance** link = &s_instances; *link; link = &(*link)->next_)
        if (*link == this) {
            *link = next_;
            break;
        }
}

void ParameterSoundInstance::DropIn(const void* begin, const void* end) {
    for (ParameterSoundInstance** link = &s_instances; *link;) {
        ParameterSoundInstance* p = *link;
        if (LiesInSpan(p, begin, end)) {
            *link = p->next_;
            p->linked_ = false;
            p->DropSound();
        } else {
            link = &p->next_;
        }
    }
}

void ParameterSoundInstance::DropSound() {
    planned_ = false;
    planParameters_ = 0;
    layers_ = nullptr;
    flags_ = 0;
    sound_ = nullptr;
    while (LayerVoice* lv = voices_) {
        voices_ = lv->next;
        DestroyLayerVoice(lv);
    }
}

bool ParameterSoundInstance::SetParameterSound(const ParameterSound* sound) {
    DropSound();
    if (sound == nullptr) return true;
    sound_ = sound;
    if (HasParameter(kParameterTime)) flags_ |= kHasTime;
    if (sound->layered == nullptr) return true;   // plays nothing
    LayerVoice** tail = &voices_;
    for (const Layer* l = sound->layered->layers; l; l = l->next) {
        void* memory = l->definition ? s_pool.Allocate() : nullptr;
        if (memory == nullptr) {
            // A full pool (or a layer without its definition): no partial set.
            DropSound();
            return false;
        }
        LayerVoice* lv = new (memory) LayerVoice();
        lv->layer = l;
        lv->nextAll = s_allVoices;
        s_allVoices = lv;
        *tail = lv;
        tail = &lv->next;
        Voice& v = lv->voice;
        v.ApplyDefinition(*const_cast<SoundDefinition*>(l->definition), nullptr, nullptr);
        v.source_position_ = &position_;
        v.source_velocity_ = &velocity_;
        GetVoiceOutputGroup().AddIdleVoice(&v);
    }
    for (const ParameterEntry* e = sound->entries; e; e = e->next)
        if (LayerVoice* lv = VoiceOfLayer(e->layerId)) lv->mapped = true;
    layers_ = sound->layered;
    sound_ = sound;
    BuildPlan();
    return true;
}

void ParameterSoundInstance::BuildPlan() {
    planned_ = false;
    planParameters_ = 0;
    int bindings = 0;
    for (const ParameterEntry* e = sound_->entries; e; e = e->next)
        for (const ParameterMapping* m = e->mappings; m; m = m->next) {
            uint32_t* end = planHash_ + planParameters_;
            if (std::find(planHash_, end, m->parameterHash) != end) continue;
            if (planParameters_ == kPlanParameters) return;
            planHash_[planParameters_++] = m->parameterHash;
        }
    for (int p = 0; p < planParameters_; ++p) {
        planFirst_[p] = static_cast<uint8_t>(bindings);
        for (const ParameterEntry* e = sound_->entries; e; e = e->next) {
            LayerVoice* lv = VoiceOfLayer(e->layerId);
            if (lv == nullptr) continue;
            for (const ParameterMapping* m = e->mappings; m; m = m->next) {
                if (m->parameterHash != planHash_[p]) continue;
                const int index = m->propertyIndex != ParameterMapping::kUnresolved
                                      ? m->propertyIndex
                                      : ControllablePropertyIndex(m->propertyHash);
                if (index < 0) continue;   // changes nothing
                if (bindings == kPlanBindings) return;
                plan_[bindings++] = {static_cast<const SoundCurve*>(m->curve), lv->control.MultiplierSlot(index)};
            }
        }
    }
    planFirst_[planParameters_] = static_cast<uint8_t>(bindings);
    planned_ = true;
}

bool ParameterSoundInstance::HasParameter(uint32_t hash) const {
    if (sound_ == nullptr) return false;
    for (const ParameterEntry* e = sound_->entries; e; e = e->next)
        for (const ParameterMapping* m = e->mappings; m; m = m->next)
            if (m->parameterHash == hash) return true;
    return false;
}

LayerVoice* ParameterSoundInstance::VoiceOfLayer(uint32_t layerId) const {
    for (LayerVoice* lv = voices_; lv; lv = lv->next)
        if (lv->layer->id == layerId) return lv;
    return nullptr;
}

void ParameterSoundInstance::ResetMultipliers() {
    if (sound_ == nullptr) return;
    for (LayerVoice* lv = voices_; lv; lv = lv->next)
        if (lv->mapped) lv->control.Reset();
}

void ParameterSoundInstance::SetParameter(uint32_t hash, float value, bool direct) {
    if (sound_ == nullptr) return;
    if (planned_) {
        const int p = static_cast<int>(std::find(planHash_, planHash_ + planParameters_, hash) - planHash_);
        if (p == planParameters_) return;
        const Binding* b = plan_ + planFirst_[p];
        const Binding* const end = plan_ + planFirst_[p + 1];
        if (direct) {
            const float factor = LayerControl::FiniteFactor(value);
            for (; b != end; ++b) LayerControl::MultiplyFinite(*b->multiplier, factor);
            return;
        }
        // Layers mapped through one curve share its value at `value`.
        const SoundCurve* lastCurve = nullptr;
        float factor = 1.0f;
        for (; b != end; ++b) {
            if (b->curve == nullptr) continue;
            if (b->curve != lastCurve) {
                lastCurve = b->curve;
                factor = LayerControl::FiniteFactor(lastCurve->Evaluate(value));
            }
            LayerControl::MultiplyFinite(*b->multiplier, factor);
        }
        return;
    }
    for (const ParameterEntry* e = sound_->entries; e; e = e->next) {
        LayerVoice* lv = nullptr;
        for (const ParameterMapping* m = e->mappings; m; m = m->next) {
            if (m->parameterHash != hash) continue;
            if (lv == nullptr && (lv = VoiceOfLayer(e->layerId)) == nullptr) break;
            lv->control.ApplyMapping(*m, value, direct);
        }
    }
}

void ParameterSoundInstance::ApplyMultipliers() {
    if (flags_ & kHasTime) SetParameter(kParameterTime, elapsed_, false);
    // Every voice an entry names (a layer two entries name takes the same values twice).
    for (LayerVoice* lv = voices_; lv; lv = lv->next) {
        if (!lv->mapped) continue;
        Voice& v = lv->voice;
        const LayerValues values = lv->control.ValuesOf(*lv->layer->definition);
        v.GetBusLink().SetGain(v, values.gain);
        v.SetPitch(values.pitch);
        v.reverb_send_ = values.reverbSend;
        v.source_flags_ |= Source::kReverbChanged;
        v.SetPanValue(values.pan);
        Source3D::Properties& p = v.properties_3d_;
        p.minDistance = values.minDistance;
        p.muteDistance = values.muteDistance;
        p.maxDistance = values.maxDistance;
        p.rollOff = values.rollOff;
        p.first = values.first;
        p.innerDistance = values.innerDistance;
        v.voice_flags_ |= Voice::kRecomputePriority;
    }
}

int ParameterSoundInstance::Update(float dt) {
    const int current = transport_.GetState();
    const int request = transport_.GetRequest();
    transport_.transport_ &= static_cast<uint16_t>(~SourceTransport::kRequests);
    if (layers_ && request != SourceTransport::kNone && request != current) {
        if (request == SourceTransport::kPlay) {
            elapsed_ = 0.0f;
            end_ = 0.0f;
            for (LayerVoice* lv = voices_; lv; lv = lv->next) {
                const Layer& l = *lv->layer;
                lv->start = l.delay + Spread(l.delaySpread);
                lv->stop = lv->start + l.duration + Spread(l.durationSpread);
                end_ = std::max(end_, lv->stop);
            }
        } else if (request == SourceTransport::kPause) {
            for (LayerVoice* lv = voices_; lv; lv = lv->next) lv->voice.Pause();
        } else if (request == SourceTransport::kStop) {
            for (LayerVoice* lv = voices_; lv; lv = lv->next) StopCounted(lv->voice);
        }
        transport_.SetState(request);
    }
    const bool playing = transport_.GetState() == SourceTransport::kPlay;
    if (playing && layers_) {
        for (LayerVoice* lv = voices_; lv; lv = lv->next) {
            Voice& v = lv->voice;
            if (IsPlaying(v)) {
                if (lv->stop <= elapsed_) StopCounted(v);
            } else if (lv->start <= elapsed_ && elapsed_ < lv->stop) {
                // A layer whose sample ended starts again until its window closes.
                v.Restart(true);
            }
        }
        if (elapsed_ >= end_) transport_.SetRequest(SourceTransport::kStop);
        elapsed_ += dt;
    }
    if (sound_ && playing) ApplyMultipliers();
    return transport_.GetState();
}

// The voices read the instance's own copies (set at their creation).
void ParameterSoundInstance::SetPosition(const Vector3* position) {
    position_ = position ? *position : Vector3{0.0f, 0.0f, 0.0f};
    for (LayerVoice* lv = voices_; lv; lv = lv->next) lv->voice.voice_flags_ |= Voice::kRecomputePriority;
}

void ParameterSoundInstance::SetVelocity(const Vector3* velocity) {
    velocity_ = velocity ? *velocity : Vector3{0.0f, 0.0f, 0.0f};
}

float ParameterSoundInstance::GetAudibleMuteDistance() const {
    float largest = 0.0f;
    for (const LayerVoice* lv = voices_; lv; lv = lv->next)
        if (IsPlaying(lv->voice)) largest = std::max(largest, lv->voice.properties_3d_.muteDistance);
    return largest;
}

int ParameterSoundInstance::LayerVoiceCount() const {
    int n = 0;
    for (const LayerVoice* lv = voices_; lv; lv = lv->next) ++n;
    return n;
}

Voice* ParameterSoundInstance::LayerVoiceAt(int index) const {
    for (LayerVoice* lv = voices_; lv; lv = lv->next)
        if (index-- == 0) return &lv->voice;
    return nullptr;
}

void StepParameterSounds(float dt) {
    for (ParameterSoundInstance* i = s_instances; i; i = i->next_) i->Update(dt);
}

void DetachAllParameterSounds() {
    while (ParameterSoundInstance* i = s_instances) {
        s_instances = i->next_;
        i->next_ = nullptr;
        i->linked_ = false;
        i->transport_.SetRequest(SourceTransport::kStop);
        if (i->sound_) i->DropSound();
    }
}

void DetachAllLayerVoices() {
    for (LayerVoice* lv = s_allVoices; lv; lv = lv->nextAll) {
        Voice& v = lv->voice;
        v.GetBusLink().OnStop(GetPlayState(v));
        v.Detach();
        v.Stop();
        v.GetBusLink().SetBus(nullptr);
        v.ForgetDefinition();
    }
}

void PrepareLayerVoices() {
    if (s_pool.BlockCount() == 0) s_pool.AddBlocks(1);
    s_pool.SetFlags(static_cast<uint8_t>(s_pool.Flags() | BlockPool::kFixed));
}

void ReleaseLayerVoices() {
    s_pool.SetFlags(static_cast<uint8_t>(s_pool.Flags() & ~BlockPool::kFixed));
    s_pool.ReleaseEmptyBlocks();
}

int LayerVoicesInUse() { return static_cast<int>(s_pool.UsedCount()); }
int LayerVoiceBlockCount() { return static_cast<int>(s_pool.BlockCount()); }

}  // namespace Snd
