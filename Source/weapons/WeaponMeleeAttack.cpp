// WeaponMelee's attacks and deflection: the blade sweeps of an attack state
// against what lies in reach (each attack, or group of attacks, hits an object
// once through its hit record), and the turning away of incoming shots.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/WeaponMelee.h"
#include "Source/weapons/WeaponMeleeClass.h"
#include "Source/weapons/WeaponMeleePoolsLocal.h"
#include "base/ConsoleEntry.h"
#include "base/RandomGenerator.h"

namespace {

constexpr int kGatherCapacity = 8;
constexpr uint32_t kGatherMask = 0x3Au;
// Distance in front of which each sweep ray starts: it begins this far behind the sample point, so
// its full reach is the blade length plus 0.2.
constexpr float kSampleBack = 0.2f;
// State time a hit record outlives its window. An attack of the same group that starts within it
// still finds the record, and so does not hit the same objects again.
constexpr float kRecordLinger = 0.3f;
// Extends a closed window for the trail bits alone; the hit test in SweepAttacks uses the window's
// own end.
constexpr float kClosedEndGrace = 0.05f;
constexpr float kPi2 = 6.2831855f;
constexpr uint32_t kBeamTypeId = HashName("OrdnanceBeam");

// The console toggle of random impact effects (off at start).
uint8_t s_randomImpactEffects = 0;
const int s_toggleRegistered =
    ConsoleRegisterVariable("ToggleRandomImpactEffects", {ConsoleTypeWord(kConsoleBool, 1), &s_randomImpactEffects});

// Unit vector of `v`, or `fallback` unchanged when `v` has no usable length. A NaN length fails
// the comparison and an infinite one fails isfinite, so neither reaches the division.
Vector3 UnitOr(const Vector3& v, const Vector3& fallback) {
    const float l = D3DXVec3Length(&v);
    return l > 1e-6f && std::isfinite(l) ? v * (1.0f / l) : fallback;
}

// An attack's window in state time; an end of 0 is open (until the state is left).
void AttackWindow(const Combo::Attack& a, float duration, float* start, float* end, bool* open) {
    const float length = duration > 0.0f ? duration : 1.0e6f;
    a.Window(length, start, end);
    *open = a.WindowEndHundredths() == 0;
    // FLT_MAX keeps an open attack running for as long as the state does, and its hit record never
    // expires by time: only ClearHitRecords gives it back.
    if (*open) *end = FLT_MAX;
}

}  // namespace

bool MeleeHitRecord::Holds(const GameObject* o) const {
    // The second bound keeps the scan inside the array whatever the count says.
    for (int32_t i = 0; i < hitCount && i < kMaxObjects; ++i)
        if (objects[i] == o) return true;
    return false;
}

int32_t WeaponMelee::GetHitRecordCount() const {
    int32_t n = 0;
    for (const MeleeHitRecord* r = hitRecords_; r != nullptr; r = r->next) ++n;
    return n;
}

int32_t WeaponMelee::GetTrailCount() const {
    int32_t n = 0;
    for (const BladeTrailSlot* s = trails_; s != nullptr; s = s->next) ++n;
    return n;
}

void WeaponMelee::ClearHitRecords() {
    while (hitRecords_ != nullptr) {
        MeleeHitRecord* r = hitRecords_;
        // The list head moves on before the record is handed back, because after that its `next`
        // belongs to the pool.
        hitRecords_ = r->next;
        melee_pools::ReturnHitRecord(r);
    }
}

void WeaponMelee::ReleaseOldHitRecords() {
    // `link` points at the pointer that leads to the current record, so the head and a middle
    // record are unlinked the same way. After a removal it stays put, since it already leads to
    // the next record.
    MeleeHitRecord** link = &hitRecords_;
    while (*link != nullptr) {
        MeleeHitRecord* r = *link;
        // Both sides are in state time: a record whose window ended at 0.5 is returned once the
        // state time reaches 0.8.
        if (r->endTime + kRecordLinger <= stateTime_) {
            *link = r->next;
            melee_pools::ReturnHitRecord(r);
        } else {
            link = &r->next;
        }
    }
}

bool WeaponMelee::UpdateFire(float dt) {
    timer_ += dt;
    SweepAttacks(dt);
    return true;
}

// Runs the frame's blade sweep in three steps: refresh the trail bits, then for each attack whose
// window overlaps the frame find or take a hit record and pick the frame's samples, then cast a
// ray per sample at each object gathered around them. Samples are in the owner's local space. A
// multiplayer client updates trail bits and records but deals no blows, so it plays no hit sound
// here either.
void WeaponMelee::SweepAttacks(float dt) {
    const Combo::State* s = CurrentState();
    const WeaponMeleeClass* cls = GetMeleeClass();
    if (s == nullptr || cls == nullptr || s->AttackCount() == 0 || cls->bladeCount <= 0 || owner_ == nullptr) return;
    GameObject* self = owner_->GetEntity();
    if (self == nullptr) return;
    const float now = stateTime_, prev = stateTime_ - dt;
    const float duration = std::max(s->Duration(), 0.0f);

    // The trail nibble: blades whose attacks are running now.
    bladeMask_ &= 0xF0u;
    // The bit covers the span from the blade's earliest start to its latest end, gaps included.
    // Closed windows 0.1 to 0.2 and 0.5 to 0.6 light it from 0.1 to 0.65. The nibble has room for
    // four blades.
    for (int32_t b = 0; b < cls->bladeCount && b < 4; ++b) {
        float first = FLT_MAX, last = -FLT_MAX;
        for (int32_t i = 0; i < s->AttackCount(); ++i) {
            const Combo::Attack& a = *s->GetAttack(i);
            if (a.DamagePoint() != b) continue;
            float start = 0.0f, end = 0.0f;
            bool open = false;
            AttackWindow(a, duration, &start, &end, &open);
            first = std::min(first, start);
            last = std::max(last, open ? now : end + kClosedEndGrace);
        }
        // A blade without attacks keeps first at FLT_MAX and last at -FLT_MAX, so its bit stays
        // clear.
        if (now >= first && now <= last) bladeMask_ |= static_cast<uint8_t>(1u << b);
    }

    const bool simulated = !IsMultiplayerClient();
    bool frameReady = false, anyHit = false;
    Matrix4 frame = Matrix4::Identity();
    for (int32_t i = 0; i < s->AttackCount(); ++i) {
        const Combo::Attack& a = *s->GetAttack(i);
        float start = 0.0f, end = 0.0f;
        bool open = false;
        AttackWindow(a, duration, &start, &end, &open);
        // The frame spans `prev` to `now`, so a window shorter than one frame still gets its turn:
        // 0.11 to 0.12 is caught by a frame from 0.10 to 0.13.
        if (!(prev <= end && start < now)) continue;
        const BladeRecord* blade = cls->GetBlade(a.DamagePoint());
        if (blade == nullptr) continue;
        // The hit record of this attack, or of another of its group.
        MeleeHitRecord* record = nullptr;
        for (MeleeHitRecord* r = hitRecords_; r != nullptr && record == nullptr; r = r->next)
            if (r->attack == &a || (a.SharedName() != 0 && r->attack != nullptr && r->attack->SharedName() == a.SharedName()))
                record = r;
        if (record != nullptr) {
            // A group's record lasts as long as the latest window of its attacks.
            record->endTime = std::max(record->endTime, end);
        } else {
            record = melee_pools::TakeHitRecord();
            // With the shared pool empty the attack is skipped for this frame, as without a record
            // it could hit the same object every frame. It tries again on the next one.
            if (record == nullptr) continue;
            record->endTime = end;
            record->attack = &a;
            record->next = hitRecords_;
            hitRecords_ = record;
        }
        const float length = a.Length() * (a.LengthIsMultiple() ? blade->length : 1.0f);
        const float radius = a.Size2() * (a.Size2IsMultiple() ? blade->width : 1.0f);
        // The samples of this frame.
        int32_t firstUsed = -1, used = 0;
        Vector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        // Samples are in time order: the first after `prev` (the last one when none is), up to `now`.
        const Combo::DamageSample* samples = a.GetSample(0);
        const int32_t count = samples != nullptr ? a.SampleCount() : 0;
        // upper_bound leaves out a sample at exactly `prev`, which the previous frame already
        // used. With samples at 0.10, 0.15 and 0.20, a frame from 0.12 to 0.18 uses just 0.15.
        int32_t k = static_cast<int32_t>(
            std::upper_bound(samples, samples + count, prev,
                             [](float t, const Combo::DamageSample& d) { return t < d.time; }) - samples);
        // Past the last sample the blade holds that final pose, so a window that outlasts its
        // samples goes on testing.
        if (k == count && count > 0) k = count - 1;
        for (; k < count; ++k) {
            const Combo::DamageSample& d = samples[k];
            if (d.time > now) break;
            if (firstUsed < 0) firstUsed = k;
            ++used;
            // Both ends of the ray go into the local bounds, from which the gather sphere is made.
            const Vector3 p0 = d.point - d.vector * kSampleBack, p1 = d.point + d.vector * length;
            for (const Vector3& p : {p0, p1}) {
                lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
        }
        if (used == 0 || !simulated) continue;
        // Built at the first attack that needs it and shared by the rest of this call. In the
        // stick frame the sweep follows the aim, pitch included; otherwise it follows the body.
        if (!frameReady) {
            if (s->MoveInStickFrame() && aimer_ != nullptr) {
                const Vector3 forward = UnitOr(aimer_->GetAimDirection(), self->GetMatrix().Row(2));
                const Vector3 right = UnitOr(Cross(self->GetMatrix().Row(1), forward), self->GetMatrix().Row(0));
                const Vector3 up = Cross(forward, right);
                frame.Row(0) = right;
                frame.Row(1) = up;
                frame.Row(2) = forward;
                frame.Row(3) = self->GetPosition();
            } else {
                frame = self->GetMatrix();
            }
            frameReady = true;
        }
        const Vector3 localCentre = (lo + hi) * 0.5f;
        const Vector3 halfDiagonal = (hi - lo) * 0.5f;
        const Vector3 centre = Transform(localCentre, frame);
        // Half the box diagonal reaches its corners from the centre, and the blade's radius is
        // added because the rays are that thick.
        const float gatherRadius = D3DXVec3Length(&halfDiagonal) + radius;
        GameObject* found[kGatherCapacity];
        const int n = CollisionGatherInRadius(centre, found, gatherRadius, kGatherCapacity, self, kGatherMask);
        DamageDesc desc;
        bool descReady = false;   // made at the attack's first blow of the frame
        OvEffectClass* impact = nullptr;
        bool impactChosen = false;
        for (int g = 0; g < n; ++g) {
            GameObject* o = found[g];
            if (o == nullptr || o->GetModel() == nullptr || record->Holds(o)) continue;
            if (std::find(found, found + g, o) != found + g) continue;   // the gather may name one twice
            for (int32_t j = firstUsed; j < firstUsed + used; ++j) {
                const Combo::DamageSample& d = samples[j];
                Vector3 turned;
                D3DXVec3TransformNormal(&turned, &d.vector, &frame);
                const Vector3 direction = UnitOr(turned, frame.Row(2));
                const Vector3 from = Transform(d.point, frame) - direction * kSampleBack;
                const float reach = length + kSampleBack;
                const float f = o->RayTest(from, direction, reach, nullptr, nullptr, false, radius);
                // `f` is the fraction of `reach` at which the ray hit; 1 or more is a miss, and
                // the negated test drops NaN too.
                if (!(f < 1.0f)) continue;
                if (record->hitCount >= MeleeHitRecord::kMaxObjects) break;   // a full record takes no more
                // Recorded before WeaponQuery is asked, so an object that answers true takes no
                // damage or push but still counts as hit, with its effect and sound.
                record->objects[record->hitCount++] = o;
                // With length 1.0 the reach is 1.2, so f = 0.5 lies 0.6 from the ray's start, 0.4
                // past the sample point.
                const Vector3 point = from + direction * (f * reach);
                if (!o->WeaponQuery(nullptr, point, direction)) {
                    if (!descReady) {
                        desc = DamageDesc(DamageOwner(owner_->GetCharacter(), self, self->GetTeam(), self->GetObjectClass(), this),
                                          static_cast<float>(a.DamageSetting()));
                        descReady = true;
                    }
                    o->TakeDamage(&desc, &direction, &point, -1, -1);
                    if (!a.SuppressesPush() && a.Value() > 0.0f) o->ApplyImpulse(direction, a.Value(), false);
                }
                if (!impactChosen) {
                    impactChosen = true;
                    // Effect 0 is the default, and the random choice is made among the others.
                    // With 4 effects and a roll of 0.5, 1 + (1 % 3) gives effect 2. The modulo
                    // keeps a roll of 1.0 in range. One choice serves all of this attack's hits in
                    // the frame.
                    int32_t pick = 0;
                    if (cls->impactEffectCount > 1 && !IsNetworkGame() && s_randomImpactEffects != 0)
                        pick = 1 + static_cast<int32_t>(RandomFloat() * static_cast<float>(cls->impactEffectCount - 1)) %
                                       (cls->impactEffectCount - 1);
                    if (cls->impactEffectCount > 0) impact = OvEffectClass::Find(cls->impactEffects[pick]);
                }
                if (impact != nullptr && NetShowsEffects())
                    if (OvEffectObject* e = impact->CreateInstance()) e->PlaceAtPointUpright(&point, false);
                anyHit = true;
                break;
            }
        }
    }
    // One sound for the whole call, however many objects were struck.
    if (anyHit) {
        const Vector3 p = OwnerPosition(), v = OwnerVelocity();
        cls->hitSound.Play(&p, &v);
    }
}

// Asks the state's deflect record for an animation, takes the energy, then sends the shot off
// along the aim with some spread. Returning false leaves the shot untouched and puts back the
// state's own animation if one was being chosen. A null shot still costs energy, plays the effects
// and resets the focus.
bool WeaponMelee::TryDeflect(Ordnance* shot, const Vector3& point, const Vector3& direction) {
    const Combo::State* s = CurrentState();
    const Combo::Deflect* record = s != nullptr ? s->GetDeflect() : nullptr;
    GameObject* self = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (record == nullptr || self == nullptr) return false;
    const Matrix4& m = self->GetMatrix();
    // The reference direction: the way the owner moves, else the way it faces.
    Vector3 reference = m.Row(2);
    const Vector3 v = self->GetVelocity();
    // Above a horizontal speed of 0.3 (0.09 squared) the movement sets the reference.
    if (v.x * v.x + v.z * v.z > 0.09f) {
        reference = UnitOr(Vector3(v.x, 0.0f, v.z), m.Row(2));
        // Keeps the reference in the front half: an owner running straight back gets its facing
        // direction, not its back.
        if (Dot(reference, m.Row(2)) <= 0.0f) reference = -reference;
    }
    const Vector3 incoming = UnitOr(direction, -m.Row(2));
    uint8_t chosen = animation_;
    if (!record->Choose(m, reference, incoming, s->animation, &chosen)) {
        animation_ = s->animation;
        return false;
    }
    // Paid after an animation is found, so a failed choice costs nothing. An owner without an
    // energy bar deflects for free.
    if (record->EnergyCost() > 0.0f) {
        EnergyBar* bar = owner_->GetEnergyBar();
        if (bar != nullptr && !bar->Consume(record->EnergyCost())) {
            animation_ = s->animation;
            return false;
        }
    }
    animation_ = chosen;
    Vector3 deflectPoint = std::isfinite(point.x + point.y + point.z) ? point : self->GetPosition();
    int32_t poseModel = 0;
    const WeaponMeleeClass* meleeClass = GetMeleeClass();
    if (const Matrix4* pose = meleeClass != nullptr ? meleeClass->FindDeflectPose(chosen, &poseModel) : nullptr) {
        // The owner's frame turned back by the stored attack direction carries the cached anchor pose.
        Vector3 forward = m.Row(2);
        TurnByAttack(&forward, true);
        forward = UnitOr(forward, m.Row(2));
        Matrix4 frame = Matrix4::Identity();
        frame.Row(0) = UnitOr(Cross(m.Row(1), forward), m.Row(0));
        frame.Row(1) = Cross(forward, frame.Row(0));
        frame.Row(2) = forward;
        frame.Row(3) = self->GetPosition();
        const Vector3 placed = meleeClass->DeflectPoint(*pose * frame, poseModel, deflectPoint);
        // One bad component makes the sum non-finite, and the earlier point is then kept.
        if (std::isfinite(placed.x + placed.y + placed.z)) deflectPoint = placed;
    }
    if (shot != nullptr) {
        float spread = 0.05f;
        // Spread shrinks as focus grows: 0.25 at focus 0, 0.15 at 0.5 and 0.05 at 1. Full focus
        // within the first 0.4 of the state gives the tightest, 0.02.
        if (deflectFocus_ < 1.0f) spread = (1.0f - deflectFocus_) * 0.25f + deflectFocus_ * 0.05f;
        else if (stateTime_ < 0.4f) spread = 0.02f;
        const Vector3 aim = UnitOr(aimer_ != nullptr ? aimer_->GetAimDirection() : m.Row(2), -incoming);
        const Vector3 right = m.Row(0);
        const Vector3 up = Cross(aim, right);
        Vector3 turned;
        if (shot->IsKindOf(kBeamTypeId)) {
            // The same beam from the same shooter turns the same way at the same state time: the seed mixes the
            // shooter, the beam's handle id and its identity (its task serial, the same on every run).
            const GameObject* shooter = shot->GetOwner();
            uint32_t seed = (shooter != nullptr ? static_cast<uint32_t>(shooter->GetHandleId()) : 0u) * 2654435761u;
            seed ^= static_cast<uint32_t>(shot->GetHandleId()) * 40503u;
            seed ^= shot->GetSerial() * 0x9E3779B9u;
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits of the seed give a fraction from 0 up to but not including 1, which
            // a float holds exactly.
            const float r1 = static_cast<float>(seed >> 8) / 16777216.0f;
            seed = seed * 1664525u + 1013904223u;
            const float r2 = static_cast<float>(seed >> 8) / 16777216.0f;
            // `r1` is the starting angle in turns and `r2` sets the rate, up to one turn per unit
            // of state time either way. With r1 = 0.25 and r2 = 0.75, at state time 1 the beam
            // stands at 0.75 of a turn.
            const float angle = ((2.0f * r2 - 1.0f) * stateTime_ + r1) * kPi2;
            turned = aim + right * (std::cos(angle) * spread) + up * (std::sin(angle) * spread);
            // A beam wears focus down by three frame times per call instead of emptying it: from
            // 1.0 with a frame of 0.02 it drops to 0.94.
            deflectFocus_ = std::max(0.0f, std::min(deflectFocus_ - frameDt_, 1.0f) - 2.0f * frameDt_);
        } else {
            const float a = (2.0f * RandomFloat() - 1.0f) * spread, b = (2.0f * RandomFloat() - 1.0f) * spread;
            turned = aim + right * a + up * b;
            // Any other shot uses up the whole focus, so a second one right behind it scatters at
            // the full 0.25.
            deflectFocus_ = 0.0f;
        }
        // A zero sum falls back to the reverse of the incoming direction.
        shot->Deflect(deflectPoint, UnitOr(turned, -incoming), self);
    } else {
        deflectFocus_ = 0.0f;
    }
    SwitchBladeOn(0.1f);
    const WeaponMeleeClass* cls = GetMeleeClass();
    if (cls != nullptr) {
        const Vector3 p = OwnerPosition(), vel = OwnerVelocity();
        cls->deflectSound.Play(&p, &vel);
        if (NetShowsEffects())
            if (OvEffectClass* e = OvEffectClass::Find(cls->deflectEffect))
                if (OvEffectObject* o = e->CreateInstance()) o->PlaceAtPointUpright(&deflectPoint, false);
    }
    return true;
}
