// EntitySoldier::RenderPose: whether and how transparently a soldier shows in a view, its model and animator
// by detail, the pose of the frame, the effects that follow its bones, then body, cloth, weapons, attached
// model, shadow and a carried flag.
#include "Source/soldier/SoldierDraw.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedShadingPose.h"
#include "Graphics/PC/RedShadingState.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/AnimatedModelInstance.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/DropShadows.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/Reflections.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/SceneServices.h"
#include "Graphics/scene/StencilShadows.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/WaterEffect.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityCloth.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/objects/PlayerView.h"
#include "Source/posts/FlagItem.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SkarrowData.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierAnimatorLowRes.h"
#include "Source/soldier/SoldierBodyMasks.h"
#include "Source/soldier/TentacleSimulator.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/world/TerrainHeightField.h"
#include "base/ConsoleEntry.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {

// Read afresh by each RenderPose call, so a change made through SetSoldierDrawOptions takes effect
// from the next soldier drawn.
SoldierDrawOptions s_options;
// Running totals that RenderPose and DrawBlobShadow add to. They count draws, not soldiers: a
// soldier with a reflection adds two to bodies, and one shown in two views is counted in both.
SoldierDrawStats s_stats;

constexpr uint32_t kJetBone = 0xE5B51072u;
constexpr uint32_t kUpperBodyBone = 0x8AFDF5E4u;
constexpr uint32_t kHandBone = 0xD2AFB28Au;
constexpr uint32_t kLeftFootBone = 0x1AF77461u;
constexpr uint32_t kRightFootBone = 0x2F06FA86u;
constexpr uint32_t kScaledJoint = 0x16E27226u;
constexpr uint32_t kTransparencyState = 0x4CC5882Au;
constexpr uint32_t kTransparencyColour = 0xBC6F8A5Eu;
constexpr uint32_t kTransparencySwitch = 0x7802A19Au;
constexpr uint32_t kSkinSegments[2] = {0xDC5803E9u, 0xB98E11C1u};
constexpr uint32_t kSkinTexture = 0x891891E9u;

// Passed in by the caller to skip the reflected copy. It also holds back the blob shadow and
// changes the last argument of the tentacle update.
constexpr uint32_t kNoReflection = 0x200000u;
constexpr uint32_t kNoBlobShadow = 0x20000u;
constexpr uint32_t kStencilShadow = 0x10000u;
constexpr uint32_t kBlobShadowTexture = HashName("player_shadow");
constexpr uint32_t kReflectionSet = 0x10000100u;
constexpr uint32_t kLightsSet = 0x80000000u;
constexpr uint32_t kCollisionMask = 0x90u;
constexpr uint8_t kControlStaggerStand = 0x20;
constexpr uint8_t kControlSeatedShown = 0x40;
constexpr uint32_t kDamageableHidden = 1u << 4;
constexpr uint8_t kMoveLeftInWater = 0x20;
constexpr uint8_t kMoveRightInWater = 0x40;
// Compared with the speed of the foot itself, not of the soldier, so a foot swinging fast can
// leave a wake while the body moves more slowly.
constexpr float kWakeSpeed = 5.0f;

uint8_t s_polyCount = 0;

// The jet offset the animation data keeps: the jet bone's place on the back.
Matrix4 JetOffset() {
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(0.0f, 1.3f, -0.25f);
    return m;
}

// Packs alpha into the top byte and one brightness into the other three. Values are clamped to
// 0..1 and rounded, so Grey(0.5, 1) gives 127.5 + 0.5 = 128 for each channel, which is 0xFF808080.
uint32_t Grey(float b, float alpha) {
    const auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const uint32_t g = byte(b);
    return (byte(alpha) << 24) | (g << 16) | (g << 8) | g;
}

float Length(const Vector3& v) { return D3DXVec3Length(&v); }

Vector3 Carry(const Vector3& p, const Matrix4& m) {
    Vector3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// An effect attached to the soldier follows the bone (its local matrix); a removed one is let go.
void PlaceAtBone(KtlHandleRef<OvEffectObject>& effect, const BoneMatrixTable& bones, uint32_t bone) {
    OvEffectObject* e = effect.Get();
    if (e == nullptr) return;
    if ((e->GetFlags() & OvEffectObject::kRemoved) != 0) {
        effect.Set(nullptr);
        return;
    }
    // When the pose has no such bone, the effect keeps the matrix it had.
    if (const Matrix4* m = bones.Find(bone)) e->SetLocalMatrix(m);
}

}  // namespace

const SoldierDrawOptions& GetSoldierDrawOptions() { return s_options; }
void SetSoldierDrawOptions(const SoldierDrawOptions& options) { s_options = options; }
const SoldierDrawStats& GetSoldierDrawStats() { return s_stats; }
void ResetSoldierDrawStats() { s_stats = {}; }
uint8_t& SoldierPolyCountSwitch() { return s_polyCount; }

// Returns whether the class has skins at all, not whether a texture was replaced: a model without
// the named segments or parameter still gives true. The model has to be set on the pose before its
// states are looked up.
bool ApplySoldierSkins(RedShadingPose& pose, RedModel* model, const EntitySoldierClass& cls) {
    if (cls.SkinTextureA == 0) return false;
    if (pose.GetModel() != model) pose.SetModel(model);
    const uint32_t skins[2] = {cls.SkinTextureA, cls.SkinTextureB};
    // Stops at the first zero, so SkinTextureB counts only when SkinTextureA is set too.
    for (int i = 0; i < 2 && skins[i] != 0; ++i)
        if (RedShadingState* s = pose.GetState(kSkinSegments[i]))
            if (uint32_t* t = s->FindParameter(kSkinTexture)) *t = skins[i];
    return true;
}

// Resets the counters after printing, so each log line covers the time since the last one. The
// reset also clears the counters that the line does not print.
void LogSoldierDrawStats() {
    SK_LOG(LOG_INFORM, "soldiers drawn: %u full-detail poses, %u low-detail, %u cloth steps", s_stats.fullDetailPoses,
           s_stats.lowDetailPoses, s_stats.clothSteps);
    ResetSoldierDrawStats();
}

// Made on first use and kept by the soldier. The allocation does not throw, so callers must allow
// for null when memory runs out.
RedShadingPose* EntitySoldier::GetShadingPose() {
    if (shadingPose_ == nullptr) shadingPose_ = new (std::nothrow) RedShadingPose;
    return shadingPose_;
}

// Picks the weapon that decides the pose, which need not be the one in the current slot. A weapon
// that uses the other hand, or an empty slot, gives way to the first channel's weapon when channel
// 1 is active, then to slot 0. A thrown melee weapon gives way to the first channel's weapon too,
// but is itself the answer when there is none.
Weapon* EntitySoldier::GetHandWeapon() {
    const int32_t slot = GetCurrentWeaponSlot();
    if (slot < 0) return nullptr;
    Weapon* w = weapons_[slot];
    const bool secondaryActive = GetActiveChannel() == 1 && channelWeapon_[0] >= 0;
    Weapon* primary = secondaryActive ? weapons_[channelWeapon_[0]] : nullptr;
    if (w != nullptr && (w->GetClass() == nullptr || !w->GetClass()->UsesOtherHand()))
        return w->IsThrownMelee() && primary != nullptr ? primary : w;
    if (primary != nullptr) return primary;
    if (slot != 0 && weapons_[0] != nullptr) return weapons_[0];
    return nullptr;
}

// Returns the alpha scaled for a dying soldier, or a negative value when it must not be drawn.
// Soldiers in other states get their alpha back unchanged.
float EntitySoldier::FadeForView(int32_t viewPlayer, float alpha) const {
    const float t = stateTime_;
    const bool hidden = (GetDamageFlags() & kDamageableHidden) != 0;
    if (state_ == SoldierState::DeadHero) {
        if (hidden) return -1.0f;
        // The factor starts at 0.9 just after 3.1 seconds, is 0.5 at 3.5 and reaches 0 at 4. After
        // that it turns negative, which the caller takes as "do not draw", so this branch needs no
        // separate time limit.
        if (t > 3.1f) alpha *= 4.0f - t;
        return alpha;
    }
    if (state_ != SoldierState::Dead) return alpha;
    const bool burning = (burnFlags_ & 1u) != 0 && burnTime_ > 0.0f;
    const bool own = viewPlayer >= 0 && GetPlayerIndex() == viewPlayer;
    // The player whose view this is keeps seeing their own body at full alpha, even past 4 seconds
    // or when it is flagged hidden, unless it burns.
    if (own && !burning) return alpha;
    if (hidden || t > 4.0f) return -1.0f;
    // A burning body starts at half alpha and is gone after half a second: at t = 0.2 the factor
    // is 0.3. The clamp keeps it at 0 from then on, so the soldier is still posed, though
    // transparent, until t passes 4.
    if (burning) alpha *= std::max(0.0f, 0.5f - t);
    else if (t > 3.0f) alpha *= 4.0f - t;
    return alpha;
}

// Fades a soldier that comes close to the camera and returns -1 once its centre is in front of the
// near plane. The distance is measured along the view axis, not in a straight line, and from the
// centre for the current posture, so a prone soldier is judged by its own height.
float EntitySoldier::NearFade(const Matrix4& render, float alpha) const {
    const RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr) return alpha;
    const int32_t posture = std::clamp(GetPosture(), 0, 2);
    const Vector3 p = render.Row(3) + soldierClass_->PostureCentre[posture];
    const Matrix4& view = camera->GetWorldMatrix();
    const float r = std::max(0.0f, Dot(p - view.Row(3), -view.Row(2)));
    // An early way out for soldiers too far off to fade. With a near distance of up to 1.0, the
    // rest at 2.2 is still at least 1.2, so alpha does not jump at this limit.
    if (!(r < 2.2f)) return alpha;
    float nearDistance = 0.0f, farDistance = 0.0f, width = 0.0f, height = 0.0f;
    camera->GetViewVolume(&nearDistance, &farDistance, &width, &height);
    const float rest = r - nearDistance;
    if (rest < 0.0f) return -1.0f;
    // With a near distance of 0.2 and r = 0.8, rest is 0.6 and alpha is halved. The floor of 0.06
    // keeps a faint soldier rather than none, and an alpha already below it is left alone so that
    // the floor cannot raise it.
    if (alpha >= 0.06f && rest < 1.2f) alpha = std::max(0.06f, alpha * rest / 1.2f);
    return alpha;
}

// The order of the steps matters. Tests that can skip the soldier come first, since the later
// steps advance animation, feet, water effects and cloth. The render matrix is still being changed
// up to step 16 and the bone table up to step 18; the body, cloth, weapons, shadow and flag then
// use both as they stand.
void EntitySoldier::RenderPose(int lowDetail, float alpha, uint32_t flags) {
    EntitySoldierClass* cls = soldierClass_;
    if (cls == nullptr) return;
    const int32_t view = GetCurrentViewIndex();
    const int32_t viewPlayer = view >= 0 ? GetLocalPlayerSlot(view) : -1;
    const int32_t player = GetPlayerIndex();
    const bool viewFirstPerson = viewPlayer >= 0 && IsFirstPersonView(viewPlayer);

    // 1. Detail and view.
    if (IsSpawnDisplayChoosingSpawn()) lowDetail = 1;
    // Comes after the spawn display rule so that it wins: a player's own soldier, or the one being
    // spectated, keeps full detail in that view whatever the caller asked for.
    if (player >= 0 && ((view >= 0 && ::GetLocalPlayerIndex(player) == view) ||
                        (viewPlayer >= 0 && GetSpectatedSlot(viewPlayer) == player)))
        lowDetail = 0;
    // Reduced to 0 or 1 because it is shifted into a single bit of viewFlags_ on the next line.
    lowDetail = lowDetail != 0 ? 1 : 0;
    viewFlags_ = static_cast<uint8_t>((viewFlags_ & ~0x0C) | (lowDetail << 2));
    bool visible = true;
    // A full-detail soldier that this view may not see is not skipped. It goes on with alpha 0, so
    // its animation, feet and effects keep running, while near fading and depth sorting are passed
    // over and the weapons are told it is not visible.
    if (!IsVisibleTo(viewPlayer)) {
        if (lowDetail != 0) return;
        alpha = 0.0f;
        visible = false;
    }
    Character* character = GetCharacter();
    Controllable* seat = character != nullptr ? character->GetVehicle() : nullptr;
    // From a first-person view inside a vehicle, the other occupants of that same vehicle are not
    // drawn.
    if (GetView() != nullptr && viewFirstPerson && seat != nullptr) {
        const Character* viewCharacter = Character::GetActive(viewPlayer);
        if (viewCharacter != nullptr && viewCharacter != character && viewCharacter->GetVehicle() != nullptr &&
            viewCharacter->GetVehicle()->GetEntity() == seat->GetEntity())
            return;
    }
    if ((state_ == SoldierState::Seated || state_ == SoldierState::SeatedVisible) && player >= 0 &&
        player == viewPlayer && viewFirstPerson && (controlFlags_ & kControlSeatedShown) == 0)
        return;

    // 2. Dead fading.
    alpha = FadeForView(viewPlayer, alpha);
    // Only a negative value stops here. Zero has to pass, as it is the alpha given above to a
    // soldier this view may not see.
    if (alpha < 0.0f) return;

    // 3. Blob and stencil shadow permission.
    bool shadows = state_ != SoldierState::Seated;
    const bool dead = state_ == SoldierState::Dead || state_ == SoldierState::DeadHero;
    // A cloaked soldier casts neither kind of shadow, and a body loses its shadow near the end of
    // its fade: one dead for 3.9 seconds has alpha 0.1 and casts none.
    if (cloak_ != 0 || (alpha < 0.15f && dead)) shadows = false;

    // 4. Jet effects.
    if (state_ == SoldierState::JetJump || state_ == SoldierState::JetHover) {
        StopIdleJetEffect();
        // The handle test matters because this step runs again when the depth-sorted pass calls
        // back; without it a second effect would be attached. If CreateInstance gives null, the
        // next draw tries again.
        if (cls->JetEffect != nullptr && jetEffect_.Get() == nullptr)
            if (OvEffectObject* e = cls->JetEffect->CreateInstance()) {
                const Matrix4 offset = JetOffset();
                e->AttachToObjectWithOffset(this, &offset);
                jetEffect_.Set(e);
            }
    } else {
        StopJetEffect();
        if (cls->JetIdleEffect != nullptr && idleJetEffect_.Get() == nullptr)
            if (OvEffectObject* e = cls->JetIdleEffect->CreateInstance()) {
                e->AttachToObject(this);
                idleJetEffect_.Set(e);
            }
    }

    // 5. Render matrix (GetCurrentMatrix is the interpolated one on a client) and aim.
    Matrix4 render = s_options.renderInterpolation ? GetCurrentMatrix() : GetMatrix();
    Vector3 aim = aimer_.GetAimDirection();
    const int32_t slot = GetInterpolationSlot();
    // In a network game the interpolated aim replaces the aimer's own, so that the aim matches the
    // interpolated matrix. This aim reaches the pose only for players, as PoseWithAnimator chooses
    // another one for the rest.
    if (IsNetworkGame() && s_options.renderInterpolation && slot >= 0) GetInterpolatedVector(slot, &aim);
    if (seat != nullptr && IsNetworkGame()) {
        const uint32_t now = GetNetTickCounter();
        // A seated soldier is drawn only while its last state is 0 to 20 ticks old. At 21 ticks,
        // or with a state newer than the counter, it is left out.
        if (now < lastStateTick_ || now - lastStateTick_ > 20u) return;
        if (GameObject* vehicle = seat->GetEntity()) {
            // The seat is worked out from the same interpolated vehicle matrix a client has for
            // this frame. Using the plain matrix there would let the soldier drift against the
            // moving vehicle.
            Matrix4 vehicleMatrix = vehicle->GetMatrix();
            if (const int32_t vslot = vehicle->GetInterpolationSlot(); vslot >= 0 && IsMultiplayerClient())
                GetInterpolatedMatrix(vslot, &vehicleMatrix);
            seat->ComputeSeatMatrix(vehicleMatrix, &render);
        }
    }

    // 6. Near fade.
    if (lowDetail == 0 && visible && !viewFirstPerson) {
        alpha = NearFade(render, alpha);
        if (alpha < 0.0f) return;
    }

    // 7. Sorting: the depth-sorted pass calls again.
    if (s_options.sortedDrawing && visible && !IsDrawingSortedObjects() &&
        (cloak_ != 0 || (lowDetail == 0 && alpha < 1.0f))) {
        QueueDepthSorted(this);
        ++s_stats.sortedQueues;
        return;
    }

    // 8. Position lead of a skipped AI frame.
    if ((viewFlags_ & 0x40) != 0) render.Row(3) += velocity_ * spareTime_;

    // 9. Brightness.
    float light = 1.0f;
    if (s_options.terrainLighting) light = GetTerrainLight(render.Row(3).x, render.Row(3).z);
    // Lifts dark places and caps bright ones: light 0 gives 0.3, 0.5 gives 0.9, and anything from
    // about 0.58 up gives 1.
    const float b = std::min(1.0f, 1.2f * light + 0.3f);
    float bodyFactor = 1.0f, attachFactor = 1.0f;

    // 10. Model.
    const bool lowModel = lowDetail != 0 || (s_options.lowDetailSoldiers && !IsNetworkGame());
    GameModel* model = lowModel ? lowDetailModel_ : GetGeometry();
    if (model == nullptr) return;
    // Without a renderer model the body draws nothing; its cloth, attached
    // model, weapons and shadow still do.
    RedModel* drawn = model->firstModel;

    // 11. Invisibility.
    if (const uint32_t v = cloak_; v != 0) {
        uint32_t transparency = 255;
        attachFactor = 0.0f;
        if (v > 216 && player >= 0 && player == viewPlayer) bodyFactor = 39.0f / 127.0f;
        else if (v >= 128) bodyFactor = static_cast<float>(255 - v) / 127.0f;
        else {
            transparency = 2 * v;
            attachFactor = static_cast<float>(255 - 2 * v) / 255.0f;
        }
        if (RedShadingPose* p = drawn != nullptr ? GetShadingPose() : nullptr) {
            if (p->GetModel() != drawn) p->SetModel(drawn);
            if (RedShadingState* s = p->GetState(kTransparencyState)) {
                if (uint32_t* c = s->FindParameter(kTransparencyColour)) *c = (transparency << 24) | 0xFFFFFFu;
                if (uint32_t* on = s->FindParameter(kTransparencySwitch)) *on = 1u;
            }
        }
    }
    const uint32_t bodyColour = Grey(b, bodyFactor * alpha);
    const uint32_t attachColour = Grey(b, attachFactor * alpha);
    lastBodyColour_ = bodyColour;

    // 12. Reflection.
    Matrix4 reflection;
    bool reflected = false;
    if (lowDetail == 0 && (flags & kNoReflection) == 0)
        reflected = FindReflectionMatrix(GetBoundingSphere().center, 0.0f, &reflection, false);
    const Matrix4 reflectedRender = reflected ? render * reflection : render;
    // The reflected copy does not ask for a stencil shadow.
    const uint32_t reflectedFlags = (flags & ~kStencilShadow) | kReflectionSet;

    // 13. Hand weapon; 14. lighting.
    Weapon* hand = GetHandWeapon();
    SelectLights(&flags);
    flags |= kLightsSet;

    // 15-16. Action slot and the pose.
    BoneMatrixTable bones;
    if (hand != nullptr) {
        const int32_t fire = hand->GetWeaponState();
        if (!hand->IsMelee()) {
            // Weapon states 1 to 3 become actions 0 to 2 for the current posture. In other states
            // the slot keeps its last value.
            if (fire >= 1 && fire <= 3) {
                actionSlot_ = PostureActionSlot(GetPosture(), fire - 1);
                actionSlotTime_ = 1.0f;
            }
        } else {
            actionSlot_ = hand->GetComboSlot();
            actionSlotTime_ = 0.0f;
        }
    }
    if (lowDetail != 0) {
        // The animator is dropped only after more than one frame without an update, so a soldier
        // shown in full detail in one view and low detail in another does not lose it between the
        // two. Ownership is cleared only while it is still this soldier's, since the pool may have
        // handed the animator to someone else.
        if (animator_ != nullptr && animator_->FramesSinceUpdate() > 1) {
            if (animator_->GetOwner() == this) animator_->SetOwner(nullptr);
            animator_ = nullptr;
        }
        lowResAnimator_ = ::GetLowResAnimator(this);
        if (lowResAnimator_ == nullptr) return;
        Matrix4 turn;
        // The root transform is applied first and the soldier's own matrix after it. Everything
        // drawn from render below includes this turn.
        if (lowResAnimator_->GetRootTransform(this, &turn)) render = turn * render;
        bones.AddBones(lowResAnimator_->GetPose());
        ++s_stats.lowDetailPoses;
    } else {
        if (lowResAnimator_ != nullptr && lowResAnimator_->FramesSinceUse() > 1) lowResAnimator_ = nullptr;
        // A false result does not end the draw. The bone table may then lack bones, which is why
        // the lookups below test for null.
        if (PoseWithAnimator(bones, render, hand, aim)) ++s_stats.fullDetailPoses;
    }
    if (drawn != nullptr) drawn->CollectBoneMatrices(bones);
    // Gives a thrown or tumbling soldier a frame with the world's up at the same position. Its
    // heading comes from the third row of the upper body bone, carried into the world.
    if (state_ == SoldierState::Thrown || state_ == SoldierState::Tumble) {
        if (const Matrix4* root = bones.Find(kUpperBodyBone)) {
            const Matrix4 m = *root * render;
            render = MakeFrameFromUp(Vector3(0.0f, 1.0f, 0.0f), render.Row(3), m.Row(2));
        }
    }
    if (skarrowData_ != nullptr) skarrowData_->SetPose(bones);

    // 17. Bone chains.
    if (tentacles_ != nullptr && cls->AttachedModel == nullptr)
        tentacles_->Update(&bones, render, velocity_, &bones, (flags & kNoReflection) != 0 ? 0.0f : -1.0f);

    // 18. The creature's feet, or the human's seat aim, effects on bones, feet and water.
    Matrix4 upperBody;
    if (skarrowData_ != nullptr) {
        if (lowDetail == 0) UpdateCreatureFeet(bones, render);
    } else {
        // A seat implies a character, so the pointer needs no test of its own here.
        if (seat != nullptr && character->GetRemoteControlled() == nullptr && IsAlive())
            if (const Matrix4* bone = bones.Find(kUpperBodyBone)) {
                Vector3 d;
                TransformDirection(&d, seat->GetAimDirection(), InvertRigidMatrix(render));
                const Vector3 n = bone->Row(2);
                const float dn = Dot(d, n);
                // Keeps the torso within about 66 degrees of where the animation points it, the
                // angle whose cosine is 0.4. A wider aim is rebuilt as 0.4 along the bone plus
                // sqrt(0.84) sideways, which has length 1 because 0.16 + 0.84 = 1. An aim straight
                // backwards has no sideways part to scale, so it is left as it is.
                if (dn > -1.0f && dn < 0.4f) {
                    Vector3 side = d - n * dn;
                    if (const float len = Length(side); len > 1e-6f) d = n * 0.4f + side * (std::sqrt(0.84f) / len);
                }
                MakeFrameFromForward(&upperBody, d, bone->Row(1), bone->Row(3));
                bones.SetBone(kUpperBodyBone, upperBody);
            }
        PlaceAtBone(idleJetEffect_, bones, kJetBone);
        // Unlike the idle effect, the jet effect stays at the fixed offset and does not follow the
        // animated bone.
        if (OvEffectObject* e = jetEffect_.Get()) {
            const Matrix4 offset = JetOffset();
            e->SetLocalMatrix(&offset);
        }
        for (int i = 0; i < kBurnEffects; ++i) PlaceAtBone(burnEffects_[i], bones, burnEffectBones_[i]);
        if (lowDetail == 0) {
            UpdateAnimatedFeet(bones, render);
            UpdateFootWater(bones, render);
        }
    }

    // 19. Attached model.
    const bool jetting = state_ == SoldierState::JetJump || state_ == SoldierState::JetHover;
    if (cls->AttachedModel != nullptr && !jetting) {
        // The stencil bit is set here from the shadow permission alone. Step 21 decides it
        // separately for the body, which must also have a shadow volume of its own.
        const uint32_t f = shadows ? flags | kStencilShadow : flags & ~kStencilShadow;
        cls->AttachedModel->RenderAtBone(nullptr, 0, bones, render, attachColour, f);
        if (reflected) cls->AttachedModel->RenderAtBone(nullptr, 0, bones, reflectedRender, attachColour, reflectedFlags);
    }

    // 20. Melee trail.
    if (cls->ComboTrailEffect != 0 && state_ == SoldierState::Combo) {
        if (meleeTrailEffect_.Get() == nullptr)
            if (OvEffectClass* ec = OvEffectClass::Find(cls->ComboTrailEffect))
                meleeTrailEffect_.Set(ec->CreateInstance());
        if (OvEffectObject* e = meleeTrailEffect_.Get()) {
            const Matrix4* bone = bones.Find(kHandBone);
            if (bone == nullptr) bone = bones.Find(kUpperBodyBone);
            if (bone != nullptr) e->SetMatrix(*bone * render);
        }
    } else if (OvEffectObject* e = meleeTrailEffect_.Get()) {
        e->Remove();
        meleeTrailEffect_.Set(nullptr);
    }

    // 21. Stencil shadow.
    bool blob = shadows;
    if (shadows && drawn != nullptr && drawn->HasStencilShadow() && AreStencilShadowsEnabled()) {
        SetCasterShadowVolume(this, 0.0f);
        flags |= kStencilShadow;
        blob = false;
    } else {
        flags &= ~kStencilShadow;
    }

    // 22. Skins.
    RedShadingPose* pose = cloak_ != 0 ? shadingPose_ : nullptr;
    if (cls->SkinTextureA != 0 && drawn != nullptr)
        if (RedShadingPose* p = GetShadingPose(); p != nullptr && ApplySoldierSkins(*p, drawn, *cls)) pose = p;

    // 23. Body.
    model->Render(0, 1.0f, &render, &bones, bodyColour, flags | kSoldierBodyFlag, pose);
    ++s_stats.bodies;
    if (reflected) {
        model->Render(0, 1.0f, &reflectedRender, &bones, bodyColour, reflectedFlags | kSoldierBodyFlag, pose);
        ++s_stats.bodies;
    }

    // 24. Cloth.
    const int32_t clothMode = player >= 0 && state_ == SoldierState::Prone ? 5 : 1;
    // Bounded both by the names in the model and by the size of cloths_. The kind is tested before
    // the cast because the slots may hold other objects.
    for (uint32_t i = 0; i < model->nameCount && i < static_cast<uint32_t>(kMaxCloths); ++i)
        if (cloths_[i] != nullptr && cloths_[i]->IsKindOf(EntityCloth::kTypeId) &&
            static_cast<EntityCloth*>(cloths_[i])->UpdateAttached(render, &bones, attachColour, flags, clothMode))
            ++s_stats.clothSteps;

    // 25. Weapons.
    const int32_t current = GetCurrentWeaponSlot();
    Weapon* w = current >= 0 ? weapons_[current] : nullptr;
    const auto drawWeapon = [&](Weapon* weapon, bool second) {
        weapon->UpdateModel(render, &bones, visible, flags | 1u, second);
        if (reflected) weapon->UpdateModel(reflectedRender, &bones, visible, reflectedFlags | 1u, second);
    };
    // At low detail only a melee weapon is drawn, and without its reflection. At full detail a
    // seated soldier shows no weapon unless it has a tether.
    if (lowDetail != 0) {
        if (w != nullptr && w->IsMelee()) w->UpdateModel(render, &bones, visible, flags | 1u, false);
    } else if (w != nullptr && !(state_ == SoldierState::Seated && tether_ == nullptr)) {
        // A weapon that uses the other hand is drawn together with the weapon of the other
        // channel: with channel 0 active, that is the one in channel 1. The index is checked
        // because a channel may be empty.
        if (w->GetClass() != nullptr && w->GetClass()->UsesOtherHand()) {
            const int32_t other = channelWeapon_[GetActiveChannel() == 0 ? 1 : 0];
            if (other >= 0 && other < kMaxWeapons && weapons_[other] != nullptr)
                drawWeapon(weapons_[other], weapons_[other]->IsMelee());
            drawWeapon(w, false);
        } else {
            drawWeapon(w, w->IsMelee());
        }
    }

    // 26. Blob shadow.
    if (blob && (flags & (kNoBlobShadow | kNoReflection)) == 0 && attachFactor > 0.0f)
        if (const Matrix4* bone = bones.Find(kUpperBodyBone)) DrawBlobShadow(bone->Row(3).y, attachFactor, render);

    // 27. Debug polygon count.
    if (s_polyCount != 0 && drawn != nullptr)
        if (const RedCamera* camera = GetCurrentCamera()) {
            ModelFigures figures;
            for (uint32_t i = 0; i < drawn->GetSegmentCount(); ++i) figures.segments++;
            figures.vertices = static_cast<int32_t>(drawn->GetDrawCost());
            DrawModelFigures(figures, render.Row(3), *camera);
        }

    // 28. Carried flag.
    if (character != nullptr && GetCarriedFlag() != nullptr)
        for (int i = 0; i < FlagItem::GetCount(); ++i)
            if (FlagItem* flag = FlagItem::Get(i); flag != nullptr && flag->GetCarrier() == character)
                if (const Matrix4* bone = bones.Find(flag->GetAttachmentBone())) flag->Render(*bone * render, alpha, flags);
}

// Here h is the height of the upper body bone above the soldier's origin. The shadow weakens as
// the body nears the ground: nothing up to 0.3, (0.55 - 0.3) * 2 = 0.5 at 0.55, and full strength
// from 0.8.
void EntitySoldier::DrawBlobShadow(float h, float attachFactor, const Matrix4& render) {
    if (h <= 0.3f) return;
    float s = h >= 0.8f ? 1.0f : (h - 0.3f) * 2.0f;
    const RedDirectionalLight* sun = GetShadowLight();
    const Vector3 dir = sun != nullptr ? sun->direction_ : Vector3(0.0f, -1.0f, 0.0f);
    // Mostly straight up, tilted a little against the light. Light falling straight down gives (0,
    // 1, 0); level light along x gives (-0.2, 0.8, 0).
    const Vector3 plane(-0.2f * dir.x, 0.8f - 0.2f * dir.y, -0.2f * dir.z);
    const float size = 2.0f * soldierClass_->SkeletonScale;
    const Vector3 at = render.Row(3);
    // On the ground the shadow lies at the soldier's origin and no ray is needed. Light shining
    // upwards gives none.
    if ((moveFlags_ & kMoveOnGround) != 0) {
        s *= attachFactor * (1.0f - GetShadowIntensity());
        if (s > 0.0f && !(dir.y > 0.0f)) {
            AddDropShadow(kBlobShadowTexture, at, plane, dir, h, 2.0f * size + h, size, s);
            ++s_stats.blobShadows;
        }
        return;
    }
    GameObject* const ignore[1] = {this};
    const Vector3 from = at + Vector3(0.0f, 0.5f, 0.0f);
    // In the air the ground is sought up to 4 below a point raised by 0.5, ignoring the soldier
    // itself. A hit at f = 0.5 lies 1.5 below the origin and halves the strength; with no hit
    // there is no shadow.
    const float f = CollisionRayCast(from, Vector3(0.0f, -1.0f, 0.0f), 4.0f, nullptr, nullptr, ignore, 1,
                                     kCollisionMask, false);
    if (!(f < 1.0f)) return;
    const float strength = (1.0f - f) * s * attachFactor * (1.0f - GetShadowIntensity());
    AddDropShadow(kBlobShadowTexture, from - Vector3(0.0f, 4.0f * f, 0.0f), plane, dir, h, 2.0f * size + h,
                  size, strength);
    ++s_stats.blobShadows;
}

// Keeps three things per foot between calls: the in-water bit in moveFlags_, the wake effect and
// the last position. It needs the final bones and render matrix, as it tests the world position of
// each foot.
void EntitySoldier::UpdateFootWater(const BoneMatrixTable& bones, const Matrix4& render) {
    const EntitySoldierClass& cls = *soldierClass_;
    const float dt = GetFrameStep();
    const uint32_t footBones[2] = {kLeftFootBone, kRightFootBone};
    const uint8_t inWater[2] = {kMoveLeftInWater, kMoveRightInWater};
    OvEffectClass* wake = cls.FootWakeEffect != 0 ? OvEffectClass::Find(cls.FootWakeEffect) : nullptr;
    for (int foot = 0; foot < 2; ++foot) {
        const Matrix4* bone = bones.Find(footBones[foot]);
        if (bone == nullptr) continue;
        const Vector3 p = Carry(bone->Row(3), render);
        float surface = 0.0f;
        const bool under = GetWaterHeightAt(p, &surface) && p.y < surface;
        // The bit makes entering the water a single event. It is set even when the soldier stands
        // still, so a foot that entered without a splash gets none until it has left the water and
        // come back.
        if (under && (moveFlags_ & inWater[foot]) == 0) {
            moveFlags_ |= inWater[foot];
            if (Length(velocity_) > 0.0f) WaterEffect::MakeSplash(cls.FootEntrySplashEffect, p);
        } else if (!under) {
            moveFlags_ &= static_cast<uint8_t>(~inWater[foot]);
        }
        KtlHandleRef<OvEffectObject>& effect = wakeEffects_[foot];
        // The foot's speed since its last recorded position: 0.2 moved in 1/30 second is 6, which
        // passes the limit of 5. Testing dt first avoids a division by zero.
        const bool moving = dt > 0.0f && Length(p - wakePosition_[foot]) / dt >= kWakeSpeed;
        if (wake != nullptr && dt > 0.0f && under && moving) {
            if (effect.Get() == nullptr) effect.Set(wake->CreateInstance());
            if (OvEffectObject* e = effect.Get()) e->SetPosition(Vector3(p.x, surface, p.z));
        } else if (wake == nullptr || dt > 0.0f) {
            if (OvEffectObject* e = effect.Get()) e->Remove();
            effect.Set(nullptr);
        }
        // Recorded for dry feet too, so that the speed is right on the first step into water.
        wakePosition_[foot] = p;
    }
}

// The pose of the soldier's animator (one acquired from the pool when it has none of its own); false without the
// tables or a skeleton.
bool EntitySoldier::PoseWithAnimator(BoneMatrixTable& bones, const Matrix4& render, Weapon* hand, const Vector3& aim) {
    EntitySoldierClass* cls = soldierClass_;
    if (!SoldierAnimationTablesBuilt() || cls->Skeleton == nullptr) return false;
    // An animator from the pool can be taken over by another soldier, so a pointer that is not
    // null proves nothing until its owner has been checked.
    if (animator_ == nullptr || animator_->GetOwner() != this) {
        SoldierAnimator* a = AcquireSoldierAnimator();
        if (a == nullptr) return false;
        uint32_t upper = cls->UpperBodyMask, lower = cls->LowerBodyMask;
        // Masks set in the class win. They are computed from the skeleton only when both are zero.
        if (upper == 0 && lower == 0) ComputeSoldierBodyMasks(cls->Skeleton, &upper, &lower);
        a->Init(nullptr, this, cls->Skeleton, upper, lower, cls->SkeletonScale);
        animator_ = a;
    }
    const bool staggered = state_ == SoldierState::Stand && (controlFlags_ & kControlStaggerStand) != 0;
    animator_->SetState(staggered ? SoldierAnimator::kStaggeredStand : static_cast<int32_t>(state_), render,
                        comboAnimation_);
    // A weapon without a bank of its own poses with the soldier's (the default one).
    const int32_t handBank = hand != nullptr ? hand->GetAnimationBank() : -1;
    animator_->SetWeaponBank(handBank != -1 ? handBank : GetAnimationBank());
    if (hand != nullptr) {
        animator_->SetAlert(animationHold_ > 0.0f);
        const int32_t fire = hand->GetWeaponState();
        if (hand->IsMelee()) {
            // The melee weapon's state animation; a staggering blow's combo index when one runs.
            animator_->SetCombo(comboIndex_ >= 0 ? comboIndex_ : 0, false, hand->GetComboSlot(), -1, true);
        } else if (fire >= 1 && fire <= 4) {
            const float reload = hand->GetClass() != nullptr ? hand->GetClass()->reloadTime : 0.0f;
            animator_->SetWeaponAction(reload, fire, animationHold_ > 0.0f, GetActiveChannel() == 1);
        }
    }
    Vector3 look = aim;
    // Soldiers without a player aim by the Controllable base, named explicitly so that no override
    // is called. A player steering something by remote control looks where that object aims, which
    // replaces the aim passed in.
    if (GetPlayerIndex() < 0) look = Controllable::GetAimDirection();
    else if (Character* c = GetCharacter(); c != nullptr && c->GetRemoteControlled() != nullptr &&
                                            c->GetRemoteControlled() != this)
        look = c->GetRemoteControlled()->GetAimDirection();
    animator_->SetAimDirection(look);
    // The seat pose is used once: its values go to the animator and are then set to -1, so the
    // next draw has none unless they are filled again. Whether one was pending must be noted
    // before that reset.
    const bool pending = pendingAnimation_[0] >= 0.0f;
    animator_->SetSeatPose(pendingAnimation_[0], pendingAnimation_[1], pendingAnimation_[2]);
    for (float& p : pendingAnimation_) p = -1.0f;
    AnimSkeleton* skeleton = cls->Skeleton;
    const int joint = skeleton->FindJoint(kScaledJoint);
    const bool rescale =
        pending && joint >= 0 && skeleton != GetDefaultSoldierSkeleton() && cls->SkeletonScale != 1.0f;
    // The skeleton belongs to the class, so every soldier of the class shares it. The joint's
    // scale is changed only around Update and must be put back before returning, or the others
    // would be posed with it.
    if (rescale) skeleton->SetJointScale(joint, 1.0f);
    animator_->Update(&bones);
    if (rescale) skeleton->SetJointScale(joint, cls->SkeletonScale);
    return true;
}
