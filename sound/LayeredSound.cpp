// Delayed layer starts: 64 fixed records on a free and an active list.
#include "sound/LayeredSound.h"

#include "sound/Listener.h"
#include "sound/SoundDefinitions.h"
#include "sound/SoundRandom.h"
#include "sound/StreamChannel.h"
#include "sound/Voice.h"

namespace Snd {
namespace {

// One pending start, on either the free or the active list through `next`. Its placement points at
// its own position and velocity, so a waiting record must not be copied elsewhere.
struct DelayedLayer {
    uint8_t kind = 2;
    Source3D placement;
    Vector3 position;
    Vector3 velocity;
    const Layer* layer = nullptr;
    float elapsed = 0.0f;
    float delay = 0.0f;
    float audibility = 0.0f;
    DelayedLayer* next = nullptr;
};

DelayedLayer s_layers[kDelayedLayerCount];
DelayedLayer* s_free = nullptr;
DelayedLayer* s_active = nullptr;   // in start order

bool IsPositional(const SoundDefinition& d) { return (d.flags3d & 1) != 0; }

// Maps a random value in 0..1 to -spread..+spread: 0.25 with a spread of 2 gives -1.
float Spread(float spread) { return (SoundRandomFloat() - 0.5f) * 2.0f * spread; }

// A definition without the 3D flag is scored without position or velocity, just as StartLayer
// plays it without a placement.
float Score(const SoundDefinition& d, const Source3D* placement) {
    const bool placed = placement != nullptr && IsPositional(d);
    return StreamRequestAudibility(d, placed ? placement->source_position_ : nullptr,
                                   placed ? placement->source_velocity_ : nullptr);
}

void Unlink(DelayedLayer* start) {
    for (DelayedLayer** link = &s_active; *link; link = &(*link)->next)
        if (*link == start) {
            *link = start->next;
            start->next = nullptr;
            return;
        }
}

// Walks to the end so the list keeps its start order, which PendingLayer's index relies on.
void AppendActive(DelayedLayer* start) {
    DelayedLayer** link = &s_active;
    while (*link) link = &(*link)->next;
    start->next = nullptr;
    *link = start;
}

// The record must already be off its list, because AppendActive overwrites `next`.
void Fill(DelayedLayer& start, const Source3D* placement, const Layer& layer, float audibility) {
    start.placement = placement ? *placement : Source3D();
    if (placement && placement->source_position_) start.position = *placement->source_position_;
    if (placement && placement->source_velocity_) start.velocity = *placement->source_velocity_;
    start.placement.source_position_ = &start.position;
    start.placement.source_velocity_ = &start.velocity;
    start.placement.properties_ = nullptr;
    start.layer = &layer;
    start.elapsed = 0.0f;
    // The spread can make this negative, which simply counts as due at the next step.
    start.delay = layer.delay + Spread(layer.delaySpread);
    // An audibility of 0 means not scored yet, so it is worked out here.
    start.audibility = audibility != 0.0f ? audibility : Score(*layer.definition, &start.placement);
    AppendActive(&start);
}

void StartLayer(const Layer& layer, const Source3D* placement) {
    SoundDefinition* d = const_cast<SoundDefinition*>(layer.definition);
    StartSoundDefinition(placement && IsPositional(*d) ? placement : nullptr, d, nullptr, nullptr, true);
}

void DelayLayer(const Layer& layer, const Source3D* placement) {
    // Works on a copy, so the caller's placement keeps its flags and pointers. The definition's 3D
    // properties are lent to it for UpdateListener alone.
    Source3D probe;
    if (placement) probe = *placement;
    probe.placement_flags_ |= Source3D::kRecomputeListener;
    probe.properties_ = &const_cast<SoundDefinition*>(layer.definition)->properties3d;
    probe.UpdateListener();
    probe.properties_ = nullptr;
    if (DelayedLayer* start = s_free) {
        s_free = start->next;
        Fill(*start, placement ? &probe : nullptr, layer, 0.0f);
        return;
    }
    const float score = Score(*layer.definition, placement ? &probe : nullptr);
    DelayedLayer* lowest = nullptr;
    // Picks the least audible of those strictly below the new score, the oldest on a tie: with
    // 0.2, 0.5, 0.2 pending and a score of 0.4, the first 0.2 gives way.
    for (DelayedLayer* s = s_active; s; s = s->next)
        if (s->audibility < score && (lowest == nullptr || s->audibility < lowest->audibility)) lowest = s;
    if (lowest == nullptr) return;   // every pending start is at least as audible: the layer is dropped
    Unlink(lowest);
    Fill(*lowest, placement ? &probe : nullptr, layer, score);
}

}  // namespace

void CreateDelayedLayers() {
    s_active = nullptr;
    s_free = nullptr;
    // Counts down so that the free list hands out the first record first.
    for (int i = kDelayedLayerCount - 1; i >= 0; --i) {
        s_layers[i] = DelayedLayer();
        s_layers[i].next = s_free;
        s_free = &s_layers[i];
    }
}

void DestroyDelayedLayers() { CreateDelayedLayers(); }

// Pending starts are dropped unplayed. The records point at Layer data, so call this before that
// data goes away.
void CancelDelayedLayers() {
    while (DelayedLayer* s = s_active) {
        s_active = s->next;
        s->layer = nullptr;
        s->next = s_free;
        s_free = s;
    }
}

void StartLayeredSound(const Source3D* placement, const LayeredSound* sound) {
    if (sound == nullptr) return;
    for (const Layer* l = sound->layers; l; l = l->next) {
        if (l->definition == nullptr) continue;
        // A delay of exactly 0 starts now and ignores delaySpread.
        if (l->delay == 0.0f)
            StartLayer(*l, placement);
        else
            DelayLayer(*l, placement);
    }
}

// The due test comes before dt is added: with a delay of 1 and steps of 0.5 the layer starts in
// the third call.
void StepDelayedLayers(float dt) {
    DelayedLayer** link = &s_active;
    while (DelayedLayer* s = *link) {
        if (s->elapsed >= s->delay) {
            *link = s->next;
            // The record is off the active list by now but joins the free list only after the
            // start, so its placement stays intact meanwhile. `link` stays put, as it already
            // leads to the next record.
            StartLayer(*s->layer, &s->placement);
            s->layer = nullptr;
            s->next = s_free;
            s_free = s;
            continue;
        }
        s->elapsed += dt;
        link = &s->next;
    }
}

int PendingLayerCount() {
    int n = 0;
    for (const DelayedLayer* s = s_active; s; s = s->next) ++n;
    return n;
}

const Layer* PendingLayer(int index) {
    for (const DelayedLayer* s = s_active; s; s = s->next)
        if (index-- == 0) return s->layer;
    return nullptr;
}

}  // namespace Snd
