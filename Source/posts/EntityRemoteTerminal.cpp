/*
 * Lets a soldier in a fixed seat drive a unit elsewhere and keeps the two sharing one health
 * value. Taking the seat runs OnSeatChange, which starts his remote control of the linked object.
 * From then on his input arrives on that object's first seat, where Run reads it for exit and for
 * moves along the chain. Run copies health from the linked object first and handles input after
 * that. A health change on the terminal takes the opposite way, through OnHealthChanged, and
 * syncing_ stops the two directions from calling each other without end.
 */
#include "Source/posts/EntityRemoteTerminal.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/Reflections.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitStationaryController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/hud/HudMapServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/posts/ItemNetRoles.h"
#include "Source/soldier/EntitySoldier.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

MemoryPool s_pool("EntityRemoteTerminal", sizeof(EntityRemoteTerminal));

constexpr uint32_t kDrawFlag = 0x1000000u;

// The object named by id when it is a terminal, else null.
EntityRemoteTerminal* TerminalById(uint32_t id) {
    // Id 0 means no terminal is named, so it is never looked up.
    Entity* e = id != 0 ? FindObjectById(id) : nullptr;
    return e != nullptr && e->IsKindOf(EntityRemoteTerminal::kTypeId) ? static_cast<EntityRemoteTerminal*>(e) : nullptr;
}

}  // namespace

void* EntityRemoteTerminal::operator new(size_t size, const std::nothrow_t&) noexcept {
    // Null when the pool is full or the size does not fit one element. The operator is noexcept,
    // so the new expression then yields null without running the constructor, and the caller must
    // test for it.
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void EntityRemoteTerminal::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& EntityRemoteTerminal::GetPool() { return s_pool; }

// The terminal is itself a Controllable and goes at the head of its own seat list, so walks over
// that list, such as the one in Initialize, meet it too. The destructor undoes the list, map,
// registry and net entries made here; add to both together.
EntityRemoteTerminal::EntityRemoteTerminal(EntityRemoteTerminalClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_STATIC, nullptr),
      Controllable(cls, desc.characterIndex),
      terminalClass_(cls) {
    GetSeatList().InsertHead(&GetSeatLink(), static_cast<Controllable*>(this));
    if (!IsInScene()) AddToScene();
    MapAddTarget(this, true);
    mapTarget_ = true;
    AIVehicleRegistry::Add(this);
    ClearInput();
    NetRegisterObject(this);
}

// Stepping stops first, before the entries that other systems hold are withdrawn.
EntityRemoteTerminal::~EntityRemoteTerminal() {
    StopThreads();
    NetUnregisterObject(this);
    if (GetSeatLink().IsListed()) GetSeatList().Remove(&GetSeatLink());
    if (mapTarget_) MapRemoveTarget(this);
    mapTarget_ = false;
    AIVehicleRegistry::Remove(this);
    if (IsRegistered()) Unregister();
}

// The three link names share one path: pick the member, store the hashed name, then resolve it. A
// null or empty value stores id 0, which unlinks. Other names go to GameObject.
void EntityRemoteTerminal::SetInstanceProperty(uint32_t nameHash, const char* value) {
    uint32_t* id = nameHash == kInstLinkedObject      ? &linkedObjectId_
                   : nameHash == kInstForwardTerminal ? &forwardTerminalId_
                   : nameHash == kInstBackTerminal    ? &backTerminalId_
                                                      : nullptr;
    if (id == nullptr) {
        GameObject::SetInstanceProperty(nameHash, value);
        return;
    }
    *id = value != nullptr && value[0] != '\0' ? HashName(value) : 0;
    // Resolved at once (an object placed later is found by the first look-up that needs it).
    if (id == &linkedObjectId_) {
        // Both resets are needed for a change of link: a live handle would keep returning the old
        // object, and a set linkedLooked_ would block the search for the new one.
        linkedObject_.Clear();
        linkedLooked_ = false;
        GetLinkedObject();
    } else if (id == &forwardTerminalId_) {
        forwardTerminal_ = TerminalById(forwardTerminalId_);
    } else {
        backTerminal_ = TerminalById(backTerminalId_);
    }
}

void EntityRemoteTerminal::Initialize() {
    GameObject::Initialize();
    // Controllers for the seats are made on the rule side only.
    if (!NetIsRuleSide()) return;
    for (KtlList<Controllable>::Iterator it(GetSeatList()); it.Get() != nullptr; it.Next()) it.Get()->CreateController();
}

void EntityRemoteTerminal::StartThreads() { Controllable::Start(0, 2); }

void EntityRemoteTerminal::StopThreads() { Controllable::Stop(); }

// A failed look-up leaves linkedLooked_ false, so the next call searches again; this covers an
// object created after the terminal.
GameObject* EntityRemoteTerminal::GetLinkedObject() {
    if (GameObject* linked = linkedObject_.Get()) return linked;
    // Looked up until found once; a found object that went stays gone.
    if (linkedLooked_ || linkedObjectId_ == 0) return nullptr;
    Entity* e = FindObjectById(linkedObjectId_);
    GameObject* object = e != nullptr && e->IsKindOf(GameObject::kTypeId) ? static_cast<GameObject*>(e) : nullptr;
    // A terminal linked to itself counts as unlinked; otherwise its health would be synchronised
    // with itself.
    if (object == nullptr || object == this) return nullptr;
    linkedObject_.Set(object);
    linkedLooked_ = true;
    return object;
}

bool EntityRemoteTerminal::CanTakeRemoteUnit(Controllable* soldier) {
    GameObject* unit = GetLinkedObject();
    return soldier != nullptr && unit != nullptr && soldier->CanRemoteControl(unit);
}

// The reference binds to the member for the chosen direction, so a terminal found here is kept for
// later calls. While none is found, each call looks again.
EntityRemoteTerminal* EntityRemoteTerminal::Neighbour(bool forward) {
    EntityRemoteTerminal*& cached = forward ? forwardTerminal_ : backTerminal_;
    if (cached == nullptr) cached = TerminalById(forward ? forwardTerminalId_ : backTerminalId_);
    return cached;
}

// Returning to the start ends the walk, and the step limit ends loops that miss it. With A to B, B
// to C and C back to B, a walk from A never meets A again and gives up after 20 terminals.
EntityRemoteTerminal* EntityRemoteTerminal::FindAlongChain(Controllable* soldier, bool forward) {
    if (soldier == nullptr) return nullptr;
    EntityRemoteTerminal* t = Neighbour(forward);
    for (int step = 0; step < kMaxChainSteps && t != nullptr && t != this; ++step) {
        if (GameObject* linked = t->GetLinkedObject(); linked != nullptr && soldier->CanRemoteControl(linked)) return t;
        t = t->Neighbour(forward);
    }
    return nullptr;
}

// A positive amount repairs and a negative one damages; 0 only copies. With the linked object at
// 80 of 100, an amount of -30 sets it to 50, and the terminal then takes maximum 100 and health
// 50. If the terminal stood at 80, it reports a delta of 30, as deltas count losses as positive.
void EntityRemoteTerminal::SyncWithLinkedObject(float amount) {
    GameObject* linked = GetLinkedObject();
    if (linked == nullptr) {
        SetHealth(0.0f, false);
    } else {
        float h = linked->GetHealth();
        const float m = linked->GetMaxHealth();
        if (amount != 0.0f && std::isfinite(amount)) {
            linked->SetHealth(std::clamp(h + amount, 0.0f, m), true);
            h = linked->GetHealth();
        }
        // Full health on the linked object marks the terminal alive again. The clamp returns
        // exactly m at the top, so the equality test holds after a full repair.
        if (h == m) SetDamageFlags(GetDamageFlags() | kFlagAlive);
        const float old = GetHealth();
        SetMaxHealth(m);
        syncing_ = true;
        SetHealth(h, false);
        SetDamageCategory(linked->GetDamageCategory());
        // Only a real change is reported, so a step with steady health stays quiet. As syncing_ is
        // set, OnHealthChanged goes on to Damageable instead of starting another synchronisation.
        if (GetHealth() != old) OnHealthChanged(true, old - GetHealth());
        syncing_ = false;
    }
    // Reached on both paths, so losing the linked object ends the occupant's stay in the same way
    // as its health running out.
    if (GetHealth() <= 0.0f)
        if (Controllable* occupant = GetOccupant(); occupant != nullptr && occupant != this) occupant->HandleDeath();
}

void EntityRemoteTerminal::OnHealthChanged(bool notify, float delta) {
    if (GetLinkedObject() == nullptr) {
        // An unlinked terminal is held at 0, so a repair of it does not last.
        if (GetHealth() != 0.0f) SetHealth(0.0f, false);
        Damageable::OnHealthChanged(notify, delta);
        return;
    }
    // A change the terminal itself took (a hit, a repair) is the linked object's: one pass, never back again.
    if (notify && !syncing_ && delta != 0.0f && std::isfinite(delta)) {
        syncing_ = true;
        // The sign flips because a delta is a loss and an amount is a gain: a hit of 30 arrives as
        // 30 and is passed on as -30.
        SyncWithLinkedObject(-delta);
        syncing_ = false;
        return;
    }
    Damageable::OnHealthChanged(notify, delta);
}

bool EntityRemoteTerminal::Run(float dt) {
    if (NetSkipObjectUpdate(this, dt)) return true;
    SyncWithLinkedObject(0.0f);
    HandleOccupantInput();
    // The occupant is read again because the input just handled may have emptied the seat.
    if (Controllable* occupant = GetOccupant(); occupant != nullptr && occupant != this && terminalClass_ != nullptr)
        terminalClass_->UpdateSeatWeapons(occupant, GetPose(), GetMatrix(), nullptr, dt, 0.0f, 0.0f, 0.0f);
    return true;
}

// The seated soldier drives the linked object's first seat: its exit press leaves the terminal, its switch axis
// moves him along the chain. A press of the terminal's own exit (his remote control already handed back) leaves it too.
void EntityRemoteTerminal::HandleOccupantInput() {
    if (!NetIsRuleSide()) return;
    Controllable* occupant = GetOccupant();
    if (occupant == nullptr || occupant == this || occupant->GetEntity() == nullptr ||
        !occupant->GetEntity()->IsKindOf(EntitySoldier::kTypeId))
        return;
    if (ButtonPressed(GetInput(kInputUse))) {
        // Consumed so that the same press is not acted on a second time.
        ConsumeInput(kInputUse);
        occupant->LeaveVehicle(true, true);
        return;
    }
    GameObject* linked = GetLinkedObject();
    Controllable* c = linked != nullptr ? linked->GetSeatList().FirstObject() : nullptr;
    if (c == nullptr) return;
    if (ButtonPressed(c->GetInput(kInputUse))) {
        c->ConsumeInput(kInputUse);
        occupant->LeaveVehicle(true, true);
        return;
    }
    const float axis = c->GetInputValue(0);
    if (axis == 0.0f || !std::isfinite(axis)) return;
    // A positive axis goes forward and a negative one back. The target is found before he leaves,
    // so he keeps his seat when the chain offers nothing he may take.
    EntityRemoteTerminal* next = axis > 0.0f ? FindForward(occupant) : FindBackward(occupant);
    if (next == nullptr) return;
    occupant->LeaveVehicle(true, true);
    occupant->BoardVehicle(next);
}

// An existing controller is kept. A player index brings a player controller and the view; without
// one, an occupied seat gets a stationary AI controller on the rule side. Input is cleared in
// every case, so nothing stale carries over.
void EntityRemoteTerminal::CreateController() {
    if (GetController() == nullptr) {
        if (GetPlayerIndex() >= 0) {
            if (Controller* player = CreatePlayerController(this, GetPlayerIndex())) {
                SetController(player, false);
                BecomeViewOf(GetPlayerIndex());
            }
        } else if (GetOccupant() != nullptr && NetIsRuleSide()) {
            if (auto* ai = new (std::nothrow) UnitStationaryController(this)) SetController(ai, true);
        }
    }
    ClearInput();
}

// On leaving, remote control ends before the base class handles the empty seat, while the occupant
// can still be read. On entering, the base class seats him first, then every seat of the linked
// object is switched to remote before control begins. Without a linked object he sits but drives
// nothing.
void EntityRemoteTerminal::OnSeatChange(Controllable* newOccupant) {
    Controllable* occupant = GetOccupant();
    if (newOccupant == nullptr) {
        if (occupant != nullptr && occupant != this) {
            const Character* c = occupant->GetCharacter();
            if (c != nullptr && c->GetRemoteControlled() != nullptr) occupant->EndRemoteControl();
        }
        Controllable::OnSeatChange(nullptr);
        return;
    }
    Controllable::OnSeatChange(newOccupant);
    GameObject* linked = GetLinkedObject();
    if (linked == nullptr) return;
    for (KtlList<Controllable>::Iterator it(linked->GetSeatList()); it.Get() != nullptr; it.Next())
        it.Get()->SetControlKind(kControlRemote);
    newOccupant->BeginRemoteControl(linked);
}

void EntityRemoteTerminal::UpdateAI(float) {
    if (UnitController* unit = UnitController::Cast(GetController())) unit->GetControl().ApplyPendingActions();
}

void EntityRemoteTerminal::Render(int, float alpha, uint32_t passFlags) {
    // The class switch decides the region flag both ways: 0 sets it, and other values clear it
    // even if the pass asked for it.
    uint32_t flags = terminalClass_ != nullptr && terminalClass_->renderSwitch == 0 ? (passFlags | kRenderSkipRegions)
                                                                                     : (passFlags & ~kRenderSkipRegions);
    static const uint32_t s_shadowName = HashName("player_shadow");
    // The shadow step gets the flags by address, so it must run before the model is drawn with
    // them.
    if (const GameModel* shadow = FindGameModel(s_shadowName)) ComputeObjectShadow(nullptr, shadow, 0, &flags, nullptr);
    const GameModel* geometry = GetGeometry();
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (model == nullptr) return;
    const float a = std::clamp(alpha * 255.0f, 0.0f, 255.0f);
    // Alpha goes in the top byte over white: 0.5 gives 127, so the colour is 0x7FFFFFFF. A NaN
    // passes through the clamp and is turned into 0 here, as converting it to an integer is
    // undefined.
    const uint32_t colour = 0x00FFFFFFu | (static_cast<uint32_t>(std::isfinite(a) ? a : 0.0f) << 24);
    const Matrix4 m = GetMatrix();
    model->Render(&m, nullptr, colour, flags | kDrawFlag, nullptr);
    RenderModelReflection(model, m, nullptr, colour, flags | kDrawFlag);
}
