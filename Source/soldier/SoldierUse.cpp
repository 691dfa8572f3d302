// The soldier's use button: boarding the vehicle or turret in front of it, taking a unit over through a remote
// terminal, the class change at a friendly command post it faces, and the tool tips about these.
#include "Source/soldier/EntitySoldier.h"

#include <cfloat>
#include <cmath>

#include "Source/ai/TeamUnitServices.h"
#include "Source/collision/CollisionBody.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/posts/EntityRemoteTerminal.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/Weapon.h"

namespace {

constexpr float kUseReachMargin = 0.5f;
constexpr int kMaxUseCandidates = 16;
constexpr uint32_t kUseMask = 26;
constexpr float kFacingCosine = 0.15f;
constexpr float kInteractiveRadius = 30.0f;
constexpr int kMaxInteractive = 64;
constexpr uint32_t kInteractiveMask = 16;
// The melee tips are four in a row from kTipMelee, 18 to 21; UpdateUse counts through them.
enum Tip : int32_t { kTipJet = 1, kTipA = 2, kTipB = 3, kTipC = 4, kTipBoard = 10, kTipBoardOther = 11, kTipMelee = 18 };

// The soldier's box (centre +- reach on each world axis), moved into the frame of each collision body of the
// object, meets that body's box (a primitive's own bounds; a mesh body's the object's bound radius).
bool BoxesMeet(const Vector3& centre, float reach, GameObject* object) {
    const CollisionModel* model = object->GetModel();
    if (model == nullptr) return false;
    for (int b = 0; b < model->GetBodyCount(); ++b) {
        const CollisionBody* body = model->GetBody(b);
        if (body == nullptr) continue;
        Matrix4 world, inverse;
        body->GetWorldMatrix(world, object->GetMatrix(), nullptr);
        // A body whose matrix cannot be inverted has no frame to test in and is passed over.
        if (D3DXMatrixInverse(&inverse, nullptr, &world) == nullptr) continue;
        float box[6];
        if (const CollisionPrimitive* p = body->GetPrimitive()) {
            // Bounds taken under the identity matrix stay in the body's own frame, the one the
            // soldier's corners are moved into below.
            p->ComputeWorldBounds(box, Matrix4::Identity());
        } else {
            const float r = object->GetBoundRadius();
            for (int i = 0; i < 3; ++i) box[i] = -r, box[i + 3] = r;
        }
        Vector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        // The three low bits of the corner number choose the sign on x, y and z: corner 5 (binary
        // 101) is +x, -y, +z.
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 q = Transform(Vector3(centre.x + ((corner & 1) ? reach : -reach),
                                                centre.y + ((corner & 2) ? reach : -reach),
                                                centre.z + ((corner & 4) ? reach : -reach)),
                                        inverse);
            // The moved corners are enclosed in a box along the body's axes. For a turned body
            // this is larger than the soldier's own box, so the test can report a meeting slightly
            // early but does not miss one.
            lo = Vector3(std::fmin(lo.x, q.x), std::fmin(lo.y, q.y), std::fmin(lo.z, q.z));
            hi = Vector3(std::fmax(hi.x, q.x), std::fmax(hi.y, q.y), std::fmax(hi.z, q.z));
        }
        // The boxes are apart if a gap exists on at least one axis; boxes that just touch count as
        // meeting.
        if (!(hi.x < box[0] || lo.x > box[3] || hi.y < box[1] || lo.y > box[4] || hi.z < box[2] || lo.z > box[5]))
            return true;
    }
    return false;
}

// Facing a point: the aim direction's cosine to it above 0.15 (a point within 0.0001 m counts as none).
bool Faces(const Vector3& from, const Vector3& aim, const Vector3& point) {
    const Vector3 d = point - from;
    const float length = std::sqrt(Dot(d, d));
    // Dividing by the length leaves the cosine only if aim has unit length. A cosine of 0.15 is
    // about 81 degrees, so nearly everything in the half space ahead passes.
    return length > 0.0001f && Dot(aim, d) / length > kFacingCosine;
}

}  // namespace

// Gathers nearby objects, keeps those whose collision boxes the soldier's box meets and that it
// may board or control, and picks the one with the best aim score. With onlyFind nothing is
// boarded; otherwise the result is null when boarding the best one fails, and no second choice is
// tried.
GameObject* EntitySoldier::FindUsableVehicle(bool onlyFind, bool* seatTip) {
    const float radius = GetBoundRadius();
    const Vector3 centre = GetBoundCenter();
    GameObject* found[kMaxUseCandidates];
    const int n = CollisionGatherInRadius(centre, found, radius + kUseReachMargin, kMaxUseCandidates, this, kUseMask);
    GameObject* best = nullptr;
    float bestScore = FLT_MAX;
    for (int i = 0; i < n; ++i) {
        GameObject* object = found[i];
        if (object == nullptr || object == this || !BoxesMeet(centre, radius + kUseReachMargin, object)) continue;
        GameObject* candidate = nullptr;
        if (object->IsKindOf(EntityRemoteTerminal::kTypeId)) {
            auto* terminal = static_cast<EntityRemoteTerminal*>(object);
            // A terminal that can itself be boarded comes first; only otherwise is its remote unit
            // considered, and the unit then replaces the terminal as candidate, so scoring and
            // boarding apply to the unit.
            if (CanBoardVehicle(object)) candidate = object;
            else if (GameObject* unit = terminal->GetRemoteUnit(); unit != nullptr && CanRemoteControl(unit))
                candidate = unit;
        } else if (CanBoardVehicle(object)) {
            candidate = object;
        }
        if (candidate == nullptr) continue;
        const float score = AimScore(GetAimOrigin(), GetAimDirection(), candidate->GetBoundRadius(),
                                     candidate->GetBoundCenter(), 1.0f, 5.0f);
        // A negative score rules the candidate out, the lowest of the others wins, and on a tie
        // the one found first stays.
        if (score >= 0.0f && score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    if (best == nullptr) return nullptr;
    if (seatTip != nullptr) {
        // Written only when something was found, so callers must set a default beforehand.
        const int32_t kind = GetEntityKindIndex(best);
        *seatTip = kind != 7 && kind != 8;
    }
    if (onlyFind) return best;
    return BoardVehicle(best) ? best : nullptr;
}

// Looks in two passes: first through the command posts by their host objects, then through nearby
// objects of the soldier's team. Without a character the answer is false.
bool EntitySoldier::FacesFriendlyPost() const {
    const Character* c = GetCharacter();
    if (c == nullptr) return false;
    const int32_t team = GetTeam();
    const Vector3 centre = GetBoundCenter();
    for (int32_t i = 0; i < CommandPost::kMaxPosts; ++i) {
        CommandPost* post = CommandPost::Get(i);
        GameObject* host = post != nullptr ? post->GetHost() : nullptr;
        // A post without a host has no position to face. Direction is measured from the centre of
        // the soldier's bounds, not from its eye.
        if (host == nullptr || !Faces(centre, GetAimDirection(), host->GetPosition())) continue;
        if (post->IsSpawnPointFor(team)) return true;
    }
    GameObject* near[kMaxInteractive];
    const int n = CollisionGatherInRadius(centre, near, kInteractiveRadius, kMaxInteractive, this, kInteractiveMask);
    for (int i = 0; i < n; ++i) {
        GameObject* o = near[i];
        if (o == nullptr || o->GetTeam() != team) continue;
        const Vector3 d = o->GetPosition() - centre;
        // Squared distances are compared to avoid a square root; each object supplies its own use
        // distance, within the 30 gathered around the soldier.
        if (Dot(d, d) > GetInteractiveUseDistance(o) * GetInteractiveUseDistance(o)) continue;
        if (Faces(centre, GetAimDirection(), o->GetPosition())) return true;
    }
    return false;
}

// Yields true only when the soldier has boarded something in this call. A network client leaves
// through the first branch, which boards nothing; elsewhere the target is found first, then tips
// and the post flag are updated, and only then does the button act.
bool EntitySoldier::UpdateUse(float) {
    const bool hero = IsHeroClass(static_cast<const EntityClass*>(soldierClass_));
    const bool canUse = soldierClass_->CanUseVehicles();
    const int32_t localView = GetLocalPlayerIndex();
    const bool usePressed = ButtonPressed(GetInput(kInputUse));
    Character* c = GetCharacter();
    if (IsMultiplayerClient()) {
        if (localView < 0 || !usePressed || IsNetReplayObject(this) || hero) return false;
        // Something to board takes precedence over the post, so the spawn display stays shut when
        // the same press would board.
        if (canUse && FindUsableVehicle(true, nullptr) != nullptr) return false;   // the host boards
        viewFlags_ = static_cast<uint8_t>(viewFlags_ & ~0x02);
        if (FacesFriendlyPost()) viewFlags_ |= 0x02;
        if ((viewFlags_ & 0x02) != 0 && c != nullptr) OpenSpawnDisplayAtCommandPost(c);
        return false;
    }
    const bool player = GetPlayerIndex() >= 0;
    bool seatTip = true;
    // Searched before the button is looked at, because the tips and the post flag need the target
    // even when nothing is pressed. A soldier without a player skips this search.
    GameObject* target = player ? FindUsableVehicle(true, &seatTip) : nullptr;
    if (localView >= 0 && !IsNetworkGame()) {
        if (c != nullptr && c->GetPlayerIndex() == 0 && target != nullptr &&
            ToolTipsDisplay::CanShowTip(seatTip ? kTipBoard : kTipBoardOther))
            ToolTipsDisplay::RequestTip(seatTip ? kTipBoard : kTipBoardOther);
        for (int32_t tip : {kTipB, kTipA, kTipC}) ToolTipsDisplay::RequestTip(tip);
        const Weapon* first = weapons_[0];
        // Weapon slot 0 decides between the melee tips and the jet tip. Holding the first or
        // second fire button marks tip 18 or 19 as done.
        if (first != nullptr && first->IsMelee()) {
            for (int32_t tip = kTipMelee; tip < kTipMelee + 4; ++tip) ToolTipsDisplay::RequestTip(tip);
            if (ButtonDown(GetInput(kInputFire0))) ToolTipsDisplay::MarkTipDone(kTipMelee);
            if (ButtonDown(GetInput(kInputFire1))) ToolTipsDisplay::MarkTipDone(kTipMelee + 1);
        } else if (soldierClass_->JetFuelRecharge > 0.0f) {
            ToolTipsDisplay::RequestTip(kTipJet);
        }
    }
    // Bit 0x02 is worked out afresh here and read again below to open the spawn display. It ends
    // up set only for a player who has no target, faces a friendly post and is not a hero.
    viewFlags_ = static_cast<uint8_t>(viewFlags_ & ~0x02);
    if (player && target == nullptr && FacesFriendlyPost()) viewFlags_ |= 0x02;
    if (hero) viewFlags_ = static_cast<uint8_t>(viewFlags_ & ~0x02);
    if (!usePressed) return false;
    if (canUse) {
        GameObject* entered = nullptr;
        // A local player boards the target found above. Without a local view the search runs again
        // and boards in the same call, which also serves soldiers that have no player and so no
        // target yet.
        if (localView >= 0) entered = target != nullptr && BoardVehicle(target) ? target : nullptr;
        else entered = FindUsableVehicle(false, &seatTip);
        if (entered != nullptr && c != nullptr) {
            ToolTipsDisplay::ResetAllTips();
            ToolTipsDisplay::MarkTipDone(seatTip ? kTipBoard : kTipBoardOther);
            return true;
        }
    }
    if (localView < 0) return false;
    // Reached when nothing was boarded; a soldier without a local view has already left, since
    // there is no display to open for it.
    if ((viewFlags_ & 0x02) != 0 && c != nullptr) OpenSpawnDisplayAtCommandPost(c);
    return false;
}
