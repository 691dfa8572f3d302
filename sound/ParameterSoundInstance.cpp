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
    const DefinitionBase* definition = nullptr;   // the layer's
    LayerVoice* nextAll = nullptr;
    LayerVoice* next = nullptr;
    // The window in run time, drawn anew by TakeRequest at each play: the voice may sound while
    // start <= now < stop.
    float start = 0.0f;
    float stop = 3.4028235e38f;
    bool mapped = false;          // some entry of the sound names this voice's layer
    bool applied = false;         // the multipliers were given to the voice once
    uint16_t properties = 0;      // the properties its mappings control (PropertyBit)
    uint8_t termFirst = 0;        // its plan terms: [termFirst, termEnd)
    uint8_t termEnd = 0;
    // With one term at most a multiplier: the runs of its gain, pitch and pan (none: the factor that stays 1).
    uint8_t plainRun[3] = {};
    LayerControl control;
};

namespace {

// Mappings to this hash are driven by Update itself with the run's time.
constexpr uint32_t kParameterTime = 0x5D3C9BE4u;

BlockPool s_pool(sizeof(LayerVoice), alignof(LayerVoice), kLayerVoiceCount, BlockPool::kReleaseEmpty);
LayerVoice* s_allVoices = nullptr;
ParameterSoundInstance* s_instances = nullptr;

float Spread(float spread) { return (SoundRandomFloat() - 0.5f) * 2.0f * spread; }

// Kept out of line: the curve path of SetParameter stays small.
[[gnu::noinline]] void MultiplyRuns(float* factor, float* end, float by) {
    // Each factor is checked on its own, so one overflowing product falls back to 1 without
    // touching the other runs.
    for (; factor != end; ++factor) LayerControl::MultiplyFinite(*factor, by);
}

// GetPlayState(v) == kPlay, read from the bits.
bool IsPlaying(const Voice& v) {
    // An unacknowledged request outweighs the state bits, so a voice just told to play already
    // counts as playing and Update does not restart it.
    const uint16_t t = v.transport_;
    if ((t & SourceTransport::kRequests) && !(t & SourceTransport::kAcknowledged))
        return (t & SourceTransport::kPlayRequest) != 0;
    return (t & SourceTransport::kPlaying) != 0;
}

// OnStop needs the play state from before the stop, so it is told first.
void StopCounted(Voice& v) {
    v.GetBusLink().OnStop(GetPlayState(v));
    v.Stop();
}

// The caller has already taken the voice off its instance's list; the group, the global list and
// the pool slot are undone here.
void DestroyLayerVoice(LayerVoice* lv) {
    StopCounted(lv->voice);
    if (lv->voice.group_) lv->voice.group_->RemoveVoice(&lv->voice);
    for (LayerVoice** link = &s_allVoices; *link; link = &(*link)->nextAll)
        if (*link == lv) {
            *link = lv->nextAll;
            break;
        }
    // The voice was built by placement new, so its destructor runs by hand before the memory
    // returns to the pool.
    lv->~LayerVoice();
    s_pool.Free(lv);
}

}  // namespace

ParameterSoundInstance::ParameterSoundInstance() {
    // A function static registers the hook once, with the first instance, however many follow.
    static const bool hooked = MemHeapAddLevelDiscardHook(&ParameterSoundInstance::DropIn);
    (void)hooked;
    transport_.SetState(SourceTransport::kStop);
    next_ = s_instances;
    s_instances = this;
    linked_ = true;
}

ParameterSoundInstance::~ParameterSoundInstance() {
    // The stop goes through Update, so TakeRequest stops the voices in the usual way before
    // DropSound frees them.
    transport_.SetRequest(SourceTransport::kStop);
    Update(0.0f);
    DropSound();
    // DropIn or DetachAllParameterSounds may have unlinked it already.
    if (!linked_) return;
    for (ParameterSoundInstance** link = &s_instances; *link; link = &(*link)->next_)
        if (*link == this) {
            *link = next_;
            break;
        }
}

// Instances inside the discarded span leave the list, which would otherwise lead into that memory,
// and their voices return to the pool. `link` advances only past instances that stay.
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

// Also works without a sound. The transport state and the elapsed time are left as they are.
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

// Null and a sound without layers both succeed and play nothing. False means a layer had no
// definition or no voice could be allocated, and the instance then holds no sound at all.
bool ParameterSoundInstance::SetParameterSound(const ParameterSound* sound) {
    DropSound();
    if (sound == nullptr) return true;
    // Set this early because HasParameter reads it.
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
        lv->definition = l->definition;
        // Linked as soon as it is built, so a failure at a later layer lets DropSound find and
        // free it.
        lv->nextAll = s_allVoices;
        s_allVoices = lv;
        *tail = lv;
        tail = &lv->next;
        Voice& v = lv->voice;
        v.ApplyDefinition(*const_cast<SoundDefinition*>(l->definition), nullptr, nullptr);
        // The voices point into this instance, so it must stay at its address while it has them.
        v.source_position_ = &position_;
        v.source_velocity_ = &velocity_;
        GetVoiceOutputGroup().AddIdleVoice(&v);
    }
    for (const ParameterEntry* e = sound->entries; e; e = e->next) {
        LayerVoice* lv = VoiceOfLayer(e->layerId);
        if (lv == nullptr) continue;
        lv->mapped = true;
        for (const ParameterMapping* m = e->mappings; m; m = m->next)
            if (const int index = MappedProperty(*m); index >= 0) lv->properties |= PropertyBit(index);
    }
    // Set only when the whole set is built: while it is null, Update and TakeRequest leave the
    // voices alone.
    layers_ = sound->layered;
    sound_ = sound;
    BuildPlan();
    return true;
}

// Flattens the entry and mapping lists into arrays, so that applying values needs no list walk. A
// run is a stretch of consecutive mappings of one parameter that share a curve, and it has one
// factor; a term ties a run to one property of one voice. Each early return leaves planned_ false,
// and ApplyMultipliers then relies on the multipliers in each voice's own LayerControl.
void ParameterSoundInstance::BuildPlan() {
    planned_ = false;
    planParameters_ = 0;
    for (const ParameterEntry* e = sound_->entries; e; e = e->next)
        for (const ParameterMapping* m = e->mappings; m; m = m->next) {
            uint32_t* end = planHash_ + planParameters_;
            if (std::find(planHash_, end, m->parameterHash) != end) continue;
            // More distinct parameters than the table holds: the sound goes unplanned.
            if (planParameters_ == kPlanParameters) return;
            planHash_[planParameters_++] = m->parameterHash;
        }
    // The mappings in parameter order, each with its run.
    struct Slot {
        const LayerVoice* voice;
        uint8_t run, property;
    } slots[kPlanBindings];
    int runs = 0, count = 0;
    for (int p = 0; p < planParameters_; ++p) {
        planFirstRun_[p] = static_cast<uint8_t>(runs);
        for (const ParameterEntry* e = sound_->entries; e; e = e->next) {
            const LayerVoice* lv = VoiceOfLayer(e->layerId);
            if (lv == nullptr) continue;
            for (const ParameterMapping* m = e->mappings; m; m = m->next) {
                if (m->parameterHash != planHash_[p]) continue;
                const int index = MappedProperty(*m);
                if (index < 0) continue;   // changes nothing
                // Each binding opens at most one run, so this limit bounds the runs too.
                if (count == kPlanBindings) return;
                const auto* curve = static_cast<const SoundCurve*>(m->curve);
                if (curve != nullptr && curve->tableCount == 0) return;   // read through its list
                // A new parameter opens a run even if the curve is the last one's, because its
                // factor changes separately. One parameter with mappings to curves X, X, Y makes
                // two runs, and its planFirstRun_ range is 0 to 2.
                if (runs == planFirstRun_[p] || planCurve_[runs - 1] != curve) planCurve_[runs++] = curve;
                slots[count++] = {lv, static_cast<uint8_t>(runs - 1), static_cast<uint8_t>(index)};
            }
        }
    }
    // A closing entry, so that the last parameter's runs also end at planFirstRun_[p + 1].
    planFirstRun_[planParameters_] = static_cast<uint8_t>(runs);
    planRunCount_ = static_cast<uint8_t>(runs);
    std::fill(planFactor_, planFactor_ + runs, 1.0f);
    // A spare slot that stays 1. plainRun points here for unmapped properties, which saves
    // ApplyPlain a test.
    planFactor_[kPlanBindings] = 1.0f;
    int terms = 0;
    // Holds while no voice has two terms for one property; a multiplier can then be assigned
    // instead of multiplied up.
    planAssigns_ = true;
    planPlain_ = true;
    for (LayerVoice* lv = voices_; lv; lv = lv->next) {
        lv->termFirst = static_cast<uint8_t>(terms);
        std::fill(std::begin(lv->plainRun), std::end(lv->plainRun), static_cast<uint8_t>(kPlanBindings));
        uint16_t seen = 0;
        for (int s = 0; s < count; ++s) {
            if (slots[s].voice != lv) continue;
            planTerms_[terms++] = {slots[s].run, slots[s].property};
            if (slots[s].property == kPropertyGain) lv->plainRun[0] = slots[s].run;
            if (slots[s].property == kPropertyPitch) lv->plainRun[1] = slots[s].run;
            if (slots[s].property == kPropertyPan) lv->plainRun[2] = slots[s].run;
            if (seen & PropertyBit(slots[s].property)) planAssigns_ = false;
            seen |= PropertyBit(slots[s].property);
        }
        lv->termEnd = static_cast<uint8_t>(terms);
        // A mapped property beyond the plain ones, such as a distance or the reverb send, needs
        // the full ApplyMultipliers.
        if (lv->mapped && (lv->properties & ~kPlainProperties) != 0) planPlain_ = false;
    }
    // plainRun has room for one run per property, so the short path also needs the single-term
    // rule.
    planPlain_ = planPlain_ && planAssigns_;
    planned_ = true;
}

bool ParameterSoundInstance::HasParameter(uint32_t hash) const {
    if (sound_ == nullptr) return false;
    for (const ParameterEntry* e = sound_->entries; e; e = e->next)
        for (const ParameterMapping* m = e->mappings; m; m = m->next)
            if (m->parameterHash == hash) return true;
    return false;
}

// When layers share an id the first one wins, and the later ones stay unmapped.
LayerVoice* ParameterSoundInstance::VoiceOfLayer(uint32_t layerId) const {
    for (LayerVoice* lv = voices_; lv; lv = lv->next)
        if (lv->layer->id == layerId) return lv;
    return nullptr;
}

// SetParameterByEntries multiplies into what is there, so a new round of values has to begin from
// 1. Voices that no entry names are not reached by it and need no reset.
void ParameterSoundInstance::ResetLayerMultipliers() {
    if (sound_ == nullptr) return;
    for (LayerVoice* lv = voices_; lv; lv = lv->next)
        if (lv->mapped) lv->control.Reset();
}

// Both bounds are run indexes, `end` exclusive; a factor that is not finite counts as 1.
void ParameterSoundInstance::MultiplyRunsBy(int first, int end, float factor) {
    MultiplyRuns(planFactor_ + first, planFactor_ + end, LayerControl::FiniteFactor(factor));
}

// Needs a sound to be set, as sound_ is read without a test.
void ParameterSoundInstance::SetParameterByEntries(uint32_t hash, float value, bool direct) {
    for (const ParameterEntry* e = sound_->entries; e; e = e->next) {
        LayerVoice* lv = nullptr;
        for (const ParameterMapping* m = e->mappings; m; m = m->next) {
            if (m->parameterHash != hash) continue;
            // Looked up at the first match and kept for the entry's other mappings; without a
            // voice the rest of the entry is skipped.
            if (lv == nullptr && (lv = VoiceOfLayer(e->layerId)) == nullptr) break;
            lv->control.ApplyMapping(*m, value, direct);
        }
    }
}

// A property none of the layer's mappings controls keeps the value its first apply wrote (its multiplier stays
// 1); gain and pitch, which every restart varies, are written each time.
[[gnu::always_inline]] inline void ParameterSoundInstance::ApplyPlain(LayerVoice& lv) {
    // Gain, pitch and pan straight from their runs' factors.
    Voice& v = lv.voice;
    const DefinitionBase& d = *lv.definition;
    const float* f = planFactor_;
    // With an unmapped pitch this reads the spare slot, so a definition's 1.2 stays 1.2; a run
    // factor of 0.5 would make it 0.6.
    v.SetPitch(ScaledPitch(d.pitch, f[lv.plainRun[1]]));
    if (lv.properties & PropertyBit(kPropertyPan)) v.SetPanValue(ScaledPan(d.pan, f[lv.plainRun[2]]));
    v.voice_flags_ |= Voice::kRecomputePriority;
    v.GetBusLink().SetGain(v, ScaledGain(d.gain, f[lv.plainRun[0]]));
}

void ParameterSoundInstance::ApplyMultipliers(LayerVoice& lv) {
    const uint16_t set = lv.applied ? lv.properties : kAllProperties;
    lv.applied = true;
    Voice& v = lv.voice;
    const DefinitionBase& d = *lv.definition;
    // planPlain_ speaks for the whole sound. This test lets a single voice take the short path
    // when only another layer maps more than the plain properties.
    if (planned_ && planAssigns_ && (set & ~kPlainProperties) == 0) {
        ApplyPlain(lv);
        return;
    }
    LayerControl& control = lv.control;
    // Without a plan the multipliers already hold what SetParameterByEntries multiplied in.
    if (planned_) {
        float* m = control.MultiplierSlot(0);
        const PlanTerm* t = planTerms_ + lv.termFirst;
        const PlanTerm* const end = planTerms_ + lv.termEnd;
        if (planAssigns_) {
            // Each multiplier has one term at most: its run's factor, the others stay 1.
            for (; t != end; ++t) m[t->property] = planFactor_[t->run];
        } else {
            // The products are rebuilt from the factors at each apply; without the reset they
            // would compound step after step.
            control.Reset();
            for (; t != end; ++t) LayerControl::MultiplyFinite(m[t->property], planFactor_[t->run]);
        }
    }
    const LayerValues values = control.ValuesOf(d, set);
    v.SetPitch(values.pitch);
    if (set & PropertyBit(kPropertyReverbSend)) {
        v.reverb_send_ = values.reverbSend;
        v.source_flags_ |= Source::kReverbChanged;
    }
    if (set & PropertyBit(kPropertyPan)) v.SetPanValue(values.pan);
    Source3D::Properties& p = v.properties_3d_;
    // Written together because ValuesOf orders them: a min distance scaled to 20 lifts a mute
    // distance of 10 to 20, and the max at least as far.
    if (set & kDistanceProperties) {
        p.minDistance = values.minDistance;
        p.muteDistance = values.muteDistance;
        p.maxDistance = values.maxDistance;
    }
    if (set & PropertyBit(kPropertyRollOff)) p.rollOff = values.rollOff;
    if (set & PropertyBit(kPropertyFirst3D)) p.first = values.first;
    if (set & PropertyBit(kPropertyInnerDistance)) p.innerDistance = values.innerDistance;
    v.voice_flags_ |= Voice::kRecomputePriority;
    v.GetBusLink().SetGain(v, control.GainOf(d));
}

// A pending request is taken first, so a play or stop acts within this same step. The windows are
// tested against the time at the start of the step, while the time parameter gets the time at its
// end: in a first step of 0.1 they see 0 and 0.1.
int ParameterSoundInstance::Update(float dt) {
    if (transport_.transport_ & SourceTransport::kRequests) TakeRequest();
    if (transport_.GetState() == SourceTransport::kPlay && layers_) {
        // The time parameter is the run's time after this step.
        const float next = elapsed_ + dt;
        if (flags_ & kHasTime) SetParameter(kParameterTime, next, false);
        const bool plain = planned_ && planPlain_;
        const float now = elapsed_;
        for (LayerVoice* lv = voices_; lv; lv = lv->next) {
            Voice& v = lv->voice;
            if (IsPlaying(v)) {
                if (lv->stop <= now) StopCounted(v);
            } else if (lv->start <= now && now < lv->stop) {
                // A layer whose sample ended starts again until its window closes.
                v.Restart(true);
            }
            // Every voice an entry names (a layer two entries name takes the same values twice).
            if (!lv->mapped) continue;
            // The first apply has to be the full one: it writes every property and sets `applied`.
            if (plain && lv->applied)
                ApplyPlain(*lv);
            else
                ApplyMultipliers(*lv);
        }
        // end_ is the latest stop, so every window has closed by now. TakeRequest acts on this at
        // the start of the next Update.
        if (now >= end_) transport_.SetRequest(SourceTransport::kStop);
        elapsed_ = next;
    }
    return transport_.GetState();
}

void ParameterSoundInstance::TakeRequest() {
    const int current = transport_.GetState();
    const int request = transport_.GetRequest();
    // Cleared before the test, so a request that matches the current state, or comes while there
    // are no layers, is used up without effect.
    transport_.transport_ &= static_cast<uint16_t>(~SourceTransport::kRequests);
    if (layers_ && request != SourceTransport::kNone && request != current) {
        if (request == SourceTransport::kPlay) {
            // Play after a pause also begins a new run: time returns to 0 and each window is drawn
            // again.
            elapsed_ = 0.0f;
            end_ = 0.0f;
            for (LayerVoice* lv = voices_; lv; lv = lv->next) {
                const Layer& l = *lv->layer;
                // Only the window is set; Update starts the voice when it opens. A delay of 1 and
                // a duration of 2 without spreads give 1 to 3.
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
}

// The voices read the instance's own copies (set at their creation).
void ParameterSoundInstance::SetPosition(const Vector3* position) {
    position_ = position ? *position : Vector3{0.0f, 0.0f, 0.0f};
    for (LayerVoice* lv = voices_; lv; lv = lv->next) lv->voice.voice_flags_ |= Voice::kRecomputePriority;
}

void ParameterSoundInstance::SetVelocity(const Vector3* velocity) {
    velocity_ = velocity ? *velocity : Vector3{0.0f, 0.0f, 0.0f};
}

// Counts playing voices only, and gives 0 when none plays: with 30 and 50 playing and 80 stopped
// the result is 50.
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

// Null when the index is past the last voice.
Voice* ParameterSoundInstance::LayerVoiceAt(int index) const {
    for (LayerVoice* lv = voices_; lv; lv = lv->next)
        if (index-- == 0) return &lv->voice;
    return nullptr;
}

void StepParameterSounds(float dt) {
    // The next link is read after Update returns, so no instance may be destroyed during its own
    // update.
    for (ParameterSoundInstance* i = s_instances; i; i = i->next_) i->Update(dt);
}

// The instances still belong to their owners; a cleared linked_ keeps their destructors from
// searching the list.
void DetachAllParameterSounds() {
    while (ParameterSoundInstance* i = s_instances) {
        s_instances = i->next_;
        i->next_ = nullptr;
        i->linked_ = false;
        i->transport_.SetRequest(SourceTransport::kStop);
        if (i->sound_) i->DropSound();
    }
}

// The voices stay allocated and on their lists, so the instances' pointers to them hold. OnStop
// comes first, while the bus link still has its bus and the play state is unchanged.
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

// Adds a block ahead of the first sound if there is none; kFixed then stays set until
// ReleaseLayerVoices.
void PrepareLayerVoices() {
    if (s_pool.BlockCount() == 0) s_pool.AddBlocks(1);
    s_pool.SetFlags(static_cast<uint8_t>(s_pool.Flags() | BlockPool::kFixed));
}

// The flag comes off before the empty blocks are given back.
void ReleaseLayerVoices() {
    s_pool.SetFlags(static_cast<uint8_t>(s_pool.Flags() & ~BlockPool::kFixed));
    s_pool.ReleaseEmptyBlocks();
}

int LayerVoicesInUse() { return static_cast<int>(s_pool.UsedCount()); }
int LayerVoiceBlockCount() { return static_cast<int>(s_pool.BlockCount()); }

}  // namespace Snd
