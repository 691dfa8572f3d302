/*
 * Sets up a placed prop, draws it and plays its motion sounds. The constructor fits the collision
 * bounds before the object enters the scene, then makes the shadow proxy, tint and cloths and puts
 * the sound emitter at its target. Render draws the model, its mirrored copy and the cloths, then
 * runs the sound step. Bounds, cloths, attachments, reflection and emitter are all worked out from
 * matrix_, and propClass_ supplies the settings and must not be null.
 */
#include "Source/objects/EntityProp.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedShadowProxy.h"
#include "Graphics/scene/Reflections.h"
#include "Source/collision/CollisionBody.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionModel.h"
#include "Source/objects/EntityCloth.h"
#include "Source/objects/EntityClothClass.h"
#include "Source/objects/EntityEffectClass.h"
#include "Source/objects/EntityPropClass.h"
#include "base/RandomGenerator.h"

namespace {

// NaN fails the first test and gives 0. Both ends are settled before the cast, which is undefined
// for a float out of range. Fractions are cut: 127.5 gives 127.
uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

// Leaves out the translation row, so it suits offsets, not points.
Vector3 Turned(const Vector3& v, const Matrix4& m) { return m.Row(0) * v.x + m.Row(1) * v.y + m.Row(2) * v.z; }

}  // namespace

// The result scales with v: h 0.25, s 0.5, v 200 gives scaled 1.5, sector 1, f 0.5, p 100 and q
// 150, so r, g, b are 150, 200, 100.
void HsvToRgb(float h, float s, float v, float* r, float* g, float* b) {
    if (s == 0.0f) {
        *r = *g = *b = v;
        return;
    }
    const float scaled = h * 6.0f;
    const float whole = std::floor(scaled);
    // The range is tested before the cast, so a negative, huge or NaN hue takes sector 5 instead
    // of an undefined conversion.
    const int sector = whole >= 0.0f && whole < 5.0f ? static_cast<int>(whole) : 5;
    const float f = scaled - whole;
    const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0: *r = v; *g = t; *b = p; break;
        case 1: *r = q; *g = v; *b = p; break;
        case 2: *r = p; *g = v; *b = t; break;
        case 3: *r = p; *g = q; *b = v; break;
        case 4: *r = t; *g = p; *b = v; break;
        default: *r = v; *g = p; *b = q; break;
    }
}

EntityProp::EntityProp(EntityPropClass* cls, const EntityDesc& desc)
    : EntityGeometry(cls, desc, COLLISION_CLASS_STATIC, nullptr), propClass_(cls) {
    // Runs before AddToScene so that the object enters the scene with its fitted radius and box.
    // The UpdateBounds call inside reaches EntityProp's version even while a derived class is
    // being built.
    PlaceCollisionBox();
    AddToScene();
    GameModel* geometry = GetGeometry();
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (model != nullptr && (geometry->shadowData != nullptr || model->HasStencilShadow())) {
        // A failed allocation leaves shadow_ null, which DropShadowProxy and the destructor
        // accept.
        shadow_ = new (std::nothrow) RedShadowProxy;
        if (shadow_ != nullptr) shadow_->Update(model, &matrix_);
    }
    DrawTint();
    if (geometry != nullptr) {
        EntityDesc own = desc;
        own.placement = matrix_;
        attachedCount_ = CreateModelCloths(*geometry, own, attached_, static_cast<int>(GameModel::kMaxNames));
    }
    // Starting at the target makes the first UpdateSound measure no gap while matrix_ is
    // unchanged, so placing the prop does not count as motion.
    emitter_ = EmitterTarget();
}

EntityProp::~EntityProp() {
    for (int i = 0; i < attachedCount_; ++i) delete attached_[i];
    attachedCount_ = 0;
    delete shadow_;
    shadow_ = nullptr;
    loop_.Stop(true);
}

// Builds the box in model space by placing each body under an identity matrix, then lets
// UpdateBounds carry it into the world. With no usable body hasBox_ stays false and the base
// class's radius stands.
void EntityProp::PlaceCollisionBox() {
    const CollisionModel* model = GetModel();
    const int bodies = model != nullptr ? model->GetBodyCount() : 0;
    Vector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    const Matrix4 identity = Matrix4::Identity();
    for (int b = 0; b < bodies; ++b) {
        const CollisionBody* body = model->GetBody(b);
        Vector3 bmin, bmax;
        if (body->GetPrimitive() != nullptr) {
            Matrix4 local;
            model->GetBodyWorldMatrix(local, b, identity, nullptr);
            // A cube around the bounding sphere holds the primitive at any rotation, at the price
            // of a looser box.
            const float r = body->GetBoundRadius();
            bmin = local.Row(3) - Vector3(r, r, r);
            bmax = local.Row(3) + Vector3(r, r, r);
        } else if (propClass_->collisionMesh != nullptr) {
            bmin = propClass_->collisionMesh->GetBoundsMin();
            bmax = propClass_->collisionMesh->GetBoundsMax();
        } else {
            continue;
        }
        lo = Vector3(std::fmin(lo.x, bmin.x), std::fmin(lo.y, bmin.y), std::fmin(lo.z, bmin.z));
        hi = Vector3(std::fmax(hi.x, bmax.x), std::fmax(hi.y, bmax.y), std::fmax(hi.z, bmax.z));
        hasBox_ = true;
    }
    if (hasBox_) {
        boxMin_ = lo;
        boxMax_ = hi;
        const float hx = (hi.x - lo.x) * 0.5f, hz = (hi.z - lo.z) * 0.5f;
        // Height is left out: a box 6 by 8 in x and z gives halves 3 and 4 and a radius of 5,
        // which is used only when it is smaller than the current one.
        const float half = std::sqrt(hx * hx + hz * hz);
        if (half < GetBoundRadius()) {
            SetBoundRadius(half);
            SetGridRadius(half);
        }
        UpdateBounds();
    }
    large_ = GetBoundRadius() > 1.0f;
}

void EntityProp::UpdateBounds() {
    CollisionObject::UpdateBounds();
    if (!hasBox_) return;
    Vector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    // Bits 0, 1 and 2 of i pick the maximum in x, y and z, so i = 5 is max x, min y, max z. All
    // eight corners are needed, since a rotation can make any of them an extreme.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? boxMax_.x : boxMin_.x, (i & 2) ? boxMax_.y : boxMin_.y,
                             (i & 4) ? boxMax_.z : boxMin_.z);
        const Vector3 w = Transform(corner, matrix_);
        lo = Vector3(std::fmin(lo.x, w.x), std::fmin(lo.y, w.y), std::fmin(lo.z, w.z));
        hi = Vector3(std::fmax(hi.x, w.x), std::fmax(hi.y, w.y), std::fmax(hi.z, w.z));
    }
    SetWorldBox(lo, hi);
}

void EntityProp::DrawTint() {
    const EntityPropClass& c = *propClass_;
    // The draws are taken in a fixed order, alpha using the first and red the last. Another order
    // would give other colours for the same random sequence.
    const float r1 = RandomFloat(), r2 = RandomFloat(), r3 = RandomFloat(), r4 = RandomFloat();
    const auto lerp = [](uint8_t lo, uint8_t hi, float f) {
        return static_cast<float>(lo) + (static_cast<float>(hi) - static_cast<float>(lo)) * f;
    };
    float r = lerp(c.minTint[0], c.maxTint[0], r4);
    float g = lerp(c.minTint[1], c.maxTint[1], r3);
    float b = lerp(c.minTint[2], c.maxTint[2], r2);
    const float a = lerp(c.minTint[3], c.maxTint[3], r1);
    if ((c.propFlags & EntityPropClass::kFlagHsv) != 0) {
        const float h = r, s = g, v = b;
        HsvToRgb(h, s, v, &r, &g, &b);
    }
    // The bytes are widened before the shift because a 32-bit int cannot hold 255 shifted by 24.
    tint_ = static_cast<uint32_t>(ToByte(a)) << 24 | static_cast<uint32_t>(ToByte(r)) << 16 |
            static_cast<uint32_t>(ToByte(g)) << 8 | ToByte(b);
}

void EntityProp::CreateClassAttachments() {
    const EntityPropClass& c = *propClass_;
    // The count carries on from earlier calls, so a second call adds a second set until the 16
    // slots are full. Records that yield no object use no slot.
    for (int i = 0; i < c.GetAttachmentCount() && classAttachedCount_ < 16; ++i) {
        const EntityPropClass::Attachment& a = c.GetAttachments()[i];
        if (a.cls == nullptr) continue;
        EntityDesc desc;
        desc.placement = a.bone * matrix_;
        Entity* e = a.cls->CreateObject(desc);
        if (e == nullptr) continue;
        // A negative value such as -1 is not passed on, while 0 is; the margin lets a zero with a
        // small rounding error through.
        if (a.value > -0.0001f) {
            char text[20];
            const int n = std::snprintf(text, sizeof(text), "%f", static_cast<double>(a.value));
            // A text that does not fit is dropped, not passed on cut short. Twelve digits, the
            // point, six decimals and the terminator just fill the 20 bytes.
            if (n > 0 && static_cast<size_t>(n) < sizeof(text)) e->SetInstanceProperty(EntityPropClass::kInstAttachValue, text);
        }
        e->Initialize();
        classAttached_[classAttachedCount_++] = e;
    }
}

void EntityProp::SetInstanceProperty(uint32_t nameHash, const char* value) {
    if (value != nullptr && nameHash == kInstTint) {
        int v[4] = {};
        // %i also reads hex and octal, so 010 counts as 8. Fewer than four numbers leave the tint
        // as it was.
        if (std::sscanf(value, "%i %i %i %i", &v[0], &v[1], &v[2], &v[3]) != 4) return;
        const auto byte = [](int x) { return static_cast<uint32_t>(x < 0 ? 0 : (x > 255 ? 255 : x)); };
        // The text is in R G B A order and the tint in ARGB: "255 0 0 128" becomes 0x80FF0000.
        tint_ = byte(v[3]) << 24 | byte(v[0]) << 16 | byte(v[1]) << 8 | byte(v[2]);
        return;
    }
    EntityGeometry::SetInstanceProperty(nameHash, value);
}

void EntityProp::RemoveFromWorld() {
    if (IsRegistered()) Unregister();
    if (IsInScene()) RemoveFromScene();
}

Vector3 EntityProp::RestBonePoint(uint32_t bone) const {
    const RedModel* model = GetGeometry() != nullptr ? GetGeometry()->firstModel : nullptr;
    Matrix4 m = Matrix4::Identity();
    return bone != 0 && model != nullptr && model->GetBoneMatrix(bone, &m) ? m.Row(3) : Vector3(0, 0, 0);
}

void EntityProp::DropShadowProxy() {
    if (shadow_ != nullptr) shadow_->Detach();
}

// The class decides, whatever the caller passed in the static lighting bit.
uint32_t EntityProp::LightingFlags(uint32_t passFlags) const {
    if (propClass_->dynamicLighting) return passFlags & ~kRenderStaticLighting;
    return passFlags | kRenderStaticLighting;
}

Vector3 EntityProp::EmitterTarget() const { return matrix_.Row(3) + Turned(propClass_->emitterOffset, matrix_); }

void EntityProp::RenderAttached(float alpha, uint32_t passFlags, const BoneMatrixTable* pose) {
    if (attachedCount_ == 0) return;
    Vector4 top, bottom;
    GetAmbientColors(&top, &bottom);
    // Cloths take the top ambient colour with the draw's alpha, not tint_.
    const uint32_t colour = static_cast<uint32_t>(ToByte(alpha * 255.0f)) << 24 |
                            static_cast<uint32_t>(ToByte(top.x * 255.0f)) << 16 |
                            static_cast<uint32_t>(ToByte(top.y * 255.0f)) << 8 | ToByte(top.z * 255.0f);
    for (int i = 0; i < attachedCount_; ++i)
        if (attached_[i] != nullptr && attached_[i]->IsKindOf(EntityCloth::kTypeId))
            static_cast<EntityCloth*>(attached_[i])->UpdateAttached(matrix_, pose, colour, passFlags, 1);
}

void EntityProp::RenderReflection(uint32_t passFlags, BoneMatrixTable* bones, uint32_t colour) {
    // Stopping inside the reflection pass keeps a mirrored view from adding mirrored copies of its
    // own.
    if ((propClass_->propFlags & EntityPropClass::kFlagReflections) == 0 || (passFlags & kRenderReflectionPass) != 0)
        return;
    GameModel* geometry = GetGeometry();
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    Matrix4 reflection;
    if (model == nullptr || !FindReflectionMatrix(GetBoundCenter(), 0.0f, &reflection, false)) return;
    const Matrix4 mirrored = matrix_ * reflection;
    model->Render(&mirrored, bones, colour,
                  ((passFlags & ~kRenderStencilShadow) | kRenderReflectionFlags | kRenderModelFlag), nullptr);
}

void EntityProp::RenderModel(int level, float alpha, uint32_t flags, BoneMatrixTable* bones, uint32_t colour) {
    GameModel* geometry = GetGeometry();
    if (geometry == nullptr) return;
    geometry->Render(static_cast<uint32_t>(level), alpha, &matrix_, bones, colour, flags | kRenderModelFlag, nullptr);
    RenderReflection(flags, bones, colour);
}

void EntityProp::Render(int level, float alpha, uint32_t passFlags) {
    const uint32_t flags = LightingFlags(passFlags);
    RenderModel(level, alpha, flags, nullptr, tint_);
    RenderAttached(alpha, flags, nullptr);
    UpdateSound();
}

void EntityProp::UpdateSound() {
    const EntityPropClass& c = *propClass_;
    if (!c.HasMotionSounds()) return;
    const bool atRest = (c.propFlags & EntityPropClass::kFlagLoopAtRest) != 0;
    const Vector3 target = EmitterTarget();
    // Measured before the emitter moves, so d is the whole remaining gap. Without a motion watch
    // it is 0 and the prop never starts to move.
    const float d = c.HasMotionWatch() ? ApproxLength(target - emitter_) : 0.0f;
    // The gap halves each step, so the stop sound waits until the emitter has caught up: a gap of
    // 1 needs 14 halvings to fall below kMotionEpsilon.
    emitter_ = emitter_ + (target - emitter_) * 0.5f;

    if (loop_.IsActive()) loop_.Update(c.loopSound, &emitter_, nullptr);
    else if (!atRest) loop_.Play(c.loopSound, &emitter_, nullptr);

    // kMoving keeps the last state, so the start and stop sounds play once per change, not on
    // every step.
    if ((flags_ & kMoving) != 0) {
        if (d < kMotionEpsilon) {
            c.stopSound.Play(&emitter_, nullptr);
            if (atRest && !loop_.IsActive()) loop_.Play(c.loopSound, &emitter_, nullptr);
            flags_ &= static_cast<uint8_t>(~kMoving);
        }
    } else if (d > kMotionEpsilon) {
        c.startSound.Play(&emitter_, nullptr);
        // With kFlagLoopAtRest the loop belongs to the pauses: a start ends it and a stop begins
        // it.
        if (atRest) loop_.Stop(true);
        flags_ |= kMoving;
    }
}
