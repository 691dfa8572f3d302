/*
 * Packs the level animations' progress into a bit stream and applies it on the other side. No
 * counts or indices are sent, so the writer and the reader must walk the same groups and slots and
 * skip by the same tests; a difference shifts the fields that follow. TimeRange and
 * LevelAnimationTimeBits derive the range and the bit width from the animation's duration, so both
 * sides must also hold the same durations.
 */
#include "Source/net/LevelAnimationNetState.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Source/collision/CollisionObject.h"
#include "Source/net/BitStream.h"
#include "Source/world/PAAnimation.h"
#include "Source/world/PAAnimationGroup.h"
#include "Source/world/PAHierarchy.h"
#include "Source/world/PAManagerInterpolator.h"

namespace {

// The span a slot's time is sent over: [0, duration], or [0, 1] without a usable duration.
float TimeRange(const PAAnimation& a) {
    const float d = a.GetDuration();
    return std::isfinite(d) && d > 0.0f ? d : 1.0f;
}

void WriteMatrix(BitStream& stream, const Matrix4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            uint32_t bits = 0;
            std::memcpy(&bits, &m.m[r][c], sizeof bits);
            stream.WriteBits(bits, 32);
        }
}

bool ReadMatrix(BitStream& stream, Matrix4& m) {
    bool finite = true;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const uint32_t bits = stream.ReadBits(32);
            std::memcpy(&m.m[r][c], &bits, sizeof bits);
            // Reading goes on after a non-finite element, so all 512 bits are consumed and the
            // next field starts at the right bit.
            finite = finite && std::isfinite(m.m[r][c]);
        }
    return finite;
}

}  // namespace

int LevelAnimationTimeBits(float duration) {
    // The negated comparison also catches NaN.
    if (!(duration > 0.0f) || !std::isfinite(duration)) return 1;
    const double target = std::trunc(10.0 * static_cast<double>(duration));
    // A duration of 2.5 gives a target of 25: 2^4 = 16 is too small, 2^5 = 32 is enough, so b is
    // 6.
    for (int b = 1; b <= 32; ++b)
        if (std::ldexp(1.0, b - 1) >= target) return b;
    return 32;
}

void WriteLevelAnimationState(BitStream& stream) {
    for (int i = 0; i < PAAnimationGroup::GetCount(); ++i) {
        const PAAnimationGroup* g = PAAnimationGroup::Get(i);
        stream.WriteBool(g->IsPlaying());
        if (!g->IsPlaying()) continue;
        for (int k = 0; k < g->GetSlotCount(); ++k) {
            const PAAnimationGroup::Slot* s = g->GetSlot(k);
            const PAAnimation* a = PAAnimation::Find(s->animation);
            if (s->bound == nullptr || a == nullptr) continue;
            const float range = TimeRange(*a);
            // A time outside the range is brought to the nearer end and a non-finite one becomes
            // 0, so the quantiser gets a value within its range.
            const float t = std::isfinite(s->time) ? std::fmin(std::fmax(s->time, 0.0f), range) : 0.0f;
            stream.WriteQuantizedFloat(t, 0.0f, range, LevelAnimationTimeBits(a->GetDuration()));
            if (a->IsRelative()) WriteMatrix(stream, s->bound->GetMatrix());
        }
    }
}

void ReadLevelAnimationState(BitStream& stream) {
    for (int i = 0; i < PAAnimationGroup::GetCount(); ++i) {
        PAAnimationGroup* g = PAAnimationGroup::Get(i);
        const bool playing = stream.ReadBool();
        if (playing) g->Play();
        else g->Pause();
        if (!playing) continue;
        for (int k = 0; k < g->GetSlotCount(); ++k) {
            const PAAnimationGroup::Slot* s = g->GetSlot(k);
            const PAAnimation* a = PAAnimation::Find(s->animation);
            if (s->bound == nullptr || a == nullptr) continue;
            const float t = stream.ReadQuantizedFloat(0.0f, TimeRange(*a), LevelAnimationTimeBits(a->GetDuration()));
            // A client's interpolator reaches the host's time at its next step; else it is taken at once.
            if (PAManagerInterpolator::Instance().IsRunning())
                g->SetPendingSlotTime(k, std::isfinite(t) ? t : 0.0f);
            else
                g->SetSlotTime(k, std::isfinite(t) ? t : 0.0f);
            if (!a->IsRelative()) continue;
            Matrix4 m;
            // ReadMatrix stands first in the condition so that its bits are consumed even when the
            // object's collision is off and nothing is placed.
            if (ReadMatrix(stream, m) && s->bound->IsCollisionEnabled()) PlaceAnimatedObject(*s->bound, m);
        }
    }
}
