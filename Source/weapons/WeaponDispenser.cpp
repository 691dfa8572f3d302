/*
 * Throws objects of a configured class and keeps, per character, a list of those still placed. The
 * weapon charges if its class asks for it, BeginFire fixes the strength, and UpdateFire waits for
 * the release time before calling Dispense, which makes room, creates the object and hands it to
 * SetUpDispensed. The lists live in the weapon class, not in the weapon, and are ordered oldest
 * first; Run compacts them before each step. Finish must have allocated their block before
 * anything can be appended. The net methods carry the release flags and strength.
 */
#include "Source/weapons/WeaponDispenser.h"

#include <algorithm>
#include <cmath>

#include "Source/ai/Aimer.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/EntityItem.h"
#include "Source/posts/PowerupItem.h"
#include "Source/script/GameEventServices.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponNetBits.h"

namespace {

constexpr uint32_t kMine = HashName("EntityMine");
constexpr uint32_t kSoldier = HashName("EntitySoldier");
constexpr int32_t kProneCode = 2;
constexpr int kStrengthBits = 8;

// Bit 0 means down and bit 1 just changed, so a value of 2 in the low bits is a fresh release.
bool Down(const uint32_t* word) { return word != nullptr && (*word & 1u) != 0; }
bool ReleasedNow(const uint32_t* word) { return word != nullptr && (*word & 3u) == 2u; }

// On failure `out` keeps its former value, so a bad property leaves the default standing.
// Infinities and NaN count as failures.
bool ReadFinite(const char* value, float* out) {
    float v = 0.0f;
    if (!ParsePropertyFloat(value, &v) || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool ReadFlag(const char* value, uint8_t* out) {
    int32_t v = 0;
    if (!ParsePropertyInt(value, &v)) return false;
    *out = v != 0 ? 1 : 0;
    return true;
}

// Rows 0-2 of a frame looking along `forward` with `up` as near its up as can be, at `at`.
Matrix4 FrameFromForward(const Vector3& forward, const Vector3& up, const Vector3& at) {
    Vector3 z = forward;
    // Written as a negated test so that a NaN length takes the fallback too, not only a near-zero
    // one.
    if (!(D3DXVec3LengthSq(&z) > 1e-12f)) z = Vector3(0, 0, 1);
    D3DXVec3Normalize(&z, &z);
    Vector3 x;
    D3DXVec3Cross(&x, &up, &z);
    // `up` is parallel to z and the cross product vanished, so another axis is used. Looking
    // straight up, z = (0,1,0) fails the 0.9 test and (1,0,0) is taken, giving x = (0,0,1) and y =
    // (1,0,0).
    if (!(D3DXVec3LengthSq(&x) > 1e-12f)) {
        const Vector3 other = std::fabs(z.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
        D3DXVec3Cross(&x, &other, &z);
    }
    D3DXVec3Normalize(&x, &x);
    Vector3 y;
    // z and x are perpendicular unit vectors here, so y needs no normalising.
    D3DXVec3Cross(&y, &z, &x);
    Matrix4 m = Matrix4::Identity();
    m.Row(0) = x;
    m.Row(1) = y;
    m.Row(2) = z;
    m.Row(3) = at;
    return m;
}

}  // namespace

// ---------------------------------------------------------------------------
// The class

WeaponDispenserClass::~WeaponDispenserClass() { delete[] block_; }

bool WeaponDispenserClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropOrdnance:
        // The lookup result is stored untested; CanFire and Dispense refuse while dispensedClass
        // is null.
        case kPropOrdnance2: dispensedClass = FindEntityClass(HashName(value)); return true;
        case kPropThrowSpeed: return ReadFinite(value, &throwSpeed);
        case kPropRecoveryTime:
            if (!ReadFinite(value, &recoveryTime)) return false;
            // Keeps the recovery above zero: a value of 0 or -1 becomes 0.01.
            recoveryTime = std::max(recoveryTime, 0.01f);
            return true;
        case kPropReleaseTimeStanding: return ReadFinite(value, &releaseTimeStanding);
        case kPropReleaseTimeProne: return ReadFinite(value, &releaseTimeProne);
        case kPropChargeTime: return ReadFinite(value, &chargeTime);
        case kPropMinSpeedScale: return ReadFinite(value, &minSpeedScale);
        case kPropMaxSpeedScale: return ReadFinite(value, &maxSpeedScale);
        case kPropMaxCount: {
            int32_t n = 0;
            if (!ParsePropertyInt(value, &n)) return false;
            maxCount = std::clamp(n, 0, kMaxCount);   // it sizes a block of maxCount x 600 references
            return true;
        }
        case kPropHideWhileFiring: return ReadFlag(value, &hideWhileFiring);
        case kPropHideWhileWaiting: return ReadFlag(value, &hideWhileWaiting);
        case kPropReleaseOffset: {
            Vector3 v;
            if (!ParsePropertyVector(value, &v) || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                return false;
            // Assigned only once all three components are known to be finite, so the old offset is
            // never half replaced.
            releaseOffset = v;
            return true;
        }
        default: return WeaponClass::SetProperty(nameHash, value);
    }
}

// The hand points are sampled at the release times, so those properties must be final before this
// runs; a later change would leave the points stale.
bool WeaponDispenserClass::Resolve() {
    if (!WeaponClass::Resolve()) return false;
    constexpr int32_t kThrowAction = 2, kProneThrowAction = 3;
    SampleHandPoint(kThrowAction, releaseTimeStanding, &handPointStanding);
    SampleHandPoint(kProneThrowAction, releaseTimeProne, &handPointProne);
    return true;
}

// Allocates one block with blockCount_ slots for each character: a maxCount of 4 gives 4 x 600 =
// 2400 references, and character c starts at c * 4. A repeated call frees the old block and
// forgets the lists.
void WeaponDispenserClass::Finish() {
    delete[] block_;
    block_ = nullptr;
    blockCount_ = std::clamp(maxCount, 0, kMaxCount);
    if (blockCount_ > 0) block_ = new (std::nothrow) KtlHandleRef<GameObject>[static_cast<size_t>(blockCount_) * kCharacters];
    // With no block, whether maxCount is 0 or the allocation failed, a capacity of 0 makes Append
    // refuse.
    if (block_ == nullptr) blockCount_ = 0;
    std::fill(counts_, counts_ + kCharacters, 0);
}

Weapon* WeaponDispenserClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponDispenser(this, desc); }

// Squeezes out dead and vanished objects and returns how many remain. The order is kept, because
// index 0 must stay the oldest for DropOldest and the cap in Dispense.
int32_t WeaponDispenserClass::Compact(int32_t c) {
    if (!ValidCharacter(c)) return 0;
    KtlHandleRef<GameObject>* list = block_ + static_cast<size_t>(c) * blockCount_;
    int32_t kept = 0;
    for (int32_t i = 0; i < counts_[c]; ++i) {
        GameObject* o = list[i].Get();
        if (o == nullptr || !o->IsAlive()) continue;
        // For the list A, dead, C the third entry moves to slot 1, and the loop below then clears
        // slot 2.
        if (kept != i) list[kept] = list[i];
        ++kept;
    }
    // Without this the moved entries would leave stale references behind the new count.
    for (int32_t i = kept; i < counts_[c]; ++i) list[i].Clear();
    counts_[c] = kept;
    return kept;
}

int32_t WeaponDispenserClass::GetCount(int32_t c) const { return ValidCharacter(c) ? counts_[c] : 0; }

// Can return null for a valid index too, when the object has gone since the last Compact; callers
// test for it.
GameObject* WeaponDispenserClass::GetEntry(int32_t c, int32_t index) {
    if (!ValidCharacter(c) || index < 0 || index >= counts_[c]) return nullptr;
    return block_[static_cast<size_t>(c) * blockCount_ + index].Get();
}

// New objects go to the end, which keeps the list oldest first. A full list refuses rather than
// evicting, so Dispense calls DropOldest beforehand.
bool WeaponDispenserClass::Append(int32_t c, GameObject* object) {
    if (!ValidCharacter(c) || object == nullptr || counts_[c] >= blockCount_) return false;
    block_[static_cast<size_t>(c) * blockCount_ + counts_[c]++].Set(object);
    return true;
}

// Only forgets the reference and shifts the rest down one slot; ending the object itself is up to
// the caller.
void WeaponDispenserClass::DropOldest(int32_t c) {
    if (!ValidCharacter(c) || counts_[c] <= 0) return;
    KtlHandleRef<GameObject>* list = block_ + static_cast<size_t>(c) * blockCount_;
    for (int32_t i = 1; i < counts_[c]; ++i) list[i - 1] = list[i];
    list[--counts_[c]].Clear();
}

// The objects are not touched, only the references to them.
void WeaponDispenserClass::ClearList(int32_t c) {
    if (!ValidCharacter(c)) return;
    KtlHandleRef<GameObject>* list = block_ + static_cast<size_t>(c) * blockCount_;
    for (int32_t i = 0; i < counts_[c]; ++i) list[i].Clear();
    counts_[c] = 0;
}

// Searches the lists of all characters, not just the viewer's, for the smallest creation time. A
// negative team relation means hostile, and a null viewer accepts everyone. Objects that were
// never appended cannot be found here.
GameObject* WeaponDispenserClass::FindOldestNotHostile(const GameObject* viewer) {
    GameObject* best = nullptr;
    for (int32_t c = 0; block_ != nullptr && c < kCharacters; ++c)
        for (int32_t i = 0; i < counts_[c]; ++i) {
            GameObject* o = GetEntry(c, i);
            if (o == nullptr || !o->IsAlive() || (viewer != nullptr && viewer->GetTeamRelation(o) < 0)) continue;
            if (best == nullptr || o->GetCreationTime() < best->GetCreationTime()) best = o;
        }
    return best;
}

// Returns null for a null class or one that is no dispenser, so callers may pass any weapon class.
EntityClass* GetDispensedObjectClass(const WeaponClass* dispenser) {
    if (dispenser == nullptr || !dispenser->IsKindOf(WeaponDispenserClass::kTypeId)) return nullptr;
    return static_cast<const WeaponDispenserClass*>(dispenser)->dispensedClass;
}

// ---------------------------------------------------------------------------
// The weapon

int32_t WeaponDispenser::OwnerCharacterIndex() const {
    const Character* c = owner_ != nullptr ? owner_->GetCharacter() : nullptr;
    const int32_t i = c != nullptr ? c->GetIndex() : -1;
    // An index outside the table becomes -1, the same as having no character.
    return i >= 0 && i < WeaponDispenserClass::kCharacters ? i : -1;
}

// The count is as fresh as the last Compact, so it may include objects that died since.
int32_t WeaponDispenser::GetDispensedCount() const {
    const WeaponDispenserClass* c = GetDispenserClass();
    return c != nullptr ? c->GetCount(OwnerCharacterIndex()) : 0;
}

GameObject* WeaponDispenser::GetDispensed(int32_t index) {
    WeaponDispenserClass* c = GetDispenserClass();
    return c != nullptr ? c->GetEntry(OwnerCharacterIndex(), index) : nullptr;
}

int32_t WeaponDispenser::GetDispensedCount(const Weapon* weapon) {
    if (weapon == nullptr || !weapon->IsKindOf(kTypeId)) return 0;
    return static_cast<const WeaponDispenser*>(weapon)->GetDispensedCount();
}

// A result of 0 can mean no dispenser at all or one without a cap, since Dispense applies the cap
// only when maxCount is above 0.
int32_t WeaponDispenser::GetDispenseLimit(const Weapon* weapon) {
    if (weapon == nullptr || !weapon->IsKindOf(kTypeId)) return 0;
    const auto* c = static_cast<const WeaponDispenser*>(weapon)->GetDispenserClass();
    return c != nullptr ? c->maxCount : 0;
}

// Reads the class's ammo table when `secondary` is set, otherwise its health table. Anything that
// does not dispense powerups, or a category out of range, gives 0.
float WeaponDispenser::GetSupplyRate(const WeaponClass* dispenserClass, bool secondary, int32_t category) {
    const EntityClass* made = GetDispensedObjectClass(dispenserClass);
    if (made == nullptr || !made->IsKindOf(PowerupItemClass::kTypeId) || category < 0 ||
        category >= PowerupItemClass::kCategories)
        return 0.0f;
    const auto* p = static_cast<const PowerupItemClass*>(made);
    return secondary ? p->ammo[category] : p->health[category];
}

// Returns one bit per category: a live powerup in range that serves categories 0 and 2 adds 1 | 4
// = 5. Only objects held in dispenser lists are seen.
uint32_t WeaponDispenser::GetSuppliesOfferedNear(const Vector3& point, float radius, bool secondary) {
    uint32_t bits = 0;
    const float r2 = radius * radius;
    for (WeaponClass::List::Iterator it(WeaponClass::ClassList()); it.Get() != nullptr; it.Next()) {
        WeaponClass* cls = static_cast<WeaponClass*>(it.Get());
        if (!cls->IsKindOf(WeaponDispenserClass::kTypeId)) continue;
        auto* d = static_cast<WeaponDispenserClass*>(cls);
        uint32_t served = 0;
        for (int32_t c = 0; c < PowerupItemClass::kCategories; ++c)
            if (GetSupplyRate(d, secondary, c) > 0.0f) served |= 1u << c;
        // Once a class's bits are all set, its remaining characters cannot add anything, so the
        // loop below ends early.
        if (served == 0 || !d->KeepsLists()) continue;
        for (int32_t ch = 0; ch < WeaponDispenserClass::kCharacters && (bits & served) != served; ++ch)
            for (int32_t i = 0; i < d->GetCount(ch); ++i) {
                const GameObject* o = d->GetEntry(ch, i);
                if (o == nullptr || !o->IsAlive()) continue;
                const Vector3 v = o->GetPosition() - point;
                // Compares squared lengths; an object exactly at the radius counts.
                if (D3DXVec3LengthSq(&v) <= r2) bits |= served;
            }
    }
    return bits;
}

bool WeaponDispenser::Run(float dt) {
    const int32_t c = OwnerCharacterIndex();
    // Compacts before the base step, so that the step sees counts of live objects. Each level of
    // the charge chain has its own list.
    if (c >= 0) ForEachChargeLevel([c](WeaponDispenserClass* level) { level->Compact(c); });
    return Weapon::Run(dt);
}

// Lets the base do its work but puts kFlagShotFired back as it was, because here BeginFire raises
// that flag.
void WeaponDispenser::MarkShotFired() {
    const uint32_t shot = flags_ & kFlagShotFired;
    Weapon::MarkShotFired();
    flags_ = (flags_ & ~kFlagShotFired) | shot;
}

bool WeaponDispenser::IsMidSalvo() const {
    if (state_ != kStateFiring && state_ != kStateFiringSingle) return false;
    if (released_ == 0) return true;
    // After the release, the salvo lasts while more than one simulation step of recovery is left.
    // With a duration of 1.0 and a step of 0.05, a timer of 0.90 is still mid-salvo and 0.97 is
    // not.
    return duration_ > timer_ + GetSimDt();
}

void WeaponDispenser::BeginFire() {
    const WeaponDispenserClass* c = GetDispenserClass();
    if (c == nullptr) return;
    if (c->hideWhileFiring != 0) flags_ |= kFlagHidden;
    released_ = 0;
    // timer_ still holds the time charged, so this must come before the reset below. Held for 0.5
    // of a chargeTime of 2, the strength is 0.25; without charging it is 1.
    throwStrength_ = c->chargeTime > 0.0f ? std::clamp(timer_ / c->chargeTime, 0.0f, 1.0f) : 1.0f;
    flags_ |= kFlagShotFired;
    // A negative timer marks the first UpdateFire, which sets it to 0 instead of adding dt.
    timer_ = -1.0f;
    releasePending_ = 1;
    // Clears bits 0 and 1 of the shared button word, so neither Down nor ReleasedNow holds until
    // the word is written again. Bits 2 to 4 are set and bits 8 to 28 cleared.
    if (c->IsPrecision() && fireButton_ != nullptr)
        *const_cast<uint32_t*>(fireButton_) = (*fireButton_ & 0xE00000FCu) | 0x1Cu;
}

bool WeaponDispenser::UpdateFire(float dt) {
    const WeaponDispenserClass* c = GetDispenserClass();
    timer_ = timer_ >= 0.0f ? timer_ + dt : 0.0f;
    // Deselected before the release: the throw is abandoned, with nothing dispensed or consumed.
    if (!IsSelected()) released_ = 1;
    if (released_ != 0 || c == nullptr) return true;
    const float releaseAt = GetPostureCode() == kProneCode ? c->releaseTimeProne : c->releaseTimeStanding;
    if (timer_ < releaseAt) return true;
    // A missing ammo counter or heat bar sets no limit.
    const bool ammo = ammo_ == nullptr || ammo_->HasAmmoFor(c->ammoPerShot);
    const bool cool = heat_ == nullptr || !heat_->IsDepleted() || c->heatPerShot <= 0.0f;
    // Ammo and heat are paid only for an object really made. On a multiplayer client Dispense
    // returns null, so nothing is consumed here.
    if (ammo && cool && Dispense() != nullptr) {
        if (ammo_ != nullptr) ammo_->Consume(c->ammoPerShot);
        if (heat_ != nullptr) heat_->Consume(c->heatPerShot);
    }
    // The timer is not restarted, so recovery is measured from the start of the throw: released at
    // 0.3 with a recoveryTime of 1.0, the weapon is done 0.7 later. A failed Dispense spends the
    // release all the same.
    duration_ = c->recoveryTime;
    releasePending_ = 0;
    released_ = 1;
    return true;
}

void WeaponDispenser::BeginCharge() {
    const WeaponDispenserClass* c = GetDispenserClass();
    timer_ = 0.0f;
    duration_ = c != nullptr ? c->chargeTime : 0.0f;
    Weapon::BeginCharge();
}

bool WeaponDispenser::UpdateCharge(float dt) {
    // Capped at chargeTime, so holding the button longer adds no strength.
    timer_ = std::min(timer_ + dt, duration_);
    Weapon::UpdateCharge(dt);
    return true;
}

// Shows the weapon again after BeginFire or BeginWaitForAmmo hid it.
void WeaponDispenser::EndReload() {
    flags_ &= ~kFlagHidden;
    Weapon::EndReload();
}

void WeaponDispenser::BeginWaitForAmmo() {
    const WeaponDispenserClass* c = GetDispenserClass();
    if (c != nullptr && c->hideWhileWaiting != 0) flags_ |= kFlagHidden;
    Weapon::BeginWaitForAmmo();
    // Set after the base call, so the recovery time stands whatever the base puts in duration_.
    duration_ = c != nullptr ? c->recoveryTime : 0.0f;
}

void WeaponDispenser::EndWaitForAmmo() { flags_ &= ~kFlagHidden; }

bool WeaponDispenser::CanCharge() const {
    const WeaponDispenserClass* c = GetDispenserClass();
    return fireButton_ != nullptr && c != nullptr && c->chargeTime > 0.0f && Down(fireButton_);
}

// A charging weapon fires when the button is let go, the others for as long as it is down. Without
// a class to dispense the throw never starts.
bool WeaponDispenser::CanFire() const {
    const WeaponDispenserClass* c = GetDispenserClass();
    if (c == nullptr || c->dispensedClass == nullptr || fireButton_ == nullptr || IsOverheated()) return false;
    return c->chargeTime > 0.0f ? ReleasedNow(fireButton_) : Down(fireButton_);
}

// Both tests are needed: until the release, duration_ is not yet this throw's recovery time.
bool WeaponDispenser::IsFireFinished() { return released_ != 0 && timer_ >= duration_; }

// Turns the hand point for the current posture into world space. The class, the owner and its
// entity are used unchecked, so the caller must have tested them, as Dispense does.
Vector3 WeaponDispenser::ReleasePoint() const {
    const WeaponDispenserClass* c = GetDispenserClass();
    const GameObject* e = owner_->GetEntity();
    Vector3 offset = GetPostureCode() == kProneCode ? c->handPointProne : c->handPointStanding;
    const Matrix4& m = e->GetMatrix();
    const Vector3 local = offset;
    Vector3 p = m.Row(0) * local.x + m.Row(1) * local.y + m.Row(2) * local.z + m.Row(3);
    // releaseOffset is rotated with the entity but not translated, as the position is already in
    // p. An offset of (0,0,1) moves the point one unit along the entity's forward row.
    p += m.Row(0) * c->releaseOffset.x + m.Row(1) * c->releaseOffset.y + m.Row(2) * c->releaseOffset.z;
    return p;
}

// Creates and launches one object, or returns null when none was made, which tells UpdateFire to
// consume nothing.
GameObject* WeaponDispenser::Dispense() {
    WeaponDispenserClass* c = GetDispenserClass();
    const int32_t character = OwnerCharacterIndex();
    GameObject* self = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (c == nullptr || c->dispensedClass == nullptr || character < 0 || self == nullptr) return nullptr;
    // Clients create nothing themselves.
    if (IsMultiplayerClient()) return nullptr;
    if (!IsNetworkGame()) PlayFireSounds(true);
    // The cap: the oldest goes.
    if (c->maxCount > 0 && c->GetCount(character) >= c->maxCount) {
        // The entry may already be gone; then only its slot has to be freed.
        if (GameObject* oldest = c->GetEntry(character, 0)) {
            if (oldest->IsKindOf(kMine)) {
                // A mine is ended through its lifetime, other objects through Kill.
                static_cast<EntityItem*>(oldest)->SetLifetime(0.0f);
            } else {
                DamageOwner none;
                oldest->Kill(&none, false);
            }
        }
        // Frees the slot that the Append in SetUpDispensed will need.
        c->DropOldest(character);
    }
    // The release point, moved to the owner's centre when the throw would start inside a wall.
    Vector3 p = ReleasePoint();
    const Vector3 centre = self->GetPosition();
    Vector3 n = p - centre;
    if (D3DXVec3LengthSq(&n) > 1e-12f) D3DXVec3Normalize(&n, &n);
    GameObject* ignore[1] = {self};
    // The ray runs one unit past the release point to leave clearance: for a point 0.5 from the
    // centre it is 1.5 long. A result below 1 means something was hit before the end.
    if (CollisionRayCastBetween(centre, p + n, nullptr, nullptr, ignore, 1, kClearanceMask, false) < 1.0f) p = centre;
    const Vector3 aim = aimer_ != nullptr ? aimer_->GetAimDirection() : self->GetMatrix().Row(2);
    EntityDesc desc;
    desc.placement = FrameFromForward(aim, self->GetMatrix().Row(1), p);
    desc.characterIndex = character;
    Entity* made = c->dispensedClass->CreateObject(desc);
    if (made == nullptr && c->maxCount > 0) {
        // The pool is full: the oldest object of the class that is not hostile makes room.
        if (GameObject* oldest = c->FindOldestNotHostile(self)) {
            // This may be another character's object. It has to be deleted before the second
            // attempt, as that is what frees the place.
            oldest->OnDestroyed();
            delete oldest;
            made = c->dispensedClass->CreateObject(desc);
        }
    }
    if (made == nullptr) return nullptr;
    GameObject* g = made->AsGameObject();
    if (g == nullptr) return nullptr;
    // Blends between the two scales by strength: from 0.5 to 1.5 at strength 0.25 gives 0.75, so a
    // throwSpeed of 20 becomes 15 along the aim. The owner's own velocity is then added.
    const float scale = c->minSpeedScale + (c->maxSpeedScale - c->minSpeedScale) * throwStrength_;
    g->SetVelocity(aim * (c->throwSpeed * scale) + self->GetVelocity());
    // Without a cap the object is not listed, so counts and FindOldestNotHostile do not cover it.
    SetUpDispensed(g, c->maxCount > 0);
    return g;
}

// Shared by fresh throws and AdoptDispensed: gives the object its team, raises the dispense event,
// commands its AI and may list it. The owner must have an entity when it has no character, since
// the team is then read from there.
void WeaponDispenser::SetUpDispensed(GameObject* g, bool append) {
    WeaponDispenserClass* c = GetDispenserClass();
    Character* character = owner_->GetCharacter();
    const int32_t team = character != nullptr ? character->GetTeamIndex() : owner_->GetEntity()->GetTeam();
    // Both team values are set before Initialize, so it runs with the final team.
    g->SetTeam(team);
    g->SetDisguiseTeam(team);
    g->Initialize();
    // Script events are raised only where the game is not a client.
    const bool host = !IsMultiplayerClient();
    // Items other than mines raise the powerup event. Mines get an owner too, but go on as
    // controllables.
    if (g->IsKindOf(EntityItem::kTypeId) && !g->IsKindOf(kMine)) {
        static_cast<EntityItem*>(g)->SetOwner(character);
        if (host) FireCharacterDispensePowerup(character, g);
    } else {
        if (g->IsKindOf(kMine)) static_cast<EntityItem*>(g)->SetOwner(character);
        if (host) FireCharacterDispenseControllable(character, g);
        Controllable* steer = g->GetControllable();
        UnitController* ai = steer != nullptr ? UnitController::Cast(steer->GetController()) : nullptr;
        // Only a self-controlled object with a UnitController that is not stationary takes the
        // companion command.
        if (steer != nullptr && steer->IsSelfControlledKind() && ai != nullptr &&
            !ai->IsKindOf(HashName("UnitStationaryController"))) {
            GameObject* self = owner_->GetEntity();
            // The companion is given the locked target if there is one, otherwise the owner.
            GameObject* first = GetLockedTarget() != nullptr ? GetLockedTarget() : self;
            UnitCommand command;
            UnitCommand::InitCompanion(command, first, first != nullptr ? first->GetHandleId() : 0, self,
                                       self != nullptr ? self->GetHandleId() : 0);
            ai->SetCommand(command);
        }
    }
    if (append && c != nullptr) c->Append(OwnerCharacterIndex(), g);
}

// Takes an existing object into the owner's list. Unlike Dispense it never evicts: a full list
// refuses, and so does a maxCount of 0.
bool WeaponDispenser::AdoptDispensed(GameObject* object) {
    WeaponDispenserClass* c = GetDispenserClass();
    const int32_t character = OwnerCharacterIndex();
    if (object == nullptr || c == nullptr || character < 0 || c->GetCount(character) >= c->maxCount) return false;
    SetUpDispensed(object, true);
    return true;
}

void WeaponDispenser::WriteNetState(WeaponNetBits& out) const {
    Weapon::WriteNetState(out);
    out.WriteBits(released_, 1);
    out.WriteBits(releasePending_, 1);
    // The strength goes out in 8 bits, so the reader gets a rounded value. ReadNetState must take
    // the two flags and the strength in this same order.
    WriteQuantised(out, throwStrength_, 0.0f, 1.0f, kStrengthBits);
}

bool WeaponDispenser::ReadNetState(WeaponNetBits& in) {
    // Both are sampled before the base read, which may change the state, timer and flags they
    // depend on.
    const bool midSalvo = IsMidSalvo();
    const bool shot = (flags_ & kFlagShotFired) != 0;
    if (!Weapon::ReadNetState(in)) return false;
    released_ = static_cast<uint8_t>(in.ReadBits(1));
    const bool pending = in.ReadBits(1) != 0;
    throwStrength_ = std::clamp(ReadQuantised(in, 0.0f, 1.0f, kStrengthBits), 0.0f, 1.0f);
    // A release pending at the sender marks a shot here, unless this side had already flagged one
    // or was in mid-salvo, so the same throw is not marked twice.
    if (pending && !shot && !midSalvo) flags_ |= kFlagShotFired;
    return true;
}
