// The item's creation-record part (EntityItem.h): the destination only learns which of its own detonators
// dispensed the item, by its character and weapon index.
#include "Source/posts/EntityItem.h"

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/objects/Character.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/weapons/WeaponDetonator.h"

namespace {

// Covers weapon indices 0 to 15; the writer's search stops there too.
constexpr int kWeaponIndexBits = 4;

EntitySoldier* SoldierOf(const Character* c) {
    Controllable* unit = c != nullptr ? c->GetUnit() : nullptr;
    return unit != nullptr ? dynamic_cast<EntitySoldier*>(unit->GetEntity()) : nullptr;
}

}  // namespace

void EntityItem::WriteNetCreate(BitStream& stream) {
    const int d = GetNetDestinationPlayer();
    const int slot = owner_ != nullptr ? owner_->GetPlayerIndex() : -1;
    // The link goes out only if the owner's slot is the destination or its partner. With d = 2 and
    // an unpartnered owner in slot 5, soldier stays null, count is 0 and a single false bit is
    // sent.
    EntitySoldier* soldier = slot >= 0 && d >= 0 && (slot == d || slot == GetPartnerSlot(d, 0)) ? SoldierOf(owner_) : nullptr;
    const int count = soldier != nullptr ? soldier->GetWeaponCount() : 0;
    for (int i = 0; i < count && i < (1 << kWeaponIndexBits); ++i) {
        auto* detonator = dynamic_cast<WeaponDetonator*>(soldier->GetWeapon(i));
        if (detonator == nullptr) continue;
        bool holds = false;
        // The owner alone does not tell which detonator dispensed the item, so each one's
        // dispensed list is searched for it.
        for (int k = 0; k < detonator->GetDispensedCount() && !holds; ++k) holds = detonator->GetDispensed(k) == this;
        if (!holds) continue;
        stream.WriteBool(true);
        WriteCharacterRef(stream, owner_);
        stream.WriteBits(static_cast<uint32_t>(i), kWeaponIndexBits);
        return;
    }
    stream.WriteBool(false);
}

void EntityItem::ReadNetCreate(BitStream& stream) {
    if (!stream.ReadBool()) return;
    Character* owner = ReadCharacterRef(stream);
    // Read before the owner is checked, so an unresolved character still leaves the stream past
    // this record.
    const int index = static_cast<int>(stream.ReadBits(kWeaponIndexBits));
    if (owner == nullptr) return;
    // Set ahead of the weapon lookup: the item keeps its owner even when the index leads to no
    // detonator.
    owner_ = owner;
    EntitySoldier* soldier = SoldierOf(owner);
    // An index past the soldier's weapons names none.
    if (soldier == nullptr || index >= soldier->GetWeaponCount()) return;
    if (auto* detonator = dynamic_cast<WeaponDetonator*>(soldier->GetWeapon(index))) detonator->AdoptDispensed(this);
}
