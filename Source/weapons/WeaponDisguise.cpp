/*
 * Swaps the owner's geometry, shown weapon class and disguise team on a press of fire, and puts
 * them back on the next one. Toggle is the hub: BeginFire, Deselect and OnOwnerFired go through
 * it, while ReadNetState calls ApplyDisguise and Undisguise itself to follow the received state.
 * Select has to run first, since it picks the enemy team that ApplyDisguise dresses from.
 * disguiseState_ is 0 or 1 and tells whether there is a disguise to undo.
 */
#include "Source/weapons/WeaponDisguise.h"

#include <utility>

#include "Source/ai/AIUtil.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/Team.h"
#include "Source/weapons/WeaponNetBits.h"

namespace {

// A closer witness gets a larger key: at distance 10 it is 6400 - 100 = 6300, at the radius of 40
// it is 6400 - 1600 = 4800.
constexpr float kKeyBase = 6400.0f;   // a witness's key: 6400 - its squared distance
constexpr uint32_t kEnemiesMask = 1u;

// Bit 0 means down and bit 1 means just changed, so 3 is a fresh press and 2 a fresh release.
bool PressedNow(const uint32_t* word) { return word != nullptr && (*word & 3u) == 3u; }
bool ReleasedNow(const uint32_t* word) { return word != nullptr && (*word & 3u) == 2u; }

const GameObjectClass* FirstUnitClass(const Team* team) {
    // Yields null for no team, no first class or a class of another kind; ApplyDisguise then
    // changes nothing.
    const EntityClass* c = team != nullptr ? team->GetClass(0) : nullptr;
    return c != nullptr && c->IsKindOf(GameObjectClass::kTypeId) ? static_cast<const GameObjectClass*>(c) : nullptr;
}

// The kept witnesses: the largest keys, at most WeaponDisguise::kWitnessesKept.
struct WitnessQueue {
    Controllable* seats[WeaponDisguise::kWitnessesKept] = {};
    float keys[WeaponDisguise::kWitnessesKept] = {};
    int32_t count = 0;

    void Offer(Controllable* seat, float key) {
        if (count < WeaponDisguise::kWitnessesKept) {
            seats[count] = seat;
            keys[count++] = key;
            return;
        }
        // The queue is full, so a newcomer needs a key above the smallest. With 6300, 6000, 5500,
        // 5000 and 4900 kept, 5200 replaces 4900, while a second 4900 would be turned away.
        int32_t smallest = 0;
        for (int32_t i = 1; i < count; ++i)
            if (keys[i] < keys[smallest]) smallest = i;
        if (key > keys[smallest]) {
            seats[smallest] = seat;
            keys[smallest] = key;
        }
    }
    // Nearest (largest key) first.
    void Sort() {
        // Insertion sort, largest first; the strict comparison leaves equal keys in their order.
        for (int32_t i = 1; i < count; ++i)
            for (int32_t j = i; j > 0 && keys[j] > keys[j - 1]; --j) {
                std::swap(keys[j], keys[j - 1]);
                std::swap(seats[j], seats[j - 1]);
            }
    }
};

}  // namespace

bool WeaponDisguiseClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    if (nameHash == kPropIgnored) return true;
    return WeaponClass::SetProperty(nameHash, value);
}

Weapon* WeaponDisguiseClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponDisguise(this, desc); }

WeaponDisguise::~WeaponDisguise() {
    if (disguiseState_ != 0) Undisguise();
}

void WeaponDisguise::Select(int32_t ignored, bool silent) {
    Weapon::Select(ignored, silent);
    const GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    const int32_t t = e != nullptr ? e->GetTeam() : -1;
    // Teams 1 and 2 face each other; any other team has no enemy to dress as.
    enemyTeam_ = t >= 0 && t <= 2 ? Team::GetByIndex(3 - t) : nullptr;
}

void WeaponDisguise::Deselect(int32_t ignored, int32_t how) {
    // Only an active disguise may reach Toggle here, otherwise putting the weapon away would put
    // the disguise on.
    if (disguiseState_ != 0) Toggle();
    Weapon::Deselect(ignored, how);
}

bool WeaponDisguise::CanFire() const { return PressedNow(fireButton_); }

bool WeaponDisguise::IsFireFinished() { return ReleasedNow(fireButton_); }

void WeaponDisguise::BeginFire() {
    Toggle();
    Weapon::BeginFire();
}

int32_t WeaponDisguise::GetAnimationBank() const {
    return modelClass_ != nullptr ? modelClass_->animationBank : Weapon::GetAnimationBank();
}

void WeaponDisguise::Toggle() {
    if (disguiseState_ == 0) {
        GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
        if (e == nullptr) return;
        // Must be read before ApplyDisguise replaces the geometry, as Undisguise restores from
        // this pointer.
        savedGeometry_ = e->GetGeometry();
        ApplyDisguise(!IsMultiplayerClient());
    } else {
        Undisguise();
    }
}

void WeaponDisguise::ApplyDisguise(bool recordWitnesses) {
    const GameObjectClass* unit = FirstUnitClass(enemyTeam_);
    WeaponClass* shown = unit != nullptr ? unit->GetWeaponClass(0) : nullptr;
    GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    // The checks precede the first change, so a failure leaves the look alone and disguiseState_
    // at 0. Past them enemyTeam_ cannot be null, because `shown` was reached through it.
    if (shown == nullptr || e == nullptr) return;
    e->SetGeometry(unit->GetGeometry());
    modelClass_ = shown;
    // Runs while the entity still has its former disguise team.
    if (recordWitnesses) RecordWitnesses();
    e->SetDisguiseTeam(enemyTeam_->GetIndex());
    disguiseState_ = 1;
}

void WeaponDisguise::Undisguise() {
    GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (e != nullptr) {
        // A disguise team equal to the entity's own team is the undisguised condition.
        e->SetDisguiseTeam(e->GetTeam());
        if (Character* c = owner_->GetCharacter()) c->ClearDisguiseWitnesses();
        e->SetGeometry(savedGeometry_);
    }
    // The weapon's own state is reset even when the owner has no entity left to restore.
    modelClass_ = baseClass_;
    savedGeometry_ = nullptr;
    disguiseState_ = 0;
}

void WeaponDisguise::RecordWitnesses() {
    GameObject* self = owner_->GetEntity();
    Character* character = owner_->GetCharacter();
    if (self == nullptr || character == nullptr) return;
    const Vector3 p = self->GetPosition();
    GameObject* near[kCandidates] = {};
    const int32_t found = TeamUnitRegistry::FindNear(p, near, kWitnessRadius, kCandidates, self->GetTeam(), kEnemiesMask,
                                                     self);
    WitnessQueue queue;
    for (int32_t i = 0; i < found && i < kCandidates; ++i) {
        GameObject* unit = near[i];
        if (unit == nullptr || !unit->IsAlive()) continue;
        for (KtlList<Controllable>::Iterator it(unit->GetSeatList()); it.Get() != nullptr; it.Next()) {
            Controllable* seat = it.Get();
            float d2 = 0.0f;
            // An empty seat has nobody to remember. IsInViewCone also fills d2, from which the key
            // is made.
            if (seat->GetCharacter() == nullptr || !IsInViewCone(unit, self, &d2)) continue;
            queue.Offer(seat, kKeyBase - d2);
        }
    }
    queue.Sort();
    // The sight test is left until last, so it runs for five seats at most, nearest first.
    for (int32_t i = 0; i < queue.count; ++i) {
        GameObject* unit = queue.seats[i]->GetEntity();
        if (unit != nullptr && CheckLineOfSight(p, self, unit->GetPosition(), unit))
            character->AddDisguiseWitness(queue.seats[i]->GetCharacter());
    }
}

void WeaponDisguise::OnOwnerFired(Controllable* owner) {
    if (owner == nullptr) return;
    const int32_t count = owner->GetWeaponCount();
    for (int32_t i = 0; i < count; ++i) {
        Weapon* w = owner->GetWeapon(i);
        // The IsDisguised test matters because Toggle would dress an undisguised owner.
        if (w != nullptr && w->IsKindOf(kTypeId) && static_cast<WeaponDisguise*>(w)->IsDisguised())
            static_cast<WeaponDisguise*>(w)->Toggle();
    }
}

void WeaponDisguise::WriteNetState(WeaponNetBits& out) const {
    Weapon::WriteNetState(out);
    // One bit after the base state; ReadNetState must read in the same order.
    out.WriteBits(static_cast<uint32_t>(disguiseState_ != 0), 1);
}

bool WeaponDisguise::ReadNetState(WeaponNetBits& in) {
    if (!Weapon::ReadNetState(in)) return false;
    const int32_t state = static_cast<int32_t>(in.ReadBits(1));
    if (state == disguiseState_) return true;
    if (state != 0) {
        GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
        if (e == nullptr) return true;
        savedGeometry_ = e->GetGeometry();
        // Passing false leaves witnesses out when the disguise comes from received state.
        ApplyDisguise(false);
    } else {
        Undisguise();
    }
    return true;
}
