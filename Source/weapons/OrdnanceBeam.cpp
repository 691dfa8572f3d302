/*
 * Each Run casts a ray from the barrel, walks on through what the class can pierce and deals
 * damage at each stop, leaving a start point, direction and length that Render later draws as two
 * strips. When a struck object's WeaponQuery answers true the walk stops there; a Deflect call
 * creates or moves the child beam that carries on, and a new child is run by its parent in the
 * same pass. EndChain only sets a flag down the chain, and each beam acts on it at its next Run.
 * The class object holds the values that its beams read again every frame, so they are shared and
 * not copied into the beam.
 */
#include "Source/weapons/OrdnanceBeam.h"

#include <algorithm>
#include <cmath>

#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/ParticleStripLocal.h"
#include "Source/weapons/Weapon.h"
#include "base/Log.h"
#include "base/ThreadScheduler.h"

namespace {

// Asteroids, static objects and the terrain stop even a piercing beam.
constexpr uint32_t kBlockingClasses = 0x4u | 0x10u | 0x80u;
// Bounds the search for a barrel, the walk of EndChain and the nesting of child runs, so that a
// ring of aimers or guards turning a beam back and forth cannot loop without end.
constexpr int kMaxChainAimers = 16;
// Limits the ray casts of one beam in one frame; a piercing beam goes no further than its 64th
// hit.
constexpr int kMaxHitsPerWalk = 64;

// How deep beams are running the children they just made (a chain of guards).
int s_childRunDepth = 0;

// A named look: the hash is compared with HashName of the property's text. Range, pierce and
// lifetime are not part of it.
struct Preset {
    uint32_t hash;
    float beamWidth;
    uint32_t beamTexture;
    float glowWidth;
    uint32_t glowColour;
};
// Each row keeps the glow at 2.5 times the beam width (0.35 gives 0.875), the ratio that setting
// the beam width alone also applies.
constexpr Preset kPresets[] = {
    {0x09D3224Cu, 0.35f, 0xE855B12Cu, 0.875f, 0x5064FF64u}, {0x8AB31EE0u, 0.2f, 0xE855B12Cu, 0.5f, 0x5064FF64u},
    {0x4A4A69FFu, 0.2f, 0xF0E687E7u, 0.5f, 0x640A0A7Fu},    {0xD6578027u, 0.35f, 0xF0E687E7u, 0.875f, 0x640A0A7Fu},
    {0x5BFD7D80u, 0.1f, 0x4A040ACCu, 0.25f, 0x64FF0A0Au},   {0xDD9D59ECu, 0.35f, 0x4A040ACCu, 0.875f, 0x64FF0A0Au},
};

// On text that does not parse, or a non-finite number, *out is left alone, so the caller keeps its
// default or inherited value.
bool ReadFloat(const char* value, float* out) {
    float v = 0.0f;
    if (!ParsePropertyFloat(value, &v) || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// A zero, tiny or non-finite vector gives the fallback: a NaN length fails the first comparison
// and an infinite one fails isfinite.
Vector3 UnitOr(const Vector3& v, const Vector3& fallback) {
    const float l = D3DXVec3Length(&v);
    return l > 1e-6f && std::isfinite(l) ? v * (1.0f / l) : fallback;
}

// Effects of a beam show here: outside network games, or on a client that predicts its shots.
bool ShowsBeamEffects() { return !IsNetworkGame() || (IsMultiplayerClient() && NetClientShotPrediction()); }

void AddStrip(uint32_t texture, const Vector3& head, const Vector3& tail, uint32_t colour, float size) {
    // Texture 0 means no strip. The negated comparison drops a NaN size along with zero and
    // negative ones.
    if (texture == 0 || !(size > 0.0f)) return;
    AddParticleStrip(texture, RedParticleRenderer::kAdditive, 0, head, size, tail, size, colour);
}

}  // namespace

// A known hash returns true even when its number does not parse, and the old value then stands.
// Only a null value is refused here; unknown hashes go to the base class.
bool OrdnanceBeamClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropRange: ReadFloat(value, &range); return true;
        case kPropBeamWidth:
            // Also resets the glow width (0.4 gives 1.0), so a glow width of its own has to be set
            // after the beam width.
            if (ReadFloat(value, &beamWidth)) glowWidth = beamWidth * 2.5f;
            return true;
        case kPropBeamTexture: beamTexture = HashName(value); return true;
        case kPropBeamColour: ReadArgb(value, &beamColour); return true;
        case kPropGlowWidth:
            ReadFloat(value, &glowWidth);
            glowTexture = HashName(value);
            return true;
        case kPropGlowTexture: glowTexture = HashName(value); return true;
        case kPropGlowColour: ReadArgb(value, &glowColour); return true;
        case kPropPierce: pierce = ReadAtoi(value) != 0 ? 1 : 0; return true;
        case kPropHitEffect:
            // An empty value keeps the current effect, possibly an inherited one, instead of
            // clearing it.
            if (value[0] != 0) hitEffect = OvEffectClass::Find(HashName(value));
            return true;
        case kPropPreset: {
            const uint32_t h = HashName(value);
            // A match overwrites widths, textures and colours set earlier, so single properties
            // that refine a preset must follow it. An unknown name changes nothing.
            for (const Preset& p : kPresets)
                if (p.hash == h) {
                    beamWidth = p.beamWidth;
                    beamTexture = p.beamTexture;
                    glowWidth = p.glowWidth;
                    glowColour = p.glowColour;
                    beamColour = 0xFFFFFFFFu;
                    glowTexture = kDefaultGlowTexture;
                }
            return true;
        }
        default: return OrdnanceClass::SetProperty(nameHash, value);
    }
}

Ordnance* OrdnanceBeamClass::CreateOrdnance(const OrdnanceDesc& desc) {
    // Callers get null both for a full pool and for a failed allocation. The beam is started only
    // once it is fully constructed.
    if (IsPoolFull()) return nullptr;
    OrdnanceBeam* beam = new (std::nothrow) OrdnanceBeam(this, desc);
    if (beam != nullptr) beam->Start(Ordnance::kPriority, Ordnance::kGroup);
    return beam;
}

OrdnanceBeam::OrdnanceBeam(OrdnanceBeamClass* cls, const OrdnanceDesc& desc)
    : Ordnance(cls, desc), RedSceneObject(this, nullptr) {
    direction_ = UnitOr(desc.direction, Vector3(0.0f, 0.0f, 1.0f));
    if (desc.weapon != nullptr) {
        // The barrel of the weapon's chain nearest to where the shot starts.
        Aimer* first = desc.weapon->GetCurrentAimer();
        float best = 0.0f;
        Aimer* a = first;
        // The first aimer is taken whatever its distance, so best needs no large starting value.
        // The walk ends at a null link, on coming back to the first aimer, or after 16 steps.
        for (int i = 0; a != nullptr && i < kMaxChainAimers; ++i) {
            const Vector3 d = a->GetFirePoint() - desc.position;
            const float d2 = D3DXVec3LengthSq(&d);
            if (barrel_ == nullptr || d2 < best) {
                barrel_ = a;
                best = d2;
            }
            a = a->GetNextInChain();
            if (a == first) break;
        }
    }
    SetCenter(position_);
    // The beam has no length before its first Run, which sets the real bounds.
    SetRadius(0.0f);
    AddToScene();
}

OrdnanceBeam::~OrdnanceBeam() {
    // The child is only flagged here, not deleted, so it does not go on without the beam that
    // feeds it.
    if (OrdnanceBeam* child = GetChild()) child->EndChain();
}

OrdnanceBeam* OrdnanceBeam::GetChild() {
    // The handle is typed as a plain Ordnance, so the kind is checked before the cast; a child
    // that is gone gives null.
    Ordnance* o = child_.Get();
    return o != nullptr && o->IsKindOf(kTypeId) ? static_cast<OrdnanceBeam*>(o) : nullptr;
}

void OrdnanceBeam::EndChain() {
    OrdnanceBeam* b = this;
    // Stopping at a link that has already ended also keeps a ring of beams from being walked
    // twice.
    for (int i = 0; b != nullptr && i < kMaxChainAimers && b->ended_ == 0; ++i) {
        b->ended_ = 1;
        b = b->GetChild();
    }
}

// False means the beam is finished. A parent that runs its child directly deletes it on that
// answer.
bool OrdnanceBeam::Run(float dt) {
    if (NetIsPaused()) return true;
    // A child its parent ran in this pass is not run again in it.
    const uint8_t parity = ThreadFrameParity();
    if (ranParity_ == parity) return true;
    ranParity_ = parity;
    if (ended_ != 0) return false;
    GameObject* owner = GetOwner();
    // Without an owner or a barrel the beam keeps the start and direction last set by the
    // constructor or Deflect.
    if (owner != nullptr && barrel_ != nullptr) {
        position_ = barrel_->GetFirePoint();
        direction_ = UnitOr(barrel_->GetAimDirection(), direction_);
        // Cleared before the fire check, so Render draws nothing while the barrel cannot fire.
        beamLength_ = 0.0f;
        if (!barrel_->CanFire()) {
            // No beam this frame; the lifetime still runs.
            if (UpdateFlight(dt)) return true;
            EndChain();
            return false;
        }
    }
    const OrdnanceBeamClass* cls = GetBeamClass();
    Vector3 start = position_;
    float remaining = std::max(cls->range, 0.0f);
    GameObject* ignore[kMaxIgnored];
    int ignored = 0;
    if (owner != nullptr) ignore[ignored++] = owner;
    beamLength_ = 0.0f;
    bool blocked = cls->pierce == 0;
    bool deflected = false;
    const float lifetime = cls->lifetime;
    for (int step = 0; step < kMaxHitsPerWalk; ++step) {
        CollisionObject* hit = nullptr;
        // The cast gives the hit as a fraction of the distance left. With 150 left and a fraction
        // of 0.4, the beam grows by 60 and the next cast has 90 to cover.
        const float f = std::clamp(CollisionRayCast(start, direction_, remaining, &hit, nullptr, ignore, ignored, 0, false),
                                   0.0f, 1.0f);
        const float l = f * remaining;
        beamLength_ += l;
        start += direction_ * l;
        remaining -= l;
        // Updated at each step before any break, so the bounds fit the final length. The sphere
        // sits halfway along with the full length plus 1 as radius, which covers both ends.
        SetCenter(position_ + direction_ * (beamLength_ * 0.5f));
        SetRadius(beamLength_ + 1.0f);
        if (hit == nullptr) break;
        if (GameObject* o = hit->AsGameObject()) {
            // The next cast starts at this same point, so the object must be ignored or the ray
            // would stop on it again. The owner and at most 64 hits fit in the 128 slots.
            if (ignored < kMaxIgnored) ignore[ignored++] = o;
            // The struck object has answered for the beam: it takes no damage, shows no hit
            // effect, and the child is kept below.
            if (o->WeaponQuery(this, start, direction_)) {
                deflected = true;
                break;
            }
            DamageDesc d;
            MakeDamage(d);
            // The damage is spread over the lifetime; a one-frame beam deals it whole.
            if (lifetime > 0.0f && std::isfinite(lifetime)) d.amount *= dt / lifetime;
            const CollisionManager* m = GetCollisionManager();
            o->TakeDamage(&d, &direction_, &start, m != nullptr ? m->GetLastHitBody() : -1, -1);
        }
        if ((hit->GetCollisionClass() & kBlockingClasses) != 0) blocked = true;
        if (cls->hitEffect != nullptr && ShowsBeamEffects())
            if (OvEffectObject* e = cls->hitEffect->CreateInstance()) e->PlaceAtPointUpright(&start, false);
        if (cls->pierce == 0 || blocked || !(remaining > 0.0f)) break;
        if (hit->AsGameObject() == nullptr) break;   // nothing to leave behind: the ray would stop here again
    }
    // Nothing turned the beam this frame, so a child from an earlier frame ends. EndChain comes
    // before Clear because GetChild needs the handle.
    if (!deflected) {
        if (OrdnanceBeam* child = GetChild()) child->EndChain();
        child_.Clear();
    } else if (OrdnanceBeam* child = GetChild(); child != nullptr && child->ranParity_ == kNotRun &&
                                                 s_childRunDepth < kMaxChainAimers) {
        // A child made in this walk reaches its range in this frame too (the scheduler runs a task started
        // in its pass from the next one, when a one-frame beam has already ended it).
        ++s_childRunDepth;
        // The child notes the pass parity itself, so a second Run in this pass returns early. The
        // handle is cleared before the delete so that it never refers to a deleted beam.
        if (!child->Run(dt)) {
            child_.Clear();
            delete child;
        }
        --s_childRunDepth;
    }
    // With a lifetime above zero the beam goes at once. With zero it returns true, and the flag
    // set by EndChain makes its next Run return false before any ray is cast.
    if (!UpdateFlight(dt)) {
        EndChain();
        // A one-frame beam stays for the frame's draw and ends on its next run.
        return !(lifetime > 0.0f);
    }
    return true;
}

void OrdnanceBeam::Deflect(const Vector3& point, const Vector3& direction, GameObject* newOwner) {
    if (OrdnanceBeam* child = GetChild()) {
        // The same owner turning the beam again moves the living child, so it is not remade every
        // frame and its lifetime runs on. Another owner, or an ended child, leads to a new one.
        if (child->GetOwner() == newOwner && child->ended_ == 0) {
            child->position_ = point;
            child->direction_ = UnitOr(direction, child->direction_);
            return;
        }
        child->EndChain();
        child_.Clear();
    }
    // Without a usable direction the child goes straight back along the beam. If no shot could be
    // made, child_ stays empty and Run finds no child to run.
    if (Ordnance* made = MakeShotHere(ordnanceClass_, DeflectedShot(point, UnitOr(direction, -direction_), newOwner))) {
        child_.Set(made);
        SK_LOG(LOG_VERBOSE, "beam deflected: a child beam at %.2f %.2f %.2f", point.x, point.y, point.z);
    }
}

void OrdnanceBeam::Render(int, float, uint32_t) {
    // Uses what the last Run left behind; a beam that has not run yet, or whose barrel could not
    // fire, has length 0.
    if (!(beamLength_ > 0.0f)) return;
    const OrdnanceBeamClass* cls = GetBeamClass();
    const Vector3 end = position_ + direction_ * beamLength_;
    AddStrip(cls->beamTexture, position_, end, cls->beamColour, cls->beamWidth);
    AddStrip(cls->glowTexture, position_, end, cls->glowColour, cls->glowWidth);
}
