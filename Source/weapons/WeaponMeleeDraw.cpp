// WeaponMelee's drawing: its models at their anchor bones and each blade as a
// camera-facing strip with a flickering glow over it.
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/effects/LumbrandTrail.h"
#include "Source/weapons/WeaponMelee.h"
#include "Source/weapons/WeaponMeleeClass.h"
#include "Source/weapons/WeaponMeleePoolsLocal.h"
#include "Source/weapons/WeaponMeleeThrow.h"
#include "Source/weapons/ParticleStripLocal.h"
#include "base/RandomGenerator.h"

namespace {

// UpdateBladeTrail passes the glow colour nowhere; only DrawBlade uses these two, white for the
// blade strip itself and the other for the glow laid over it.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGlowColour = 0x33FFFFFFu;
// With this bit in the render flags, UpdateModel flushes the particle renderer once its blades are
// in, but only when at least one strip was really added.
constexpr uint32_t kFlushFlag = 0x4000000u;
// With this bit set, UpdateModel neither feeds nor draws trails; the blade strips are drawn all
// the same.
constexpr uint32_t kNoTrailFlag = 1u << 8;


}  // namespace

// Returns true once the blade strip is added; a glow strip that can't be added doesn't change the
// result. A blade of length 1 and width 0.08 reaches from 0.04 behind its base to 1 in front of
// it, 0.08 wide at the back and 0.064 at the tip.
bool WeaponMelee::DrawBlade(uint32_t texture, uint32_t glowTexture, float length, float width, uint32_t renderFlags,
                            const Vector3& base, const Vector3& direction) {
    // The negated comparisons turn away NaN as well as zero and negative sizes; the finite test
    // catches infinity. A fully drawn-in blade arrives here with length 0 and ends here.
    if (texture == 0 || !(length > 0.0f) || !(width > 0.0f) || !std::isfinite(length + width)) return false;
    const float reach = 2.0f * (length + width);
    RedParticleRenderer::HintBounds(base - Vector3(reach, reach, reach), base + Vector3(reach, reach, reach));
    const Vector3 tip = base + direction * length;
    const Vector3 back = base - direction * (length * 0.04f);
    if (!AddParticleStrip(texture, RedParticleRenderer::kAdditive, renderFlags, tip, width * 0.8f, back, width, kWhite))
        return false;
    if (glowTexture != 0) {
        // A new random number at each call changes the glow's width from draw to draw, which makes
        // it flicker.
        const float g = (RandomFloat() + 1.5f) * width;
        AddParticleStrip(glowTexture, RedParticleRenderer::kAdditive, renderFlags, tip, g * 0.8f, base, g, kGlowColour);
    }
    return true;
}

// Places the models first and then draws the blades, since a blade needs the matrix of its model
// slot. Without useSecondModel no model is rendered and no glow or trail is drawn, only the plain
// blade strips, but matrix_ and the placing work as usual.
void WeaponMelee::UpdateModel(const Matrix4& mount, const BoneMatrixTable* ownerNodes, bool visible,
                              uint32_t renderFlags, bool useSecondModel) {
    const WeaponMeleeClass* cls = GetMeleeClass();
    if (cls == nullptr || (flags_ & kFlagHidden) != 0) return;
    Matrix4 matrices[WeaponMeleeClassData::kMaxModels];
    bool placed[WeaponMeleeClassData::kMaxModels] = {};
    // The hand's blade is not drawn while a caught blade is not yet handled, or (drawn on its owner) while it flies.
    const uint8_t thrown = thrownWeapon_ != nullptr ? thrownWeapon_->GetThrowFlags() : 0;
    // Hides slot 0 only. A blade in flight calls for drawing without owner nodes, so the away bit
    // must not hide it there, while a catch not yet handled hides it in both cases.
    const bool hidden = (thrown & WeaponMeleeThrow::kCaught) != 0 ||
                        (ownerNodes != nullptr && (thrown & WeaponMeleeThrow::kAway) != 0);
    // Model 0: the class's geometry at anchor 0 (the hand).
    RedModel* first = useSecondModel && cls->secondModel != nullptr ? cls->secondModel : cls->model;
    if (!hidden && ownerNodes != nullptr) {
        if (const Matrix4* node = ownerNodes->Find(cls->anchors[0] != 0 ? cls->anchors[0] : WeaponClass::kHandPoint)) {
            // Row vectors: the bone applies first, then the mount. A bone at (0, 1, 0) under a
            // mount moved by (10, 0, 0) ends at (10, 1, 0).
            matrices[0] = *node * mount;
            placed[0] = true;
        }
    } else if (!hidden) {
        matrices[0] = mount;
        placed[0] = true;
    }
    if (placed[0] && first != nullptr && useSecondModel) first->Render(&matrices[0], nullptr, kWhite, renderFlags | 1u, nullptr);
    // matrix_ takes the turn of model 0 but sits at the fire point. When the model is not placed
    // or not visible it keeps its last value.
    if (placed[0] && visible) {
        matrix_ = matrices[0];
        Vector3 fire;
        D3DXVec3TransformCoord(&fire, &cls->firePointOffset, &matrices[0]);
        matrix_.Row(3) = fire;
        matrix_.m[3][3] = 1.0f;
    }
    for (int32_t i = 1; i < cls->modelCount && i < WeaponMeleeClassData::kMaxModels; ++i) {
        // Drawn at a matrix (a thrown blade's frame), the models hung at the hand are drawn at it.
        const Matrix4* node = ownerNodes != nullptr ? ownerNodes->Find(cls->anchors[i]) : nullptr;
        if (node != nullptr) {
            matrices[i] = *node * mount;
        } else if (ownerNodes == nullptr && cls->anchors[i] == WeaponClass::kHandPoint) {
            matrices[i] = mount;
        } else {
            // A slot whose anchor is not in the table stays unplaced, and the blade loop skips
            // every blade that belongs to it.
            continue;
        }
        placed[i] = true;
        if (RedModel* m = cls->models[i - 1]; m != nullptr && useSecondModel)
            m->Render(&matrices[i], nullptr, kWhite, renderFlags | 1u, nullptr);
    }
    bool drawn = false;
    // While hidden, blade 0 is passed over by index and any other blade of slot 0 by its unplaced
    // matrix; blades of the other slots are still drawn.
    for (int32_t b = hidden ? 1 : 0; b < cls->bladeCount; ++b) {
        const BladeRecord* blade = cls->GetBlade(b);
        if (blade == nullptr || blade->texture == 0 || blade->model < 0 || blade->model >= WeaponMeleeClassData::kMaxModels ||
            !placed[blade->model])
            continue;
        const Matrix4& m = matrices[blade->model];
        // An unlit blade is passed on too, with emitting off, so that a trail already running can
        // fade out instead of stopping dead. In bladeMask_ bit b stands for blade b: a mask of 5
        // lights blades 0 and 2.
        if (!hidden && blade->colour[3] != 0 && (renderFlags & kNoTrailFlag) == 0 && useSecondModel)
            UpdateBladeTrail(b, m, b < 4 && (bladeMask_ >> b & 1u) != 0 && IsBladeLit(blade->model), renderFlags);
        Vector3 base, direction;
        D3DXVec3TransformCoord(&base, &blade->base, &m);
        D3DXVec3TransformNormal(&direction, &blade->direction, &m);
        const float length = blade->length * GetModelBladeExtension(blade->model);
        drawn |= DrawBlade(blade->texture, useSecondModel ? blade->glowTexture : 0, length, blade->width, renderFlags,
                           base, direction);
    }
    if (drawn && (renderFlags & kFlushFlag) != 0) RedParticleRenderer::Flush();
}

// Looks up the blade's trail in this weapon's own list, feeds it at most once a frame and draws it
// on every call. A new trail starts only while the blade is emitting.
void WeaponMelee::UpdateBladeTrail(int32_t index, const Matrix4& model, bool emitting, uint32_t renderFlags) {
    const uint8_t frame = static_cast<uint8_t>(GetFrameNumber() & 0xFFu);
    // Faded trails give their slots back; the blade's own slot is kept.
    BladeTrailSlot* mine = nullptr;
    // link points at the pointer that leads to the current slot, so the head and later slots are
    // unlinked alike. After an unlink it stays put, because it already leads to the next slot. The
    // unlinking must come before the return to the pool, which overwrites next.
    for (BladeTrailSlot** link = &trails_; *link != nullptr;) {
        BladeTrailSlot* s = *link;
        if (s->instance == nullptr || !s->instance->IsLive()) {
            *link = s->next;
            melee_pools::ReturnTrailSlot(s);
            continue;
        }
        if (s->blade == index) mine = s;
        link = &s->next;
    }
    if (mine != nullptr) {
        if (mine->frame != frame) {   // drawn twice this frame (another view): fed once, drawn in both
            mine->instance->SetEmitting(emitting);
            mine->instance->PlaceAtPoint(&model, false);
            mine->frame = frame;
        }
    } else {
        const WeaponMeleeClass* cls = GetMeleeClass();
        const BladeRecord* blade = cls != nullptr ? cls->GetBlade(index) : nullptr;
        if (!emitting || blade == nullptr) return;
        BladeTrailSlot* s = melee_pools::TakeTrailSlot();
        if (s == nullptr) return;   // every slot in use: no new trail
        // The trail class lives in the slot and must hold the blade's values before the instance
        // is made from it.
        s->trailClass.Fill(*blade);
        s->instance = static_cast<LumbrandTrail*>(s->trailClass.CreateInstance());
        // The slot is not in trails_ yet, so handing it back to the pool is enough.
        if (s->instance == nullptr) {
            melee_pools::ReturnTrailSlot(s);
            return;
        }
        s->blade = static_cast<uint8_t>(index);
        s->frame = static_cast<uint8_t>(frame - 1);
        s->next = trails_;
        trails_ = s;
        s->instance->SetEmitting(true);
        s->instance->PlaceAtPoint(&model, false);
        s->frame = frame;
        mine = s;
    }
    if (mine->instance->IsLive()) DrawLumbrandTrail(mine->instance, renderFlags);
}

// The kind test guards the cast. Other classes draw their plain model; a melee class is drawn with
// its blades at full extension.
bool WeaponMelee::DrawBlade(const WeaponClass& cls, const Matrix4& holder, const BoneMatrixTable& pose, uint32_t) {
    if (!cls.IsKindOf(WeaponMeleeClass::kTypeId)) return cls.RenderModel(holder, &pose, true);
    return static_cast<const WeaponMeleeClass&>(cls).DrawClassModels(&pose, holder, 1.0f, 0);
}
