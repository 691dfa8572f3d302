/*
 * Tracks one object through the handle remoteObject_, which the other steps test. Dispense fills
 * it, CanFire and CanCharge refuse while that object lives, and Run turns button presses into
 * control or destruction of it. On a multiplayer client Dispense makes nothing and Run skips the
 * buttons; there ReadNetState sets the handle, and it must consume the same bits in the same order
 * as WriteNetState produces them.
 */
#include "Source/weapons/WeaponRemote.h"

#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/WeaponNetBits.h"

namespace {

// Both low bits must be set: a word of 1 or 2 is no press, 3 is.
bool PressedNow(const uint32_t* word) { return word != nullptr && (*word & 3u) == 3u; }

bool ReadFlag(const char* value, uint8_t* out) {
    int32_t v = 0;
    // Text that does not parse leaves the field at its earlier value; 7 or -1 is stored as 1.
    if (!ParsePropertyInt(value, &v)) return false;
    *out = v != 0 ? 1 : 0;
    return true;
}

}  // namespace

bool WeaponRemoteClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    if (nameHash == kPropControlOnDispense) return ReadFlag(value, &controlOnDispense);
    if (nameHash == kPropSelfDestructOnReload) return ReadFlag(value, &selfDestructOnReload);
    return WeaponDispenserClass::SetProperty(nameHash, value);
}

Weapon* WeaponRemoteClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponRemote(this, desc); }

GameObject* WeaponRemote::GetRemoteObject() const { return remoteObject_.Get(); }

WeaponRemote::~WeaponRemote() {
    if (GameObject* o = remoteObject_.Get(); o != nullptr && o->IsAlive()) {
        DamageOwner none;
        o->Kill(&none, false);
    }
}

bool WeaponRemote::Run(float dt) {
    GameObject* remote = remoteObject_.Get();
    if (IsSelected() && remote != nullptr && remote->IsAlive() && !IsMultiplayerClient() && owner_ != nullptr) {
        const WeaponRemoteClass* c = GetRemoteClass();
        // Fire is tested first, so when both buttons are pressed in one frame a self-controlled
        // owner does not reach the reload branch. That includes an owner with a negative player
        // index, for which the fire press itself does nothing here.
        if (PressedNow(fireButton_) && owner_->IsSelfControlledKind()) {
            if (owner_->GetPlayerIndex() >= 0) owner_->BeginRemoteControl(remote);
        } else if (PressedNow(reloadButton_) && c != nullptr && c->selfDestructOnReload != 0) {
            DamageOwner credit(owner_->GetCharacter(), owner_->GetEntity(), remote->GetTeam(), remote->GetObjectClass(),
                               this);
            remote->Kill(&credit, false);
        }
    }
    return WeaponDispenser::Run(dt);
}

bool WeaponRemote::CanCharge() const {
    const GameObject* remote = remoteObject_.Get();
    return (remote == nullptr || !remote->IsAlive()) && WeaponDispenser::CanCharge();
}

bool WeaponRemote::CanFire() const {
    const GameObject* remote = remoteObject_.Get();
    return (remote == nullptr || !remote->IsAlive()) && WeaponDispenser::CanFire();
}

GameObject* WeaponRemote::Dispense() {
    if (IsMultiplayerClient()) return nullptr;
    GameObject* made = WeaponDispenser::Dispense();
    GameObject* remote = remoteObject_.Get();
    // A live remote object keeps its place; a further object is returned but not tracked.
    if (made != nullptr && (remote == nullptr || !remote->IsAlive())) remoteObject_.Set(made);
    remote = remoteObject_.Get();
    const WeaponRemoteClass* c = GetRemoteClass();
    if (c != nullptr && c->controlOnDispense != 0 && remote != nullptr && remote->IsAlive() && owner_ != nullptr &&
        owner_->IsSelfControlledKind())
        owner_->BeginRemoteControl(remote);
    return made;
}

void WeaponRemote::WriteNetState(WeaponNetBits& out) const {
    WeaponDispenser::WriteNetState(out);
    const GameObject* remote = remoteObject_.Get();
    out.WriteBits(remote != nullptr ? 1u : 0u, 1);
    if (remote != nullptr) out.WriteBits(static_cast<uint32_t>(GetClientObjectSlot(remote)), GetObjectSlotBits());
}

bool WeaponRemote::ReadNetState(WeaponNetBits& in) {
    if (!WeaponDispenser::ReadNetState(in)) return false;
    // Cleared before the bits are read, so a 0 bit or an unusable slot leaves no remote object. An
    // unusable slot still returns true, since its bits are consumed and the stream stays in step.
    remoteObject_.Clear();
    if (in.ReadBits(1) == 0) return true;
    // The client's object of that view slot, when it is alive and steerable.
    GameObject* remote = GetViewSlotObject(static_cast<int>(in.ReadBits(GetObjectSlotBits())));
    if (remote != nullptr && remote->IsAlive() && remote->GetControllable() != nullptr) remoteObject_.Set(remote);
    return true;
}
