// The soldier's eye point, aim direction, aim ray and aimer points, and the zoom of a player's weapon.
#include <bit>
#include <cmath>

#include "Source/ai/AimSolution.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierVectorsLocal.h"
#include "Source/weapons/Weapon.h"
#include "base/SinCosTable.h"
#include "base/VectorMath.h"

namespace {


// Rows stand, crouch, prone: eye offset (right, up, forward) and muzzle offset (a, b, c).
constexpr float kEyeOffsets[3][3] = {{0.06f, 1.7f, 0.0f}, {-0.1f, 1.2f, 0.0f}, {0.06f, 0.6f, 0.4f}};
// a runs along the right axis, b along the cross product of right and aim, c along the aim. For a
// level aim down z that product points down, so a negative b raises the muzzle: standing in an
// identity matrix, the eye (0.06, 1.7, 0) gives a muzzle at (-0.06, 1.8, 0.25).
constexpr float kMuzzleOffsets[3][3] = {{-0.12f, -0.1f, 0.25f}, {-0.12f, -0.05f, 0.25f}, {-0.12f, -0.2f, 0.15f}};

constexpr uint32_t kAimRayMask = 0x9A;   // terrain, statics, vehicles, units
constexpr float kTraceLength = 60.0f;
constexpr float kFarRay = 200.0f;

// The network game's players trace their aim on their own turn, one in U ticks.
bool IsTraceTurn(int32_t playerIndex) {
    if (!IsNetworkGame()) return true;
    const int32_t players = std::popcount(GetHostConnectedMask());
    // A quarter of the player count, rounded up and at least 1: nine players give 3, and player 4
    // then traces on ticks whose remainder by 3 is 1. Up to four players trace on every tick.
    int32_t u = (players + 3) / 4;
    if (u < 1) u = 1;
    return static_cast<int32_t>(GetLocalNetTick() % static_cast<uint32_t>(u)) == playerIndex % u;
}

}  // namespace

// Works out eye, aim and muzzle, then takes one of three paths: zoomed sight, traced view or plain
// ray. Each path ends by filling the start and end of aimRecord_, the aimer's points, SetAim and
// eyePoint_, so a new path has to write them all. A dead soldier keeps its last values.
void EntitySoldier::UpdateAimRay(float dt) {
    if (!IsAlive()) return;
    const Matrix4& world = GetMatrix();
    const Vector3 right = world.Row(0);
    // A seat with the seat-aim mark aims for its rider (the soldier's own
    // class would only hand back last frame's aim).
    const Character* character = GetCharacter();
    const Controllable* current = character != nullptr ? character->GetControllable() : nullptr;
    const ControllableClass* currentClass = current != nullptr ? current->GetControllableClass() : nullptr;
    Vector3 aim;
    if (current != nullptr && current != this && currentClass != nullptr && currentClass->HasSeatAimMark()) {
        aim = current->GetAimDirection();
    } else {
        float s = 0.0f, c = 1.0f;
        FastSinCos(aimPitch_ + viewKickOffset_, &s, &c);
        TransformDirection(&aim, Vector3(0.0f, s, c), world);
    }
    const int32_t posture = GetPosture() <= 2 ? GetPosture() : 0;
    const float* eyeOffset = kEyeOffsets[posture];
    const float a = kMuzzleOffsets[posture][0], b = kMuzzleOffsets[posture][1], cc = kMuzzleOffsets[posture][2];
    Vector3 eye = Transform(Vector3(eyeOffset[0], eyeOffset[1], eyeOffset[2]), world);
    const Vector3 base = eye + aim * cc;
    Vector3 across;
    D3DXVec3Cross(&across, &right, &aim);
    const Vector3 muzzle = base + right * a + across * b;
    Weapon* weapon = GetCurrentWeapon();
    const int32_t player = GetPlayerIndex();
    PlayerView* view = player >= 0 ? GetPlayerView(player) : nullptr;
    const bool viewTarget = view != nullptr && view->GetTarget() == static_cast<Trackable*>(this);
    if (viewTarget) {
        const bool firstPerson = view->IsFirstPerson();
        if (IsZoomed() && ((weapon != nullptr && weapon->ZoomsInFirstPerson()) || firstPerson)) {
            aimer_.SetAimPoints(base, aim);
            // The zoomed ray leaves from base, without the muzzle's a and b offsets. The eye moves
            // to base as well, except when prone, where it only shifts sideways by a.
            eye = posture == 2 ? eye + right * a : base;
            aimRecord_.start = base;
            aimRecord_.end = base + aim * kFarRay;
            SetAim(eye, aim);
            eyePoint_ = eye;
            return;
        }
        const bool turn = IsTraceTurn(player);
        const int32_t stance = Stance();
        // Settings lie in pairs per stance, plain then zoomed: stance 1 zoomed reads entry 3.
        const CameraSettings& setting = soldierClass_->PostureAim[2 * stance + (IsZoomed() ? 1 : 0)];
        Vector3 start;
        if (firstPerson) {
            start = muzzle;
        } else {
            eye = Transform(setting.eyeOffset, world);
            setting.ComputeChaseAimOrigin(&start, world, aim, setting.GetTilt());
        }
        const float reach = setting.eyeOffset.z + 2.0f;
        const Vector3 from = start + aim * reach;
        float h;
        if (turn) {
            if (IsMultiplayerClient() && GetLocalPlayerIndex() < 0) {
                h = 20.0f;
            } else {
                GameObject* self = this;
                // The soldier is on the ignore list so that the ray cannot stop on its own body. A
                // fraction of 0.25 means 15 units, counted from the point ahead of start, which is
                // why the end is also built from there.
                const float fraction = CollisionRayCast(from, aim, kTraceLength, nullptr, nullptr, &self, 1,
                                                        kAimRayMask, false);
                h = fraction * kTraceLength;
            }
            aimRecord_.traceDistance = h;
        } else {
            // Between turns the last distance is reused with the fresh start and aim, so the end
            // point still follows the view.
            h = aimRecord_.traceDistance;
        }
        aimRecord_.start = start;
        aimRecord_.end = from + aim * h;
        // The aimer points from the offset muzzle to the traced end, so that its line meets the
        // line of sight there, while SetAim keeps the view's own direction.
        aimer_.SetAimPoints(muzzle, Normalized(aimRecord_.end - muzzle));
        SetAim(eye, aim);
        eyePoint_ = eye;
        return;
    }
    // A bot of a class without the hero flag aims where the AI's solution says.
    const bool aiAims = player < 0 && !IsHeroClass(static_cast<const EntityClass*>(soldierClass_));
    // A player's soldier that is not its view's target also gets here and keeps its plain aim.
    // Where the solution is used, it replaces the aim passed to SetAim too.
    const Vector3 ray = aiAims ? ComputeAimSolution(this, dt, &aimer_, aim) : aim;
    aimRecord_.start = muzzle;
    aimRecord_.end = muzzle + ray * kFarRay;
    aimer_.SetAimPoints(muzzle, ray);
    SetAim(eye, ray);
    eyePoint_ = eye;
}

void EntitySoldier::UpdateZoom(float dt) {
    if (GetPlayerIndex() < 0) return;
    Weapon* w = GetCurrentWeapon();
    if (w != nullptr && !w->IsMelee() && w->GetZoomFactor() > 1.0f &&
        (GetActiveChannel() == 1 || w->GetWeaponState() != Weapon::kStateBusy)) {
        const uint32_t zoom = GetInput(kInputSlot5);
        // A press flips the step between 0 and 1 as the weapon answers, while a weapon with a zoom
        // rate is also fed the held button on each update.
        if (ButtonPressed(zoom)) SetZoomStep(w->ToggleZoom(aimRecord_.zoomStep != 0) ? 1 : 0);
        if (w->GetZoomRate() != 0.0f) w->UpdateZoom(ButtonDown(zoom) ? 1.0f : 0.0f, dt);
        return;
    }
    // Reached with no weapon, a melee or unzoomable one, or one that is busy outside channel 1;
    // the zoom ends at once.
    SetZoomStep(0);
}
