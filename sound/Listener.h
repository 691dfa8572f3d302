// The four listeners of the sound library. A camera takes one with
// AcquireListener, sets its enabled bit and counts it, and points it at its
// own position, front, top and velocity vectors.
//
//   Snd::Listener* l = Snd::AcquireListener();
//   if (l) { l->flags_ |= Snd::Listener::kEnabled; ++Snd::g_enabledListeners; l->position_ = &eye; }
//   Snd::Listener* n = Snd::FindNearestListener(point, &rel, &dist);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

namespace Snd {

class Space;
struct ReverbPreset;

class Listener {
public:
    enum : uint32_t { kEnabled = 0x1, kSpaceChanged = 0x2, kEnvironmentChanged = 0x4, kDrivesEnvironment = 0x8 };
    static constexpr int kCount = 4;

    Listener();
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Space := `space` (none: the default space) with its environment.
    void SetSpace(Space* space);
    void SetEnvironment(const ReverbPreset* environment);
    // Finds the space of the probe position; the current one is kept while it
    // still holds the probe and no space of higher priority does.
    void UpdateSpace();
    // The per-step update: the space, then the reverb when space and
    // environment changed on a listener that drives it.
    void Update();
    bool IsEnabled() const { return (flags_ & kEnabled) != 0; }
    // Back to the defaults of construction.
    void Reset();

    uint32_t flags_ = kDrivesEnvironment;
    const Vector3* position_;
    const Vector3* probe_position_;
    const Vector3* front_;
    const Vector3* top_;
    const Vector3* velocity_;
    float doppler_factor_ = 1.0f;
    float rolloff_factor_ = 10.0f;
    float distance_factor_ = 1.0f;
    Vector3 right_;
    Space* space_ = nullptr;
    const ReverbPreset* environment_ = nullptr;
};

extern Listener g_listeners[Listener::kCount];
extern int g_enabledListeners;

Listener* AcquireListener();
Listener* FindNearestListener(const Vector3& position, Vector3* relative, float* distance);

}  // namespace Snd
