// The four listeners of the sound library. A camera takes one with
// AcquireListener, sets its enabled bit and counts it, and points it at its
// own position, front, top and velocity vectors.
//
//   Snd::Listener* l = Snd::AcquireListener();
//   if (l) { l->flags_ |= Snd::Listener::kEnabled; ++Snd::g_enabledListeners; l->position_ = &eye; }
//   Snd::Listener* n = Snd::FindNearestListener(point, &rel, &dist);
#pragma once

#include <cstdint>

#include "platform/D3DXMath.h"

namespace Snd {

class Space;
struct ReverbSettings;

class Listener {
public:
    enum : uint32_t { kEnabled = 0x1, kSpaceChanged = 0x2, kEnvironmentChanged = 0x4, kDrivesEnvironment = 0x8 };
    static constexpr int kCount = 4;

    Listener();
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    void SetSpace(Space* space);
    void SetEnvironment(ReverbSettings* environment);
    // The per-step space and environment update.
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
    ReverbSettings* environment_ = nullptr;
};

extern Listener g_listeners[Listener::kCount];
extern int g_enabledListeners;

Listener* AcquireListener();
Listener* FindNearestListener(const Vector3& position, Vector3* relative, float* distance);

}  // namespace Snd
