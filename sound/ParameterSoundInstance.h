// A parameter-controlled sound as its owner plays it: one layer voice per
// layer of its layered sound, each playing for a random window inside the
// run, with the owner's named parameters scaling the layers' gain, pitch,
// pan and distances through the sound's mappings. Layer voices come from a
// pool of 160 that the game side fixes at every level start.
//
//   Snd::ParameterSoundInstance engine;             // linked, stopped
//   engine.SetParameterSound(Snd::FindParameterSound(hash));
//   engine.Transport().SetRequest(Snd::SourceTransport::kPlay);
//   each frame: engine.ResetMultipliers(); engine.SetParameter(speed, v, false);
//               engine.SetPosition(&at);
//   the engine step runs Update on every instance (StepParameterSounds).
//
// Game thread, under the engine lock.
#pragma once

#include <cmath>
#include <cstdint>

#include "sound/SoundCurve.h"
#include "sound/Source3D.h"
#include "sound/StreamNode.h"

namespace Snd {

struct LayeredSound;
struct LayerVoice;
struct ParameterMapping;
struct ParameterSound;
class Voice;

constexpr int kLayerVoiceCount = 160;

class ParameterSoundInstance {
public:
    ParameterSoundInstance();
    // Stop requested, one Update of 0 s, then the sound dropped.
    ~ParameterSoundInstance();
    ParameterSoundInstance(const ParameterSoundInstance&) = delete;
    ParameterSoundInstance& operator=(const ParameterSoundInstance&) = delete;

    // Drops the current sound and its layer voices; with a sound, one voice
    // per layer of its layered sound. False when the pool cannot give every
    // layer a voice: the instance then has none (and plays nothing).
    bool SetParameterSound(const ParameterSound* sound);
    bool HasParameter(uint32_t hash) const;
    // Every multiplier of every mapped layer back to 1 (each frame, before
    // the parameters are set).
    void ResetMultipliers() {
        if (!planned_) return ResetLayerMultipliers();
        for (int r = 0; r < planRunCount_; ++r) planFactor_[r] = 1.0f;
    }
    // The multipliers of the mappings of `hash`: times the value (direct) or
    // times the mapping's curve at the value (a value or product that is not
    // finite counts as 1). Inline: the planned path reads the curves' tables
    // without a call; a sound without a plan walks its entries.
    void SetParameter(uint32_t hash, float value, bool direct) {
        if (!planned_) {
            if (sound_ != nullptr) SetParameterByEntries(hash, value, direct);
            return;
        }
        int p = 0;
        while (p < planParameters_ && planHash_[p] != hash) ++p;
        if (p == planParameters_) return;
        const int end = planFirstRun_[p + 1];
        if (direct) return MultiplyRunsBy(planFirstRun_[p], end, value);
        for (int r = planFirstRun_[p]; r < end; ++r)
            if (const SoundCurve* curve = planCurve_[r]) {
                float& f = planFactor_[r];
                f *= curve->EvaluateTable(value);   // finite
                if (!std::isfinite(f)) f = 1.0f;
            }
    }
    // The layered run; returns the instance's state after it
    // (SourceTransport::kPlay, kPause, kStop).
    int Update(float dt);
    // The values go into the instance's own copies that its voices read
    // (callers may pass locals); none puts them at the origin, at rest.
    void SetPosition(const Vector3* position);
    void SetVelocity(const Vector3* velocity);
    // The largest mute distance among the layer voices playing now; 0 when
    // none plays.
    float GetAudibleMuteDistance() const;

    SourceTransport& Transport() { return transport_; }
    const ParameterSound* GetParameterSound() const { return sound_; }
    int LayerVoiceCount() const;
    // The voice of the layer at `index` in layer order; none outside.
    Voice* LayerVoiceAt(int index) const;
    float Elapsed() const { return elapsed_; }

private:
    friend void DetachAllParameterSounds();
    friend void StepParameterSounds(float dt);
    enum : uint8_t { kHasTime = 0x01 };

    // Instances of owners in discarded level heaps leave the list and give their voices back.
    static void DropIn(const void* begin, const void* end);
    void DropSound();
    LayerVoice* VoiceOfLayer(uint32_t layerId) const;
    [[gnu::noinline]] void SetParameterByEntries(uint32_t hash, float value, bool direct);
    void MultiplyRunsBy(int first, int end, float factor);
    // The transport's request taken (a start draws each layer's window).
    [[gnu::noinline]] void TakeRequest();
    void BuildPlan();
    void ApplyMultipliers(LayerVoice& voice);
    void ApplyPlain(LayerVoice& voice);
    void ResetLayerMultipliers();

    static constexpr int kPlanParameters = 8;
    static constexpr int kPlanBindings = 24;

    SourceTransport transport_;
    LayerVoice* voices_ = nullptr;
    // The sound's mappings grouped by parameter, in entry and mapping order,
    // as runs of mappings through one curve: a step multiplies each run's
    // factor (its curve read once a call), and the update gives each mapped
    // layer the product of its terms' run factors. Made when the sound is
    // set; a sound with more than fits walks its entries.
    struct PlanTerm {
        uint8_t run;        // the factor
        uint8_t property;   // the layer's multiplier it scales
    };
    bool planned_ = false;
    bool planAssigns_ = false;   // no multiplier has two terms
    bool planPlain_ = false;     // and every mapped layer reaches only gain, pitch and pan
    uint8_t planParameters_ = 0;
    uint8_t planRunCount_ = 0;
    uint32_t planHash_[kPlanParameters] = {};
    uint8_t planFirstRun_[kPlanParameters + 1] = {};
    const SoundCurve* planCurve_[kPlanBindings] = {};   // none: only direct values apply
    float planFactor_[kPlanBindings + 1] = {};           // the last one stays 1
    PlanTerm planTerms_[kPlanBindings] = {};            // by layer voice, in voice order
    ParameterSoundInstance* next_ = nullptr;
    bool linked_ = false;
    float elapsed_ = 0.0f;
    float end_ = 3.4028235e38f;
    const LayeredSound* layers_ = nullptr;
    const ParameterSound* sound_ = nullptr;
    uint8_t flags_ = 0;
    Vector3 position_ = {0.0f, 0.0f, 0.0f};
    Vector3 velocity_ = {0.0f, 0.0f, 0.0f};
};

// Level start: the pool gets its one block of 160 and may not grow.
void PrepareLayerVoices();
// Game sound unloaded: the pool may grow again and gives back its empty blocks.
void ReleaseLayerVoices();
int LayerVoicesInUse();
int LayerVoiceBlockCount();

}  // namespace Snd
