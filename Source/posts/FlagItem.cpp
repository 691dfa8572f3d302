/*
 * Runs an item that a character takes by touch, carries, and loses again, and that returns to the
 * place where it was created. OnCollision leads to TryPickUp, which links flag and character in
 * both directions; Run then keeps the flag at its carrier until death, a time limit or a landing
 * region ends the carry through Drop or Reset. Both finish in LetGo, which breaks the link and
 * puts the flag back among the items. Flags come from one pool and are listed per world, the
 * host's and the client view's, so the active view decides which list the static calls see.
 */
#include "Source/posts/FlagItem.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "Source/ai/UnitMessage.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/ItemTimerServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetMessageServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageOwner.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/EntityCloth.h"
#include "Source/objects/EntityClothClass.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/Team.h"
#include "Source/posts/EntityLight.h"
#include "Source/posts/ItemNetRoles.h"
#include "Source/posts/ViewerTeam.h"
#include "Source/script/GameEventServices.h"
#include "Source/world/RedRegion.h"
#include "Source/world/TriggerRegionManager.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "base/VectorMath.h"

namespace {

constexpr uint32_t kInstCarrierBone = 0x4B80027Bu;
constexpr uint32_t kInstSoldierBone = 0x826BFFDAu;
constexpr uint32_t kInstLandingModel = 0x0E0C4B60u;
constexpr uint32_t kInstCarriedModel = 0x05CEA8DEu;
constexpr uint32_t kInstRegion = 0x0D83E25Au;
constexpr uint32_t kInstModel = 0x47C86B4Au;
constexpr uint32_t kInstOwnTeamMayTake = 0xDFDB1D8Bu;
constexpr uint32_t kInstBotsMayCarry = 0xF412DC9Cu;
constexpr float kSpawnGraceSeconds = 2.0f;
constexpr int32_t kPointsTaken = 26;
constexpr int kAiMessageCount = 1000;

MemoryPool s_pool("FlagItem", sizeof(FlagItem));
uint32_t s_maximum = 0;   // the capacity the pool had before it first held memory (0: no limit)

// One list per world: 0 the host's, 1 the client view's.
struct FlagList {
    // Entries are packed from index 0 in order of creation, and the slots from count on are null.
    FlagItem* flags[FlagItem::kMaxFlags] = {};
    int count = 0;
};
FlagList s_lists[2];
// Type 2 limits how long a flag may be carried; types 2 and 3 turn on the messages about a flag's
// return.
int32_t s_gameType = 0;

// Follows the view active at the time of the call. A flag being destroyed uses its own
// clientWorld_ instead, as the other view may be active by then.
FlagList& CurrentList() { return s_lists[IsNetClientViewActive() ? 1 : 0]; }

// Closes the gap and keeps the order: taking B out of A, B, C leaves A, C, null and a count of 2.
// A flag that never got a slot changes nothing.
void Unlist(FlagList& list, const FlagItem* flag) {
    for (int i = 0; i < list.count; ++i) {
        if (list.flags[i] != flag) continue;
        for (int j = i + 1; j < list.count; ++j) list.flags[j - 1] = list.flags[j];
        list.flags[--list.count] = nullptr;
        return;
    }
}

// Called when level memory is discarded: drops pointers to flags in the given span or in a level
// heap, and runs no destructors. Only the flags' addresses are used, and the remaining entries
// move down in order.
void ForgetFlagsIn(const void* begin, const void* end) {
    for (FlagList& list : s_lists) {
        int kept = 0;
        for (int i = 0; i < list.count; ++i) {
            FlagItem* flag = list.flags[i];
            if (LiesInSpan(flag, begin, end) || MemHeapIsLevelHeap(MemHeapOf(flag))) continue;
            list.flags[kept++] = flag;
        }
        for (int i = kept; i < list.count; ++i) list.flags[i] = nullptr;
        list.count = kept;
    }
}

bool IsFull() {
    // The limit follows the pool's capacity until the pool first holds memory and is fixed from
    // then on. With a capacity of 8, the ninth flag is refused because 8 are in use.
    if (!s_pool.HoldsMemory()) s_maximum = s_pool.GetCapacity();
    return s_maximum != 0 && s_pool.GetInUse() >= s_maximum;
}

void TellAi(int32_t kind, FlagItem* flag) {
    UnitMessage m;
    UnitMessage::Init(m, kind, flag);
    BroadcastToAIControllers(m, kAiMessageCount);
}

bool FlagMessagesOn() { return s_gameType == 2 || s_gameType == 3; }

GameObject* ObjectOf(Controllable* c) { return c != nullptr ? c->GetEntity() : nullptr; }

// Clamps before the cast, since converting a float outside the target's range is undefined.
// Fractions are cut off: 127.5 gives 127.
uint32_t AlphaByte(float a) { return a <= 0.0f ? 0u : (a >= 255.0f ? 255u : static_cast<uint32_t>(a)); }

}  // namespace

// Returns null for a larger derived type or a full pool; as the operator is noexcept, the new
// expression then skips the constructor and yields null.
void* FlagItem::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(FlagItem) && !IsFull() ? s_pool.Allocate() : nullptr;
}

void FlagItem::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

void FlagItem::SetGameType(int32_t type) { s_gameType = type; }
int32_t FlagItem::GetGameType() { return s_gameType; }
void FlagItem::ResetAll() {}

void FlagItem::ReleaseAll() {
    // Empties the lists without deleting the flags; one destroyed later simply finds no entry to
    // remove.
    for (FlagList& list : s_lists) list = FlagList{};
    s_gameType = 0;
}

void FlagItem::DeleteUnhostedFlags() {
    if (!IsNetworkGame() || IsNetParticipant()) return;
    // Each delete shortens this list through Unlist in the destructor, which is what ends the
    // loop. Taking the last flag first means no entries have to be shifted.
    FlagList& list = CurrentList();
    while (list.count > 0) delete list.flags[list.count - 1];
}

int FlagItem::GetCount() { return CurrentList().count; }

// Out of range gives null. An index holds only until a flag is removed, because later entries move
// down.
FlagItem* FlagItem::Get(int index) {
    const FlagList& list = CurrentList();
    return index >= 0 && index < list.count ? list.flags[index] : nullptr;
}

// Outside a network game the text is shown directly. In one, a side that is not networked does
// nothing, the host's world sends an event, and the client view shows the text itself.
void FlagItem::ShowFlagMessage(uint32_t key) {
    const uint32_t colour = kMessageColour;
    if (!IsNetworkGame()) {
        ShowMessageTextToTeams(key, 0xFFFFFFFFu, &colour);
        return;
    }
    if (!NetIsNetworkedSide()) return;
    if (!IsNetClientViewActive()) SendShowMessageEvent(key, 0xFFFFFFFFu);
    else ShowMessageTextToTeams(key, 0xFFFFFFFFu, &colour);
}

FlagItem::FlagItem(FlagItemClass* cls, const EntityDesc& desc)
    : EntityItem(cls, desc),
      carryTimer_(FLT_MAX),
      soldierBone_(cls->soldierBone),
      carrierBone_(cls->carrierBone),
      sphere_(HashName("main_body"), Matrix4::Identity(), 0, CollisionPrimitive()) {
    // A static local is initialised once, so the first flag adds the hook and later ones do not
    // add it again.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetFlagsIn);
    (void)s_hooked;
    // Rotation and position are kept apart as the home placement: Reset needs both, Drop reuses
    // the rotation alone.
    D3DXQuaternionRotationMatrix(&homeRotation_, &desc.placement);
    homePosition_ = desc.placement.Row(3);
    lifetime_ = FLT_MAX;
    NetRegisterObject(this);
    homeModel_ = GetGeometry();
    carriedModel_ = cls->carriedModel;
    landingModel_ = cls->landingModel;
    BuildCollisionSphere();
    SetDamageFlags(GetDamageFlags() | kFlagAlive);
    // Remembered so that the destructor removes the flag from the list it was put in.
    clientWorld_ = IsNetClientViewActive() ? 1 : 0;
    FlagList& list = s_lists[clientWorld_];
    // A flag beyond kMaxFlags still exists but is not listed, so GetCount and Get do not report
    // it.
    if (list.count < kMaxFlags) list.flags[list.count++] = this;
    if (const GameModel* model = GetGeometry()) bannerCount_ = CreateModelCloths(*model, desc, banners_, kMaxBanners);
}

FlagItem::~FlagItem() {
    DeleteBanners();
    // The character holds a plain pointer to this flag, which would dangle if it were not cleared
    // here.
    ClearCarrierLink();
    NetUnregisterObject(this);
    loopVoice_.Stop();
    Unlist(s_lists[clientWorld_], this);
    if (HasFiniteClassLifetime()) ItemTimerDisplay::StopTimer(this);
    if (IsRegistered()) Unregister();
    // collisionModel_ and sphere_ are members, so the object lets go of the model and the model of
    // its body before they are destroyed.
    SetModel(nullptr);
    collisionModel_.Clear(false);
}

// FLT_MAX stands for a lifetime that never runs out; the item timer is shown only for shorter
// ones.
bool FlagItem::HasFiniteClassLifetime() const { return itemClass_->lifetime < FLT_MAX; }

void FlagItem::BuildCollisionSphere() {
    // The same member sphere is added again on each rebuild, so the old entry has to go first. It
    // is not on the heap and must not be deleted by the model.
    collisionModel_.Clear(false);
    const GeometryBounds bounds = GetGeometryBounds(GetGeometry());
    CollisionPrimitive sphere;
    sphere.SetSphere(bounds.radius);
    Matrix4 local = Matrix4::Identity();
    local.Row(3) = bounds.centre;
    sphere_.SetShape(local, 0, sphere);
    collisionModel_.AddBody(&sphere_);
    SetModel(&collisionModel_);
    PlaceBounds();
    SetBoundRadius(bounds.radius);
    SetGridRadius(bounds.radius);
    UpdateBounds();
    // A collision object in the grid enters it again with its new radius; a resting one stays off the item list.
    if (GetOwningManager() != nullptr) {
        // Has to be read before Unregister, which would lose the answer.
        const bool listed = IsRegistered();
        Unregister();
        RegisterAsItem();
        if (!listed) DetachFromItemList();
    }
}

// Overwrites banners_ and bannerCount_, so DeleteBanners must have run before. The cloths start at
// the flag's present matrix, not at its home.
void FlagItem::MakeBanners() {
    const GameModel* model = GetGeometry();
    if (model == nullptr) return;
    EntityDesc desc;
    desc.placement = GetMatrix();
    bannerCount_ = CreateModelCloths(*model, desc, banners_, kMaxBanners);
}

void FlagItem::DeleteBanners() {
    for (int i = 0; i < bannerCount_; ++i) {
        delete banners_[i];
        banners_[i] = nullptr;
    }
    bannerCount_ = 0;
}

// Banners belong to one model, so they are remade only when it changes. The sphere is rebuilt even
// for the same model, and that may register the flag again.
void FlagItem::SetGeometry(GameModel* geometry) {
    if (geometry != GetGeometry()) {
        DeleteBanners();
        EntityItem::SetGeometry(geometry);
        MakeBanners();
    }
    BuildCollisionSphere();
}

const FlagItemClass* FlagItem::GetFlagClass() const { return static_cast<const FlagItemClass*>(itemClass_); }

void FlagItem::StartAnimation() { Thread::Start(0, 2); }

void FlagItem::SetInstanceProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    switch (nameHash) {
        case kInstCarrierBone: carrierBone_ = HashNameCrc(value); return;
        case kInstSoldierBone: soldierBone_ = HashNameCrc(value); return;
        case kInstLandingModel:
            landingModel_ = FindGameModel(HashName(value));
            BuildCollisionSphere();
            return;
        case kInstCarriedModel:
            // The name stays printable: a client's log names the model the host's carry shows.
            InternName(HashName(value), value);
            carriedModel_ = FindGameModel(HashName(value));
            BuildCollisionSphere();
            return;
        case kInstRegion:
            regionName_ = HashName(value);
            // A region found here changes two paths: Drop uses the class's lifetime instead of
            // kDroppedLifetime, and OnDestroyed sends the flag home at once.
            region_ = FindRegionById(regionName_);
            return;
        case kInstModel:
            GameObject::SetInstanceProperty(nameHash, value);
            // The model set by the base becomes the home model, the one shown again after a drop
            // or reset.
            homeModel_ = GetGeometry();
            BuildCollisionSphere();
            return;
        // Text that is no number reads as 0 and so turns the switch off.
        case kInstOwnTeamMayTake: ownTeamMayTake_ = std::atoi(value) != 0; return;
        case kInstBotsMayCarry: botsMayCarry_ = std::atoi(value) != 0; return;
        default: GameObject::SetInstanceProperty(nameHash, value); return;
    }
}

// Changes the link alone. Model, timers and registration stay as they are, unlike in TryPickUp.
void FlagItem::SetCarrier(Character* carrier) {
    ClearCarrierLink();
    owner_ = carrier;
    if (carrier != nullptr) carrier->SetCarriedFlag(this);
}

void FlagItem::ClearCarrierLink() {
    // The character may hold another flag by now, so its pointer is cleared only if it still names
    // this one. owner_ stays set; LetGo nulls it afterwards.
    if (owner_ != nullptr && owner_->GetCarriedFlag() == this) owner_->SetCarriedFlag(nullptr);
}

// The vehicle comes before the unit, so a flag in a vehicle follows the vehicle. A carrier with
// neither sends the flag home, so after a null result owner_ is null and the flag may have moved.
Controllable* FlagItem::GetCarrierObject() {
    if (owner_ == nullptr) return nullptr;
    if (Controllable* vehicle = owner_->GetVehicle()) return vehicle;
    if (Controllable* unit = owner_->GetUnit()) return unit;
    Reset();
    return nullptr;
}

bool FlagItem::IsInLandingRegion() const {
    for (int slot = 0; slot < TriggerRegionManager::kSlots; ++slot) {
        const RedRegion* region = TriggerRegionManager::GetRegion(slot);
        if (region != nullptr && TriggerRegionManager::GetKind(slot) == TriggerRegionManager::kLanding &&
            region->ContainsPoint(GetPosition()))
            return true;
    }
    return false;
}

// Every refusal comes before the first change, so false leaves flag and character as they were.
// From the assignment of owner_ on, the pickup cannot fail.
bool FlagItem::TryPickUp(GameObject* object) {
    if (object == nullptr || IsPreGameCountdownActive()) return false;
    Controllable* controllable = object->GetControllable();
    if (controllable == nullptr) return false;
    // A negative player index marks a controllable without a player, which needs the flag's own
    // permission.
    if (controllable->GetPlayerIndex() < 0 && botsMayCarry_ == 0) return false;
    Character* character = controllable->GetCharacter();
    if (character == nullptr) return false;
    // Both worlds are searched, so a character carries at most one listed flag whichever view is
    // active.
    for (const FlagList& list : s_lists)
        for (int i = 0; i < list.count; ++i)
            if (list.flags[i]->owner_ == character) return false;
    if (character->GetRemoteControlled() != nullptr) return false;
    // Someone in a vehicle can take a flag only on a level that has trigger regions.
    if (character->GetVehicle() != nullptr && TriggerRegionManager::CountRegions() == 0) return false;
    // A character spawned at 100.0 is refused at 101.5 and accepted from 102.0.
    if (IsNetworkGame() && NetIsNetworkedSide() && GetNetTime() - character->spawnTime < kSpawnGraceSeconds)
        return false;

    owner_ = character;
    // Marks the carried flag as resting, so the last step of Run does not detach it from the item
    // list; LetGo clears this.
    atRest_ = 1;
    character->SetCarriedFlag(this);
    if (CharacterStats* stats = character->GetStats()) stats->AddPoints(kPointsTaken, nullptr);
    // Without a carried model the flag leaves the scene until ShowHomeModel adds it again.
    if (carriedModel_ != nullptr) SetGeometry(carriedModel_);
    else RemoveFromScene();
    if (light_ != nullptr) light_->TurnOff();
    lifetime_ = FLT_MAX;
    // Stays set through drops until Reset, and so lets the flag's own team take it where
    // ownTeamMayTake_ allows that.
    away_ = 1;
    if (HasFiniteClassLifetime()) ItemTimerDisplay::StopTimer(this);
    TellAi(kAiTaken, this);
    if (s_gameType == 2) carryTimer_ = kCarryLimit;
    // Has to follow SetGeometry, whose rebuilt sphere can register the flag again; a carried flag
    // must not be left among the items to be touched.
    Unregister();
    return true;
}

// The model for a flag at home or lying: the landing model inside a landing region, else the home model.
void FlagItem::ShowHomeModel() {
    // Tests the flag's current position, so callers place the flag first. The last branch rebuilds
    // the sphere itself because no SetGeometry call does it.
    if (landingModel_ != nullptr && IsInLandingRegion()) SetGeometry(landingModel_);
    else if (homeModel_ != nullptr) SetGeometry(homeModel_);
    else BuildCollisionSphere();
    AddToScene();
    // Back on the per-frame item list (a resting flag is still in the grid).
    if (IsRegistered() || GetOwningManager() != nullptr) Unregister();
    RegisterAsItem();
}

// Free of its carrier, falling, showing its lying model and its light.
void FlagItem::LetGo(Character* lastCarrier) {
    lastCarrier_ = lastCarrier;
    // Needs owner_ to find the character, so it has to run before owner_ is nulled.
    ClearCarrierLink();
    owner_ = nullptr;
    atRest_ = 0;
    carryTimer_ = FLT_MAX;
    ShowHomeModel();
    if (light_ != nullptr) light_->TurnOn();
}

void FlagItem::Drop() {
    Character* carrier = owner_;
    if (carrier == nullptr) return;
    // Sent while the flag is still linked to its carrier; LetGo breaks the link further down.
    if (NetIsRuleSide()) FireFlagDrop(this, carrier);
    TellAi(kAiDropped, this);
    // A carrier whose unit went mid-frame leaves the flag where it was last.
    GameObject* unit = ObjectOf(carrier->GetUnit());
    if (unit != nullptr && IsFinite(unit->GetPosition())) {
        Matrix4 m;
        D3DXMatrixRotationQuaternion(&m, &homeRotation_);
        // The flag starts one unit above the dropping unit, upright as at home: a unit at height 5
        // leaves it at 6, to fall from there.
        m.Row(3) = unit->GetPosition() + Vector3(0, 1, 0);
        SetMatrix(m);
        velocity_ = Vector3(0, 0, 0);
    }
    LetGo(carrier);
    // With a region and an endless class lifetime the dropped flag does not expire; without a
    // region it gets kDroppedLifetime whatever the class says.
    lifetime_ = region_ != nullptr ? itemClass_->lifetime : kDroppedLifetime;
    if (region_ != nullptr && HasFiniteClassLifetime()) ItemTimerDisplay::StartTimer(this);
}

void FlagItem::Reset() {
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &homeRotation_);
    m.Row(3) = homePosition_;
    // Moved before LetGo, because ShowHomeModel picks the landing or home model from this
    // position.
    SetMatrix(m);
    // Keeps the jump home from looking like movement from the place where the flag last was.
    SetPreviousPosition(homePosition_);
    if (NetIsRuleSide()) FireFlagReset(this);
    TellAi(kAiReset, this);
    velocity_ = Vector3(0, 0, 0);
    LetGo(nullptr);
    // Run resets any flag that is not alive, so without life restored here it would be reset again
    // on every step.
    SetDamageFlags(GetDamageFlags() | kFlagAlive);
    SetHealth(GetMaxHealth(), false);
    lifetime_ = FLT_MAX;
    away_ = 0;
    if (HasFiniteClassLifetime()) ItemTimerDisplay::StopTimer(this);
}

void FlagItem::OnDestroyed() {
    // With a region the flag goes home right away. Otherwise it only loses its life here, and the
    // next Run brings it home and may show the returned message.
    if (region_ != nullptr) {
        Reset();
        return;
    }
    SetDamageFlags(GetDamageFlags() & ~kFlagAlive);
    ClearCarrierLink();
    GameObject::OnDestroyed();
}

// Killing a flag means sending it home, whoever caused it.
void FlagItem::Kill(const DamageOwner*, bool) { Reset(); }

bool FlagItem::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    // Keeps a flag just dropped from being taken again at once. If it began with a class lifetime
    // of 30, it counts as settled below 29.5, or earlier when at rest.
    const bool settled = IsAtRest() || itemClass_->lifetime - lifetime_ > 0.5f;
    auto* toucher = dynamic_cast<GameObject*>(other);
    // TryPickUp stands last because it changes state; the tests before it only look. The flag's
    // own team passes only with ownTeamMayTake_ set and the flag away from home.
    if (IsAlive() && owner_ == nullptr && settled && toucher != nullptr && toucher->IsAlive() &&
        (toucher->GetTeam() != GetTeam() || (ownTeamMayTake_ != 0 && away_ != 0)) && TryPickUp(toucher)) {
        // owner_ is the new carrier here, set by the successful TryPickUp.
        if (NetIsRuleSide()) FireFlagPickUp(this, owner_);
        return true;
    }
    return EntityItem::OnCollision(contact, other, planes);
}

bool FlagItem::Run(float dt) {
    // A flag that lost its life goes home; flags are never deleted by their task.
    if (!IsAlive()) {
        Reset();
        if (FlagMessagesOn()) ShowFlagMessage(kMessageReturned);
        return true;
    }
    if (owner_ != nullptr) {
        Controllable* held = GetCarrierObject();
        // GetCarrierObject has already reset the flag, so the rest of this step is skipped.
        if (held == nullptr) return true;   // sent home
        GameObject* holder = ObjectOf(held);
        if (holder != nullptr && !holder->IsAlive()) {
            Drop();
        } else if (holder != nullptr && IsFinite(holder->GetPosition())) {
            // The carried flag's position is its carrier's (the points code and the AI read it).
            SetPosition(holder->GetPosition());
        }
        // owner_ is tested again because Drop above may have cleared it. The time runs only on the
        // rule side and only in game type 2.
        if (owner_ != nullptr && NetIsRuleSide() && s_gameType == 2) {
            carryTimer_ -= dt;
            if (carryTimer_ < 0.0f) {
                carryTimer_ = FLT_MAX;
                ShowFlagMessage(kMessageCarryOut);
                Reset();
            }
        }
        if (!GetCampaignFlag() && TriggerRegionManager::CountRegions() > 0 && IsInLandingRegion()) {
            Reset();
            if (FlagMessagesOn()) ShowFlagMessage(kMessageReturned);
        }
    }
    const SoundRef& loop = GetFlagClass()->loopSound;
    // Started again whenever the voice is not playing; otherwise it is updated with the flag's
    // place and speed.
    if (!loopVoice_.IsActive()) loopVoice_.Play(loop, &GetPosition(), &velocity_);
    else loopVoice_.Update(loop, &GetPosition(), &velocity_);

    // The base step runs for a carried flag too, but its false result counts only without a
    // carrier, and then means going home instead of being deleted.
    if (!EntityItem::Run(dt) && owner_ == nullptr) {
        Reset();
        if (FlagMessagesOn()) ShowFlagMessage(kMessageReturned);
    }
    // On a level with trigger regions a loose flag outside the landing regions stops at once. It
    // leaves the per-frame list but stays in the grid, so it can still be touched.
    if (atRest_ == 0 && TriggerRegionManager::CountRegions() > 0 && !IsInLandingRegion()) {
        atRest_ = 1;
        DetachFromItemList();
    }
    UpdateBounds();
    return true;
}

void FlagItem::Render(const Matrix4& matrix, float alpha, uint32_t flags) {
    SetMatrix(matrix);
    Render(0, alpha, flags);
}

// The class colours a carried or a lying flag (its switch for each) in the colour its team has for the viewer's
// team: the model in it, or, with banners, the model white at its alpha and the banners in it.
void FlagItem::Render(int level, float alpha, uint32_t passFlags) {
    const FlagItemClass* cls = GetFlagClass();
    const bool coloured = owner_ != nullptr ? cls->colorWhenCarried : cls->colorWhenDropped;
    uint32_t white = 0;
    uint32_t tint = 0;
    if (!coloured) {
        EntityItem::Render(level, alpha, passFlags);
        // A negative value means the base drew nothing, so the banners are skipped as well.
        if (lastDrawAlpha_ < 0) return;
        tint = 0x00FFFFFFu | (AlphaByte(alpha * GetFade() * 255.0f) << 24);
    } else {
        lastDrawAlpha_ = -1;
        if (lifetime_ <= -1.0f) return;
        const Team* viewer = GetViewerTeam(GetLocalPlayerSlot(0));
        // Without a viewer team the colour is opaque white.
        const uint32_t team = viewer != nullptr ? viewer->GetTeamColor(GetTeam()) : 0xFFFFFFFFu;
        // The top byte is the team colour's alpha: 0x80FF0000 at alpha 0.5 and full fade gives 128
        // * 0.5 = 64, so the tint is 0x40FF0000.
        const uint32_t a = AlphaByte(static_cast<float>(team >> 24) * alpha * GetFade());
        tint = (team & 0x00FFFFFFu) | (a << 24);
        white = 0x00FFFFFFu | (a << 24);
        // With banners the model stays white and they alone carry the team colour; without them
        // the model has to show it.
        DrawItemModel(bannerCount_ == 0 ? tint : white, passFlags);
    }
    lastBannerColour_ = tint;
    for (int i = 0; i < bannerCount_; ++i)
        if (banners_[i] != nullptr && banners_[i]->IsKindOf(EntityCloth::kTypeId))
            static_cast<EntityCloth*>(banners_[i])->UpdateAttached(GetMatrix(), nullptr, tint, passFlags, 1);
}
