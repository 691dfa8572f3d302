/*
 * Moves, draws and ends loose items in the world. The constructor builds the light and the effect;
 * after that Run spends the lifetime and lets the item fall, OnCollision answers contacts with a
 * rebound or a rest, and Render takes its alpha from what is left of the lifetime. The fields
 * velocity_, atRest_ and lifetime_ carry the state between these calls: once atRest_ is set, Run
 * no longer moves the item and OnCollision ignores contacts. Light and effect are made only on the
 * presentation side.
 */
#include "Source/posts/EntityItem.h"

#include <cmath>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/Reflections.h"
#include "Graphics/scene/pvs/Manager.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/posts/EntityItemClass.h"
#include "Source/posts/LiveObjectList.h"
#include "Source/posts/EntityLight.h"
#include "Source/posts/EntityLightClass.h"
#include "Source/posts/ItemNetRoles.h"
#include "Source/posts/LooseMotion.h"
#include "base/VectorMath.h"

namespace {

LiveObjectList<EntityItem> s_live;

// The draw matrix comes from the interpolation slot on the networked side of a network game.
bool DrawsInterpolated() { return IsNetworkGame() && NetIsNetworkedSide() && !GetNetFrameLock(); }

}  // namespace

EntityItem::EntityItem(EntityItemClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_ITEM, nullptr), itemClass_(cls), lifetime_(cls->lifetime) {
    // Being a function static, the hook is registered once, with the first item. It drops items
    // whose memory lies in a discarded range, which would otherwise stay in s_live as dangling
    // pointers.
    static const bool s_hooked =
        MemHeapAddLevelDiscardHook([](const void* begin, const void* end) { s_live.ForgetIn(begin, end); });
    (void)s_hooked;
    s_live.Add(this);
    AddToScene();
    if (NetIsPresentationSide()) MakeLight();
    MakeEffect();
    SetDisplayable(false);
    pvs::GetManager()->AddDisplayable(this);
}

// The task stops first, so that Run cannot reach the light after it is deleted. The effect was
// given the address of this item's position and has to stop following before that memory goes.
EntityItem::~EntityItem() {
    Thread::Stop();
    delete light_;
    light_ = nullptr;
    if (OvEffectObject* effect = effect_.Get()) {
        effect->StopFollowing();
        effect->Deactivate();
        effect->Remove();
    }
    RemoveFromScene();
    s_live.Remove(this);
}

int EntityItem::GetLiveCount() { return s_live.Count(); }

bool EntityItem::ShowsTimer() const { return itemClass_->showTimer; }

OvEffectObject* EntityItem::GetEffect() { return effect_.Get(); }

// With a light class, the item's radius and colour only override the class where they are set; a
// colour with alpha 0 counts as not set. Without a class, both are needed to get a plain light,
// whose glow and beam are switched off. In the remaining cases the item has no light.
void EntityItem::MakeLight() {
    const EntityItemClass& c = *itemClass_;
    const bool coloured = (c.lightColor >> 24) != 0;
    bool beamed = false;
    if (c.lightClass != 0) {
        light_ = CreateLightFromClass(c.lightClass);
        if (light_ == nullptr) return;
        if (c.lightRadius > 0.0f) light_->SetRange(c.lightRadius);
        if (coloured) light_->SetColor(c.lightColor);
        beamed = light_->GetBeamLength() > 0.0f;
    } else if (c.lightRadius > 0.0f && coloured) {
        light_ = new (std::nothrow) EntityLight;
        if (light_ == nullptr) return;
        light_->SetColor(c.lightColor);
        light_->SetRange(c.lightRadius);
        light_->SetGlowRadius(0.0f);
        light_->SetBeamIntensity(0.0f);
    } else {
        return;
    }
    Matrix4 frame = Matrix4::Identity();
    // A light aims along row 2 of its matrix, so this frame turns a beam to point up the y axis.
    if (beamed) {
        frame.Row(0) = Vector3(1, 0, 0);
        frame.Row(1) = Vector3(0, 0, -1);
        frame.Row(2) = Vector3(0, 1, 0);
    }
    frame.Row(3) = GetPosition();
    frame.m[3][3] = 1.0f;
    light_->SetMatrix(frame);
    light_->TurnOn();
}

void EntityItem::MakeEffect() {
    OvEffectClass* fx = itemClass_->effectClass;
    if (fx == nullptr || !NetIsPresentationSide()) return;
    OvEffectObject* effect = fx->CreateInstance();
    if (effect == nullptr) return;
    effect_.Set(effect);
    effect->PlaceAtPointUpright(&GetPosition(), true);
    effect->SetDirection(GetMatrix().Row(2));
}

void EntityItem::StartAnimation() { Thread::Start(-1, 2); }

void EntityItem::StopAnimation() { Thread::Stop(); }

// Only the position row of the light's matrix is replaced, so the light keeps its own direction,
// such as an upright beam, however the item turns.
void EntityItem::SetPosition(const Vector3& position) {
    GameObject::SetPosition(position);
    if (light_ != nullptr) {
        Matrix4 frame = light_->GetMatrix();
        frame.Row(3) = position;
        light_->SetMatrix(frame);
    }
}

void EntityItem::SetMatrix(const Matrix4& matrix) {
    GameObject::SetMatrix(matrix);
    if (light_ != nullptr) {
        Matrix4 frame = light_->GetMatrix();
        frame.Row(3) = matrix.Row(3);
        light_->SetMatrix(frame);
    }
}

// Stands the item up along the surface normal while keeping its heading as far as possible. The
// flag set here is what stops the fall in Run.
void EntityItem::ComeToRest(const Vector3& normal) {
    SetMatrix(MakeFrameFromUp(normal, GetPosition(), GetMatrix().Row(2)));
    velocity_ = Vector3(0, 0, 0);
    atRest_ = 1;
    DetachFromItemList();
}

bool EntityItem::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    if (atRest_ != 0) return false;
    const uint32_t otherClass = other->GetCollisionClass();
    if (otherClass == COLLISION_CLASS_FOLIAGE) itemClass_->foliageSound.Play(&GetPosition(), nullptr);
    if (otherClass != COLLISION_CLASS_UNIT && otherClass != COLLISION_CLASS_VEHICLE) {
        const Vector3 n = contact.normal;
        // The speed along the normal is negative when the item moves into the surface. At -0.5 it
        // settles, at -5 it rebounds, and at 0 or above it is already leaving, so there is no
        // sound or bounce.
        const float e = Dot(velocity_, n);
        if (e < 0.0f) {
            (otherClass == COLLISION_CLASS_WATER ? itemClass_->waterSound : itemClass_->bounceSound)
                .Play(&GetPosition(), nullptr);
            if (e > -1.0f) {
                ComeToRest(n);
            } else {
                Rebound(n);
            }
        }
    }
    return CollisionObject::OnCollision(contact, other, planes);
}

void EntityItem::Rebound(const Vector3& n) {
    velocity_ = ReboundOffSurface(velocity_, n, itemClass_->friction, itemClass_->restitution);
}

void EntityItem::FeedInterpolation() { FeedLooseInterpolation(this, atRest_ != 0); }

// With the class default of FLT_MAX, subtracting a frame's time rounds back to the same number, so
// such an item does not expire. From -1 on, the rule side returns false; other sides return true
// but skip motion and interpolation.
bool EntityItem::Run(float dt) {
    lifetime_ -= dt;
    if (lifetime_ <= -1.0f || !IsAlive()) return !NetIsRuleSide();
    if (atRest_ == 0) {
        SetPosition(GetPosition() + FallUnderGravity(velocity_, GetGravityScale(), dt));
        // Catches items that fell out of the world. Only the rule side may destroy them; elsewhere
        // the item keeps falling.
        if (NetIsRuleSide() && GetPosition().y < kFloor) {
            OnDestroyed();
            return false;
        }
    }
    FeedInterpolation();
    return true;
}

float EntityItem::GetGravityScale() const { return itemClass_->gravityScale; }

// The fade runs after the lifetime has passed zero: 2 gives 1, -0.25 gives 0.75 and -1 gives 0.
float EntityItem::GetFade() const { return lifetime_ + 1.0f < 1.0f ? lifetime_ + 1.0f : 1.0f; }

void EntityItem::Render(int, float alpha, uint32_t passFlags) {
    // Reset before the early return, so that a skipped draw reads as -1. With alpha 1 and a fade
    // of 0.75 the byte becomes 191.
    lastDrawAlpha_ = -1;
    if (lifetime_ <= -1.0f) return;
    const float a = alpha * 255.0f * GetFade();
    const int32_t alphaByte = a <= 0.0f ? 0 : (a >= 255.0f ? 255 : static_cast<int32_t>(a));
    DrawItemModel(0x00FFFFFFu | (static_cast<uint32_t>(alphaByte) << 24), passFlags);
}

void EntityItem::DrawItemModel(uint32_t colour, uint32_t passFlags) {
    lastDrawAlpha_ = static_cast<int32_t>(colour >> 24);
    lastDrawColour_ = colour;
    uint32_t flags = passFlags;
    flags = itemClass_->renderSwitch == 0 ? (flags | kRenderSkipRegions) : (flags & ~kRenderSkipRegions);
    static const uint32_t s_shadowName = HashName("player_shadow");
    // The shadow step gets the address of the flags and may change them, so it has to come before
    // the model and its reflection are drawn.
    if (const GameModel* shadow = FindGameModel(s_shadowName)) ComputeObjectShadow(nullptr, shadow, 0, &flags, nullptr);
    Matrix4 m = GetMatrix();
    if (DrawsInterpolated() && GetInterpolationSlot() >= 0) GetInterpolatedMatrix(GetInterpolationSlot(), &m);
    const GameModel* geometry = GetGeometry();
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (model == nullptr) return;
    model->Render(&m, nullptr, colour, flags, nullptr);
    RenderModelReflection(model, m, nullptr, colour, flags);
}
