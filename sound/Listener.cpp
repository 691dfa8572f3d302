/*
 * Tracks the space and environment around each listener and finds the listener nearest to a point.
 * Update looks up the space at the probe position, and the global reverb follows only when space
 * and environment both changed in that pass. Listeners point at vectors they do not own, which
 * must outlive that use. Whoever sets or clears kEnabled must keep g_enabledListeners in step,
 * because the reverb choice and the nearest search branch on it.
 */
#include "sound/Listener.h"

#include <cmath>

#include "sound/Space.h"

namespace Snd {
namespace {

const Vector3 s_zero = {0.0f, 0.0f, 0.0f};
const Vector3 s_front = {0.0f, 0.0f, 1.0f};
const Vector3 s_top = {0.0f, 1.0f, 0.0f};
constexpr float kFar = 3.4028235e38f;

}  // namespace

Listener g_listeners[Listener::kCount];
int g_enabledListeners = 0;

Listener::Listener() { Reset(); }

Listener::~Listener() {
    space_ = nullptr;
    environment_ = nullptr;
}

// Clears kEnabled too, but leaves g_enabledListeners for the caller to lower.
void Listener::Reset() {
    flags_ = kDrivesEnvironment;
    position_ = &s_zero;
    probe_position_ = &s_zero;
    front_ = &s_front;
    top_ = &s_top;
    velocity_ = &s_zero;
    doppler_factor_ = 1.0f;
    rolloff_factor_ = 10.0f;
    distance_factor_ = 1.0f;
    right_ = {1.0f, 0.0f, 0.0f};
    space_ = GetDefaultSpace();
    environment_ = nullptr;
}

void Listener::SetSpace(Space* space) {
    if (space == nullptr) space = GetDefaultSpace();
    space_ = space;
    flags_ |= kSpaceChanged;
    // Two spaces sharing a preset raise kSpaceChanged alone, so Update leaves the reverb as it is.
    if (space->environment_ != environment_) {
        environment_ = space->environment_;
        flags_ |= kEnvironmentChanged;
    }
}

void Listener::SetEnvironment(const ReverbPreset* environment) {
    environment_ = environment;
    if (environment) flags_ |= kEnvironmentChanged;
}

void Listener::UpdateSpace() {
    flags_ &= ~(kSpaceChanged | kEnvironmentChanged);
    const Vector3& probe = *probe_position_;
    Space* q = FindSpaceAt(probe);
    // At equal priority the current space stays, which stops flipping between overlapping spaces.
    // A default-space result is never held back this way.
    if (space_ && q != GetDefaultSpace() && space_->Contains(probe, 0.0f) && !(q->priority_ > space_->priority_))
        return;
    if (q != space_) SetSpace(q);
}

void Listener::Update() {
    UpdateSpace();
    constexpr uint32_t kBoth = kSpaceChanged | kEnvironmentChanged;
    if ((flags_ & kBoth) != kBoth || !(flags_ & kDrivesEnvironment)) return;
    // Two or more listeners may stand in different spaces, so the default space's preset serves
    // them all.
    const ReverbPreset* preset = g_enabledListeners < 2 ? space_->environment_ : GetDefaultSpace()->environment_;
    if (preset != GetCurrentReverb()) SetReverb(preset);
}

// Reserves nothing: until the caller sets kEnabled, another call returns the same listener.
Listener* AcquireListener() {
    for (Listener& l : g_listeners)
        if (!l.IsEnabled()) return &l;
    return nullptr;
}

Listener* FindNearestListener(const Vector3& position, Vector3* relative, float* distance) {
    Listener* best = nullptr;
    float bestSq = kFar;
    if (g_enabledListeners < 2) {
        for (Listener& l : g_listeners) {
            if (!l.IsEnabled()) continue;
            best = &l;
            const Vector3 d = position - *l.position_;
            bestSq = d.x * d.x + d.y * d.y + d.z * d.z;
            break;
        }
    } else {
        for (Listener& l : g_listeners) {
            if (!l.IsEnabled()) continue;
            const Vector3 d = position - *l.position_;
            const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
            if (sq < bestSq) {
                bestSq = sq;
                best = &l;
            }
        }
    }
    if (best == nullptr) {
        if (relative) *relative = {0.0f, 0.0f, 0.0f};
        if (distance) *distance = kFar;
        return nullptr;
    }
    if (relative) *relative = position - *best->position_;
    if (distance) *distance = std::sqrt(bestSq);
    return best;
}

}  // namespace Snd
