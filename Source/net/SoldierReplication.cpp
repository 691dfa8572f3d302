// The soldier's replication layouts (EntitySoldier.h): the update pair the object entries carry, the reduced
// transform pair of the host's tick history, the dependents ranked after a player's soldier, the pose-history
// step and the matrix a client shows it at.
#include <cmath>
#include <cstring>

#include "Source/control/PlayerController.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetPoseHistory.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetStateProbe.h"
#include "Source/net/NetViewSlots.h"
#include "Source/net/SoldierNetPrecision.h"
#include "Source/collision/CollisionClass.h"
#include "Source/hud/HudMapServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/objects/Team.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponDisguise.h"
#include "Source/weapons/WeaponInvisibility.h"
#include "base/Geometry.h"
#include "base/VectorMath.h"

namespace {

constexpr int kHandIndexBits = 4;
constexpr int kHandChannelBits = 2;
constexpr int kPostureBits = 4;
constexpr int kHandStateBits = 4;
constexpr int kChannelWeaponBits = 3;
// Bits for health and shield, each scaled to the soldier's own maximum.
constexpr int kValueBits = 11;
constexpr int kWideBits = 16;
constexpr float kPostureParameterMax = 8.0f;
constexpr int kPostureParameterBits = 13;
constexpr float kEffectTimeMax = 350.0f;
constexpr float kEffectStrengthMax = 1000.0f;
// With the x and z parts of the rotation both below this, the soldier counts as upright and only
// its turn about y is sent.
constexpr float kYawOnly = 0.0001f;
constexpr int kExactSoldiers = 3;
constexpr float kExactRangeSquared = 625.0f;
constexpr float kApplyStep = 0.0f;   // the state application's pose step (not the tick loop's extra pass)
// Movement states 16 to 18 have no 4-bit code: a dead hero travels as dead, a seated soldier as the unused 13.
constexpr uint32_t kSeatedCode = 13;
// Button words (numbered 1 to 18 in the seat's order) of the update and transform layouts.
constexpr int kSharedWords[] = {9, 5, 12};
// Sent on the host link and to the soldier's own player only, unlike the shared words.
constexpr int kOwnerWords[] = {8, 4, 6, 13};
constexpr int kTransformWords[] = {8, 4};

// Exact places used up since the last ResetSoldierExactCount; without that reset, later sections
// would find none left.
int s_exactSoldiers = 0;

// All 32 bits travel unrounded. The reader turns an infinite value or a NaN into 0, so neither
// reaches the soldier's state.
void WriteRawFloat(BitStream& s, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    s.WriteBits(bits, 32);
}

float ReadRawFloat(BitStream& s) {
    const uint32_t bits = s.ReadBits(32);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return std::isfinite(v) ? v : 0.0f;
}

// Used for the top of a value's range. Writer and reader must pass the same maximum, or the same
// bits give a different value.
float PositiveOrZero(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

bool IsPlayerController(const Controller* c) { return c != nullptr && c->IsKindOf(PlayerController::kTypeId); }

// The throttle a sender with a player controller wrote; kept when this side has one too.
void ReadThrottle(BitStream& s, Controller* controller) {
    // The bits are taken before the controller is looked at, so the stream stays in step when the
    // value is dropped.
    const float throttle = ReadUnitFloat7(s);
    if (IsPlayerController(controller)) static_cast<PlayerController*>(controller)->SetThrottle(throttle);
}

// ApplyNetPosture is the other half. Two pairs of states share a code here, so the reader has to
// settle from its own state which one is meant.
uint32_t PostureCode(SoldierState state) {
    switch (state) {
    case SoldierState::DeadHero: return static_cast<uint32_t>(SoldierState::Dead);
    case SoldierState::Seated:
    case SoldierState::SeatedVisible: return kSeatedCode;
    default: return static_cast<uint32_t>(state) & 15u;
    }
}

// A player slot counts as the destination's own: its slot, its partner slot or the slot it spectates.
bool IsDestinationsOwn(int slot, bool withSpectated) {
    const int d = GetNetDestinationPlayer();
    // Negative slots are refused first, so a soldier without a player never matches another
    // missing slot, as -1 would equal -1.
    if (slot < 0 || d < 0) return false;
    if (slot == d || slot == GetPartnerSlot(d, 0)) return true;
    return withSpectated && slot == GetSpectatedSlot(d);
}

bool IsStrongTarget(GameObject* target) {
    // Only objects placed by the level or holding a client object slot pass. WriteTarget sends a
    // clear bit for others, and ReadTarget then clears the target.
    return target != nullptr && (IsLevelPlacedKind(target->GetObjectKind()) || GetClientObjectSlot(target) != kNoViewSlot);
}

// The target bit and reference; a target the destination cannot name travels as none.
void WriteTarget(BitStream& s, Controllable& c) {
    GameObject* target = c.GetTarget();
    const bool sent = IsStrongTarget(target);
    s.WriteBool(sent);
    if (sent) WriteNetObjectRef(s, target);
}

void ReadTarget(BitStream& s, Controllable& c) {
    c.SetTarget(s.ReadBool() ? ReadNetObjectRef(s) : nullptr);
}

void WriteWord(BitStream& s, const Controllable& c, int word) { WriteButtonWord(c.GetInput(word - 1), s); }

void ReadWord(BitStream& s, Controllable& c, int word) {
    uint32_t value = 0;
    ReadButtonWord(&value, s);
    // The value has already been read, so a word this object does not have is dropped without
    // shifting the rest of the stream.
    if (uint32_t* w = c.GetInputWord(word - 1)) *w = value;
}

// A soldier without a stamina bar still fills the bar's 13 bits.
void WriteStamina(BitStream& s, const EnergyBar* bar) {
    if (bar != nullptr) {
        WriteEnergyBar(s, *bar);
        return;
    }
    // One bit and twelve more, the 13 that ReadStamina skips in one go when its side has no bar.
    s.WriteBool(false);
    s.WriteBits(0, 12);
}

void ReadStamina(BitStream& s, EnergyBar* bar) {
    if (bar != nullptr) {
        ReadEnergyBar(s, *bar);
        return;
    }
    s.ReadBits(13);
}

NetDamageSource SourceOf(const DamageOwner& owner) {
    NetDamageSource source;
    source.author = owner.character;
    source.authorObject = owner.object;
    source.authorTeam = owner.team;
    // 255 is sent when the owner has no weapon.
    source.weaponSerial = owner.weapon != nullptr ? static_cast<uint32_t>(GetLiveWeaponClassSerial(owner.weapon)) : 255u;
    source.scale = owner.scale;
    return source;
}

DamageOwner OwnerOf(const NetDamageSource& source) {
    // The weapon serial is not turned back into a weapon: both pointers after the team are null. A
    // scale that is not finite becomes 1.
    return DamageOwner(source.author, source.authorObject, source.authorTeam, nullptr, nullptr,
                       std::isfinite(source.scale) ? source.scale : 1.0f);
}

bool IsStateWeapon(const Weapon* w) {
    // The weapons whose state goes out at every precision; the others send theirs only in the
    // exact section of the update.
    return dynamic_cast<const WeaponInvisibility*>(w) != nullptr || dynamic_cast<const WeaponDisguise*>(w) != nullptr;
}

}  // namespace

void ResetSoldierExactCount() { s_exactSoldiers = 0; }

int PickSoldierPrecision(int playerSlot, const Vector3& position) {
    // Tested before the budget, so the destination's own soldiers never use up one of the three
    // places.
    if (IsDestinationsOwn(playerSlot, true)) return kNetPrecisionExact;
    const int d = GetNetDestinationPlayer();
    if (d < 0 || s_exactSoldiers >= kExactSoldiers) return 0;
    Vector3 view;
    Vector3 direction;
    GetNetDestinationView(d, &view, &direction);
    const float dx = position.x - view.x;
    const float dz = position.z - view.z;
    // Height is ignored and the limit itself is outside: dx 15 and dz 20 give 225 + 400 = 625,
    // which gets level 0. Written as a negation, the test also refuses a NaN distance.
    if (!(dx * dx + dz * dz < kExactRangeSquared)) return 0;
    // Places go to the first soldiers asked about within range, not to the nearest, so the order
    // of the calls decides who is exact.
    ++s_exactSoldiers;
    return kNetPrecisionExact;
}

// ---- The pieces both layouts share ----

void EntitySoldier::WriteNetBody(BitStream& s) const {
    const Matrix4& m = GetMatrix();
    Quaternion q;
    QuaternionFromMatrix(&q, m);
    // The negated test sends the full matrix for a NaN rotation too, as no comparison with NaN
    // holds.
    const bool full = !(std::fabs(q.x) < kYawOnly && std::fabs(q.z) < kYawOnly);
    s.WriteBool(full);
    if (full) {
        WriteNetMatrix(s, m);
    } else {
        WriteUnitFloat13(s, q.y);
        WriteUnitFloat13(s, q.w);
        WriteNetPosition(s, m.Row(3));
    }
    const EntitySoldierClass& c = *soldierClass_;
    // The range comes from the soldier's class, and ReadNetBody builds the same sum. Changing the
    // formula on one side alone would scale every velocity wrongly.
    WriteNetVector(s, velocity_, 2.0f * c.MaxSpeed + c.JumpSpeed + c.JetJumpSpeed, -1);
}

// The results go to the caller instead of the soldier. All the body's bits are consumed before the
// final check, so after a false return the caller can drop the pose and read on.
bool EntitySoldier::ReadNetBody(BitStream& s, Matrix4* matrix, Vector3* velocity) {
    Matrix4 m;
    if (s.ReadBool()) {
        ReadNetMatrix(s, &m);
    } else {
        const float y = ReadUnitFloat13(s);
        const float w = ReadUnitFloat13(s);
        // The two parts were rounded separately, so they are brought back to unit length: 0.5 and
        // 0.5 become about 0.707 each. Two zeros give no direction and become the identity
        // rotation.
        const float len = std::sqrt(y * y + w * w);
        const Quaternion q = len > 0.0f ? Quaternion(0.0f, y / len, 0.0f, w / len) : Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
        D3DXMatrixRotationQuaternion(&m, &q);
        Vector3 p;
        ReadNetPosition(s, &p);
        m.Row(3) = p;
    }
    const EntitySoldierClass& c = *soldierClass_;
    ReadNetVector(s, velocity, 2.0f * c.MaxSpeed + c.JumpSpeed + c.JetJumpSpeed, -1);
    *matrix = m;
    return IsFinite(m.Row(0)) && IsFinite(m.Row(1)) && IsFinite(m.Row(2)) && IsFinite(m.Row(3)) && IsFinite(*velocity);
}

// Effects A, B, heal, damage and the sourced burn: activity bit, time over [0, 350], strength; the damage and
// burn effects add their source in the update.
void EntitySoldier::WriteNetEffects(BitStream& s, bool withSources) const {
    for (int e = 0; e < 5; ++e) {
        // The first four effects live in the recharge channels, the fifth in the soldier's own
        // burn fields.
        const float time = e < 4 ? recharge_.At(e).time : burnTime_;
        const float rate = e < 4 ? recharge_.At(e).rate : burnRate_;
        const bool active = time > 0.0f;
        s.WriteBool(active);
        if (!active) continue;
        WriteNetFloat(s, time, 0.0f, kEffectTimeMax, kWideBits);
        // The strength of the first two effects is sent over 0 to 1, the others over 0 to 1000;
        // the reader picks the range by the same index.
        WriteNetFloat(s, rate, 0.0f, e < 2 ? 1.0f : kEffectStrengthMax, kWideBits);
        if (withSources && e >= 3) WriteDamageSource(s, SourceOf(e == 3 ? recharge_.GetBurnOwner() : burnOwner_));
    }
}

void EntitySoldier::ReadNetEffects(BitStream& s, bool withSources) {
    for (int e = 0; e < 5; ++e) {
        float time = 0.0f;
        float rate = 0.0f;
        const bool active = s.ReadBool();
        if (active) {
            time = ReadNetFloat(s, 0.0f, kEffectTimeMax, kWideBits);
            rate = ReadNetFloat(s, 0.0f, e < 2 ? 1.0f : kEffectStrengthMax, kWideBits);
        }
        NetDamageSource source;
        if (active && withSources && e >= 3) ReadDamageSource(s, &source);
        if (e < 4) {
            // An effect that was not sent ends by its time going to 0; its old strength stays but
            // is not cleared.
            recharge_.At(e).time = time;
            if (active) recharge_.At(e).rate = rate;
            if (active && withSources && e == 3) {
                recharge_.At(e).time = 0.0f;   // the offer then takes the channel with its source
                recharge_.OfferBurn(time, rate, OwnerOf(source));
            }
        } else {
            burnTime_ = time;
            if (active) burnRate_ = rate;
            // Without sources the owner already stored is kept, so reading the tick history does
            // not wipe who set the burn.
            if (active && withSources) burnOwner_ = OwnerOf(source);
        }
    }
}

// Speed input, the two overrides over [-1, 2], aim values 3 and 4, the seat flag.
void EntitySoldier::WriteNetLook(BitStream& s) const {
    WriteUnitFloat7(s, GetSpeedInput());
    WriteNetFloat(s, GetOverrideYaw(), -1.0f, 2.0f, kWideBits);
    WriteNetFloat(s, GetOverridePitch(), -1.0f, 2.0f, kWideBits);
    WriteNetFloat(s, GetAimValue(0), -1.0f, 1.0f, kWideBits);
    WriteNetFloat(s, GetAimValue(1), -1.0f, 1.0f, kWideBits);
    s.WriteBool(GetSeatFlag() != 0);
}

void EntitySoldier::ReadNetLook(BitStream& s) {
    SetSpeedInput(ReadUnitFloat7(s));
    // Read in a statement of its own, before the pitch, so the two values are taken in the order
    // they were written.
    const float yaw = ReadNetFloat(s, -1.0f, 2.0f, kWideBits);
    SetLookOverride(yaw, ReadNetFloat(s, -1.0f, 2.0f, kWideBits));
    SetAimValue(0, ReadNetFloat(s, -1.0f, 1.0f, kWideBits));
    SetAimValue(1, ReadNetFloat(s, -1.0f, 1.0f, kWideBits));
    SetSeatFlag(s.ReadBool() ? 1 : 0);
}

// ---- What a reader applies ----

void EntitySoldier::ApplyNetController(bool hasPlayerController) {
    // Nothing happens while both sides agree, so a steady stream of updates does not keep clearing
    // the input or making controllers anew.
    if (hasPlayerController == IsPlayerController(GetController())) return;
    ClearInput();
    if (!hasPlayerController) {
        ClearController();
        return;
    }
    CreateController();
    // The soldier takes over the player's control, so whatever its character was controlling
    // remotely or riding is released first. ReadNetUpdate applies the character reference later,
    // so this is the character the soldier had before the update.
    if (Character* c = GetCharacter()) {
        if (Controllable* remote = c->GetRemoteControlled(); remote != nullptr && remote != this) {
            remote->OnSeatChange(nullptr);
            c->SetRemoteControlled(nullptr);
        }
        if (Controllable* vehicle = c->GetVehicle(); vehicle != nullptr && vehicle != this) {
            vehicle->OnSeatChange(nullptr);
            c->SetVehicle(nullptr);
        }
    }
}

void EntitySoldier::ApplyNetInPlay(bool inPlay) {
    // Acts on a change only. The mapTarget_ tests below keep the soldier from being added to the
    // map twice or removed when it is not there.
    if (inPlay == Controllable::IsRunning()) return;
    if (inPlay) {
        StartAnimation();
        if (!mapTarget_) MapAddTarget(this, true);
    } else {
        StopAnimation();
        if (mapTarget_) MapRemoveTarget(this);
    }
}

void EntitySoldier::ApplyNetPosture(uint32_t code) {
    SoldierState state = static_cast<SoldierState>(code);
    if (code == kSeatedCode) {
        // The code does not tell the two seated states apart. A soldier already in either keeps
        // it, so SeatedVisible is not thrown back to Seated by the next update.
        if (state_ == SoldierState::Seated || state_ == SoldierState::SeatedVisible) return;
        state = SoldierState::Seated;
    } else if (state_ == SoldierState::DeadHero && state == SoldierState::Dead) {
        // A dead hero arrives as plain dead; keeping the state stops each update from starting the
        // death posture over.
        return;
    }
    if (state == state_) return;
    previousState_ = state_;
    state_ = state;
    lastStateTick_ = 99999999u;   // the posture changed: the next step treats it as new
    if (state == SoldierState::Combo) comboAnimation_ = kComboAnimationDefault;
    const int32_t posture = PostureOfState(state);
    // A negative result means the state implies no posture, and the present one stays.
    if (posture >= 0) SetPostureBits(posture);
}

void EntitySoldier::ApplyNetHandWeapon(int32_t slot, int32_t channel) {
    const int32_t oldSlot = GetCurrentWeaponSlot();
    const int32_t oldChannel = GetActiveChannel();
    if (slot == oldSlot && channel == oldChannel) return;
    // The old weapon is released on its old channel before the slot and channel bits change.
    if (oldSlot >= 0 && weapons_[oldSlot] != nullptr) weapons_[oldSlot]->Deselect(oldChannel, 0);
    SetCurrentSlot(slot);
    // Bits 4 and 5 hold the channel and the others are kept: channel 1 sets 0x10. No channel, -1,
    // is stored as 0.
    weaponSelect_ = static_cast<uint8_t>((weaponSelect_ & ~0x30) | ((channel < 0 ? 0 : channel & 3) << 4));
    Weapon* w = slot >= 0 ? weapons_[slot] : nullptr;
    if (w == nullptr) return;
    w->Select(channel, true);
    Vector3 local;
    const Matrix4& m = GetMatrix();
    // Turns the velocity into the soldier's own axes, one dot product per matrix row. With row 2
    // at (1, 0, 0), a velocity of (5, 0, 0) gives a local z of 5.
    local.x = Dot(velocity_, m.Row(0));
    local.y = Dot(velocity_, m.Row(1));
    local.z = Dot(velocity_, m.Row(2));
    const float v[3] = {local.x, local.y, local.z};
    w->SetOwnerPosture(static_cast<int32_t>(state_), stateTime_, staggerTime_ > 0.0f, IsZoomed(), v);
}

void EntitySoldier::ApplyNetCharacter(Character* character) {
    Character* old = GetCharacter();
    if (character == old) return;
    // The old character is unlinked only if it still points here; one that has already moved to
    // another unit keeps that unit.
    if (old != nullptr && old->GetUnit() == this) old->SetUnit(nullptr);
    SetCharacter(character);
    if (character != nullptr) character->SetUnit(this);
}

// ---- The update pair ----

void EntitySoldier::WriteNetUpdate(BitStream& s, NetObjState*) {
    // ReadNetUpdate must take the fields in exactly this order. Several are present only under
    // conditions that are not sent: the shield maximum, the jet recharge, the channels in use and
    // the player slot. Both sides must hold the same answers, or everything after that point is
    // misread.
    const bool hostLink = IsHostLinkUpdate();
    if (!hostLink) {
        // Chosen and written before any other field, since the reader needs the level to know
        // whether the exact section follows. The host link sends no level.
        SetNetPrecision(PickSoldierPrecision(GetPlayerIndex(), GetMatrix().Row(3)));
        WriteNetPrecision(s);
    }
    const bool playerController = IsPlayerController(GetController());
    s.WriteBool(playerController);
    const bool inPlay = Controllable::IsRunning();
    s.WriteBool(inPlay);
    if (inPlay) {
        WriteNetBody(s);
        WriteStamina(s, energy_);
        // Shifted by one so that no weapon, -1, travels as 0: slot 2 is sent as 3, and the reader
        // subtracts 1 again.
        s.WriteBits(static_cast<uint32_t>(GetCurrentWeaponSlot() + 1), kHandIndexBits);
        // Channels -1, 0 and 1 travel as 0, 1 and 2. Anything higher is capped at 3, which the
        // reader turns into channel 2 and refuses.
        s.WriteBits(static_cast<uint32_t>(GetActiveChannel() + 1 > 3 ? 3 : GetActiveChannel() + 1), kHandChannelBits);
    }
    s.WriteBits(PostureCode(state_), kPostureBits);
    s.WriteBool((controlFlags_ & 1) != 0);
    s.WriteBool((controlFlags_ & 2) != 0);
    WriteNetFloat(s, stateTime_, 0.0f, kPostureParameterMax, kPostureParameterBits);
    s.WriteBits(static_cast<uint32_t>(GetPosture()), kHandStateBits);
    s.WriteBool(IsInScene());
    // 0 is not registered, 1 is registered as a unit, 2 is registered in any other class; the
    // reader treats 2 as animated.
    s.WriteBits(!IsRegistered() ? 0u : GetCollisionClass() == COLLISION_CLASS_UNIT ? 1u : 2u, 2);
    s.WriteBool(IsZoomed());
    s.WriteBits(static_cast<uint32_t>(GetTeam()) & 3u, 2);
    s.WriteBits(static_cast<uint32_t>(GetDisguiseTeam()) & 3u, 2);
    WriteCharacterRef(s, GetCharacter());
    for (int a = 0; a < 4; ++a) WriteUnitFloat7(s, GetControlAxis(a));
    WriteCharacterRef(s, GetLastDamage().character);
    WriteNetFloat(s, GetHealth(), 0.0f, PositiveOrZero(GetMaxHealth()), kValueBits);
    s.WriteBool(IsAlive());
    if (GetMaxShield() > 0.0f) {
        WriteNetFloat(s, GetShield(), 0.0f, PositiveOrZero(GetMaxShield()), kValueBits);
        s.WriteBool(IsShieldActive());
    }
    WriteRawFloat(s, staggerTime_);
    WriteUnitFloat4(s, GetInputValue(0));
    for (int word : kSharedWords) WriteWord(s, *this, word);
    for (int c = 0; c < 2; ++c)
        if (channelWeapon_[c] != -1) s.WriteBits(static_cast<uint32_t>(channelWeapon_[c]) & 7u, kChannelWeaponBits);
    // The states follow both slot numbers, so the reader already knows which weapon each state
    // belongs to.
    for (int c = 0; c < 2; ++c) {
        const Weapon* w = channelWeapon_[c] >= 0 ? weapons_[channelWeapon_[c] & 7] : nullptr;
        if (channelWeapon_[c] != -1 && IsStateWeapon(w)) WriteWeaponState(s, *w);
    }
    s.WriteBits(cloak_, 8);
    if (soldierClass_->JetFuelRecharge > 0.0f) WriteFraction11(s, jetFuel_);
    WriteNetEffects(s, true);
    // From here to the exact section the fields belong to a player's soldier; one without a player
    // slot sends none of them.
    if (GetPlayerIndex() >= 0) {
        if (inPlay) {
            s.WriteBool((moveFlags_ & kMoveOnGround) != 0);
            WriteNetPosition(s, previousMatrix_.Row(3));
            WriteDirection(s, GetAimDirection());
        }
        WriteNetLook(s);
        WriteTarget(s, *this);
        // Spectating does not count here: a spectator gets the soldier at exact precision but not
        // the owner's button words or character state.
        if (hostLink || IsDestinationsOwn(GetPlayerIndex(), false)) {
            s.WriteBool(GetOwnerFlag(0));
            for (int word : kOwnerWords) WriteWord(s, *this, word);
            if (const Character* c = GetCharacter()) c->WriteState(s);
        }
        for (int c = 0; c < 2; ++c)
            if (channelWeapon_[c] != -1) WriteWord(s, *this, c + 1);
        s.WriteBool(GetOwnerFlag(1));
        if (playerController) WriteUnitFloat7(s, static_cast<const PlayerController*>(GetController())->GetThrottle());
    }
    // The level the reader got at the start decides whether it expects this section.
    if (GetNetPrecision() == kNetPrecisionExact) {
        WriteNetAngle(s, lowerBodyAngle_);
        for (int c = 0; c < 2; ++c)
            if (channelWeapon_[c] != -1) WriteOptionalWeaponState(s, weapons_[channelWeapon_[c] & 7]);
    }
    CharacterAwards* awards = GetCharacter() != nullptr ? GetCharacter()->GetAwards() : nullptr;
    s.WriteBool(awards != nullptr);
    if (awards != nullptr) s.WriteBits(awards->WriteActive(), 16);
    // Back to level 0, so the precision of this soldier does not carry over to whatever is written
    // next.
    SetNetPrecision(0);
}

// Applies each field as it is read instead of collecting them first, so the order also decides
// what later steps see: the character, for instance, must be set before its state and awards are
// read.
void EntitySoldier::ReadNetUpdate(BitStream& s, NetObjState*) {
    const bool hostLink = IsHostLinkUpdate();
    if (!hostLink) ReadNetPrecision(s);
    // The sender's flag decides the throttle's bits even where no player controller could be made yet.
    const bool playerController = s.ReadBool();
    ApplyNetController(playerController);
    const bool inPlay = s.ReadBool();
    ApplyNetInPlay(inPlay);
    if (inPlay) {
        Matrix4 m;
        Vector3 v;
        // A body with a value that is not finite is ignored and the soldier keeps its placement;
        // the fields after it are still read normally.
        if (ReadNetBody(s, &m, &v)) {
            NetSetPlacement(m, v);
            RecordNetPose(kApplyStep);
        }
        ReadStamina(s, energy_);
        const int32_t slot = static_cast<int32_t>(s.ReadBits(kHandIndexBits)) - 1;
        const int32_t channel = static_cast<int32_t>(s.ReadBits(kHandChannelBits)) - 1;
        // An index past the weapon table or the soldier's weapons, or a channel past the two, selects nothing.
        const bool valid = slot < kMaxWeapons && slot < GetWeaponCount() && channel < 2;
        // A bad index drops both values: slot 5 for a soldier with three weapons becomes slot -1
        // and channel -1, which puts the weapon away.
        ApplyNetHandWeapon(valid ? slot : -1, valid ? channel : -1);
    }
    ApplyNetPosture(s.ReadBits(kPostureBits));
    controlFlags_ = static_cast<uint8_t>((controlFlags_ & ~3u) | (s.ReadBool() ? 1u : 0u) | (s.ReadBool() ? 2u : 0u));
    stateTime_ = ReadNetFloat(s, 0.0f, kPostureParameterMax, kPostureParameterBits);
    const uint32_t hand = s.ReadBits(kHandStateBits);
    // Comes after ApplyNetPosture and overrides the posture the state implied. Values above 2 are
    // ignored, leaving that one.
    if (hand <= 2) SetPostureBits(static_cast<int32_t>(hand));
    const bool inScene = s.ReadBool();
    if (inScene && !IsInScene()) AddToScene();
    if (!inScene && IsInScene()) RemoveFromScene();
    const uint32_t registration = s.ReadBits(2);
    if (registration == 0) {
        if (IsRegistered()) Unregister();
    } else {
        const uint32_t wanted = registration == 1 ? COLLISION_CLASS_UNIT : COLLISION_CLASS_ANIMATED;
        // A registered soldier changes class only by leaving the collision system and joining
        // again; one already in the wanted class is left alone.
        if (!IsRegistered() || GetCollisionClass() != wanted) {
            if (IsRegistered()) Unregister();
            if (wanted == COLLISION_CLASS_UNIT) RegisterAsUnit();
            else RegisterAsAnimated();
        }
    }
    // Only whether the soldier is zoomed is sent. A step already in use is kept, so 3 stays 3,
    // while 0 becomes 1.
    SetZoomStep(s.ReadBool() ? (aimRecord_.zoomStep != 0 ? aimRecord_.zoomStep : 1) : 0);
    const int32_t team = static_cast<int32_t>(s.ReadBits(2));
    const int32_t disguise = static_cast<int32_t>(s.ReadBits(2));
    if (team != GetTeam()) SetTeam(team);
    SetDisguiseTeam(disguise);
    // Must come before the owner's character state, the awards and the team check below, which all
    // work on the character set here.
    ApplyNetCharacter(ReadCharacterRef(s));
    for (int a = 0; a < 4; ++a) SetControlAxis(a, ReadUnitFloat7(s));
    GetCheckedLastDamage().character = ReadCharacterRef(s);
    SetHealth(ReadNetFloat(s, 0.0f, PositiveOrZero(GetMaxHealth()), kValueBits), false);
    // The alive bit is mirrored as it is (a body the host killed is no target of the client's predicted hits).
    const uint32_t damageFlags = GetDamageFlags();
    // Changes the alive bit alone and leaves the other damage flags as they were.
    SetDamageFlags(s.ReadBool() ? damageFlags | kFlagAlive : damageFlags & ~kFlagAlive);
    if (GetMaxShield() > 0.0f) {
        SetShield(ReadNetFloat(s, 0.0f, PositiveOrZero(GetMaxShield()), kValueBits));
        SetShieldActive(s.ReadBool());
    }
    staggerTime_ = ReadRawFloat(s);
    const float analog = ReadUnitFloat4(s);
    for (int word : kSharedWords) ReadWord(s, *this, word);
    SetInputValueIfHeld(0, analog);
    // Starts from the present slots; a channel without a weapon was not sent and keeps -1.
    int32_t channelSlots[2] = {channelWeapon_[0], channelWeapon_[1]};
    for (int c = 0; c < 2; ++c)
        if (channelWeapon_[c] != -1) channelSlots[c] = static_cast<int32_t>(s.ReadBits(kChannelWeaponBits));
    for (int c = 0; c < 2; ++c) {
        if (channelWeapon_[c] == -1) continue;
        // The state goes into the weapon the sender has on the channel, which this side may not
        // have switched to yet; the loop after this one does the switch.
        Weapon* sent = channelSlots[c] < GetWeaponCount() ? weapons_[channelSlots[c]] : nullptr;
        if (IsStateWeapon(sent)) ReadWeaponState(s, *sent);
    }
    for (int c = 0; c < 2; ++c) {
        // A slot past the soldier's weapons keeps the channel's weapon.
        const int32_t slot = channelSlots[c];
        if (channelWeapon_[c] == -1 || slot == channelWeapon_[c] || slot >= GetWeaponCount() || weapons_[slot] == nullptr)
            continue;
        // The outgoing weapon is released before the channel points to the new one, as the old
        // slot is lost after that.
        if (Weapon* old = weapons_[channelWeapon_[c]]; old != nullptr && old->IsSelected()) old->Deselect(c, 0);
        channelWeapon_[c] = static_cast<int8_t>(slot);
        weapons_[slot]->Select(c, true);
    }
    // The added half keeps a conversion that cuts off the fraction on the same byte: 100 becomes
    // 100.5 / 255, and times 255 that is 100.5, cut to 100.
    SetInvisibility((static_cast<float>(s.ReadBits(8)) + 0.5f) / 255.0f);   // the byte as sent
    if (soldierClass_->JetFuelRecharge > 0.0f) jetFuel_ = ReadFraction11(s);
    ReadNetEffects(s, true);
    if (GetPlayerIndex() >= 0) {
        if (inPlay) {
            SetOnGround(s.ReadBool());
            Vector3 previous;
            ReadNetPosition(s, &previous);
            // Only the position row is replaced; the previous matrix keeps its rotation.
            previousMatrix_.Row(3) = previous;
            Vector3 aim;
            ReadDirection(s, &aim);
            SetAim(GetAimOrigin(), aim);
        }
        ReadNetLook(s);
        ReadTarget(s, *this);
        const int local = ::GetLocalPlayerIndex(GetPlayerIndex());
        // Has to agree with the writer's test: the slots the sender counts as the destination's
        // own must be local players here.
        if (hostLink || local >= 0) {
            SetOwnerFlag(0, s.ReadBool());
            for (int word : kOwnerWords) ReadWord(s, *this, word);
            if (Character* c = GetCharacter()) c->ReadState(s);
        }
        for (int c = 0; c < 2; ++c)
            if (channelWeapon_[c] != -1) ReadWord(s, *this, c + 1);
        const bool flagB = s.ReadBool();
        // Compared before the flag is stored, so the view blends only at the moment the flag
        // flips, and only for a local player.
        if (flagB != GetOwnerFlag(1) && local >= 0) BecomeViewOfBlended(local, 0.5f);
        SetOwnerFlag(1, flagB);
        if (playerController) ReadThrottle(s, GetController());
    }
    if (GetNetPrecision() == kNetPrecisionExact) {
        lowerBodyAngle_ = ReadNetAngle(s);
        for (int c = 0; c < 2; ++c)
            if (channelWeapon_[c] != -1 && !ReadOptionalWeaponState(s, weapons_[channelWeapon_[c]])) break;
    }
    if (s.ReadBool()) {
        // Read whether or not the character has awards here, so the 16 bits never stay behind in
        // the stream.
        const uint32_t bonus = s.ReadBits(16);
        if (CharacterAwards* awards = GetCharacter() != nullptr ? GetCharacter()->GetAwards() : nullptr)
            awards->ReadActive(static_cast<uint16_t>(bonus));
    }
    if (Character* c = GetCharacter()) {
        const Team* t = c->GetTeam();
        // The character follows the team the soldier was given above; the test avoids a team
        // change on every update.
        if (t == nullptr || t->GetIndex() != GetTeam()) c->ChangeTeam(GetTeam());
    }
    SetNetPrecision(0);
    NetProbeSoldierRead(this);
}

// The object entries' state pair is the update pair.
void EntitySoldier::WriteNetState(BitStream& stream, uint32_t) { WriteNetUpdate(stream, nullptr); }
void EntitySoldier::ReadNetState(BitStream& stream, uint32_t) { ReadNetUpdate(stream, nullptr); }

// ---- The tick history's transform pair (written and read at exact precision) ----

void EntitySoldier::WriteNetTransform(BitStream& s) const {
    // ReadNetTransform must mirror this order. Health, shield, team, weapons and registration are
    // left out, so reading an old tick back moves and poses the soldier without undoing them.
    const bool playerController = IsPlayerController(GetController());
    s.WriteBool(playerController);
    const bool inPlay = Controllable::IsRunning();
    s.WriteBool(inPlay);
    if (inPlay) WriteNetBody(s);
    s.WriteBits(PostureCode(state_), kPostureBits);
    s.WriteBool((controlFlags_ & 1) != 0);
    s.WriteBool((controlFlags_ & 2) != 0);
    WriteNetFloat(s, stateTime_, 0.0f, kPostureParameterMax, kPostureParameterBits);
    s.WriteBits(static_cast<uint32_t>(GetPosture()), kHandStateBits);
    s.WriteBool(IsZoomed());
    for (int a = 0; a < 4; ++a) WriteUnitFloat7(s, GetControlAxis(a));
    WriteCharacterRef(s, GetLastDamage().character);
    WriteRawFloat(s, staggerTime_);
    WriteUnitFloat4(s, GetInputValue(0));
    for (int word : kSharedWords) WriteWord(s, *this, word);
    if (soldierClass_->JetFuelRecharge > 0.0f) WriteFraction11(s, jetFuel_);
    // Without sources: the owners of the damage and burn effects stay as they are when the tick is
    // read back.
    WriteNetEffects(s, false);
    if (inPlay) {
        s.WriteBool((moveFlags_ & kMoveOnGround) != 0);
        WriteNetPosition(s, previousMatrix_.Row(3));
        WriteDirection(s, GetAimDirection());
    }
    // Unlike in the update, the look is written for every soldier, with or without a player slot.
    WriteNetLook(s);
    for (int word : kTransformWords) WriteWord(s, *this, word);
    if (playerController) WriteUnitFloat7(s, static_cast<const PlayerController*>(GetController())->GetThrottle());
    WriteNetAngle(s, lowerBodyAngle_);
}

void EntitySoldier::ReadNetTransform(BitStream& s) {
    const bool playerController = s.ReadBool();
    ApplyNetController(playerController);
    const bool inPlay = s.ReadBool();
    ApplyNetInPlay(inPlay);
    if (inPlay) {
        Matrix4 m;
        Vector3 v;
        // The pose is not recorded here, so putting a soldier back to an earlier tick adds nothing
        // to its pose history.
        if (ReadNetBody(s, &m, &v)) NetSetPlacement(m, v);
    }
    ApplyNetPosture(s.ReadBits(kPostureBits));
    controlFlags_ = static_cast<uint8_t>((controlFlags_ & ~3u) | (s.ReadBool() ? 1u : 0u) | (s.ReadBool() ? 2u : 0u));
    stateTime_ = ReadNetFloat(s, 0.0f, kPostureParameterMax, kPostureParameterBits);
    const uint32_t hand = s.ReadBits(kHandStateBits);
    if (hand <= 2) SetPostureBits(static_cast<int32_t>(hand));
    SetZoomStep(s.ReadBool() ? (aimRecord_.zoomStep != 0 ? aimRecord_.zoomStep : 1) : 0);
    for (int a = 0; a < 4; ++a) SetControlAxis(a, ReadUnitFloat7(s));
    GetCheckedLastDamage().character = ReadCharacterRef(s);
    staggerTime_ = ReadRawFloat(s);
    const float analog = ReadUnitFloat4(s);
    for (int word : kSharedWords) ReadWord(s, *this, word);
    SetInputValueIfHeld(0, analog);
    if (soldierClass_->JetFuelRecharge > 0.0f) jetFuel_ = ReadFraction11(s);
    ReadNetEffects(s, false);
    if (inPlay) {
        SetOnGround(s.ReadBool());
        Vector3 previous;
        ReadNetPosition(s, &previous);
        previousMatrix_.Row(3) = previous;
        Vector3 aim;
        ReadDirection(s, &aim);
        SetAim(GetAimOrigin(), aim);
    }
    ReadNetLook(s);
    for (int word : kTransformWords) ReadWord(s, *this, word);
    if (playerController) ReadThrottle(s, GetController());
    lowerBodyAngle_ = ReadNetAngle(s);
}

// ---- Dependents, pose history and the matrix shown ----

void EntitySoldier::ResetNetMotion() {
    velocity_ = Vector3();
    // Both normals are set to straight up instead of zero, so they remain usable directions.
    groundNormal_ = Vector3(0.0f, 1.0f, 0.0f);
    feetNormal_ = Vector3(0.0f, 1.0f, 0.0f);
    ClearInput();
    moveFlags_ = 0;
    footFlags_ = 0;
}

void EntitySoldier::AddNetDependents(NetDependentFn add, int32_t position, void* user) {
    // Only the destination's own soldier, and only under a player controller, brings dependents
    // along.
    if (add == nullptr || GetPlayerIndex() < 0 || GetPlayerIndex() != GetNetDestinationPlayer()) return;
    if (!IsPlayerController(GetController())) return;
    // Flag and target rank directly behind the soldier: with the soldier at position 3, both are
    // offered at 4.
    if (GameObject* item = GetCarriedFlag()) add(item, position + 1, user);
    if (GameObject* target = GetTarget()) add(target, position + 1, user);
}

bool EntitySoldier::RecordNetPose(float timeStep) {
    const bool inPlay = Controllable::IsRunning();
    return NetRecordPose(this, timeStep, inPlay ? 10.0f : 0.0f, inPlay ? 200.0f : 0.0f, &velocity_);
}

const Matrix4& EntitySoldier::GetDisplayMatrix() const {
    const int32_t slot = GetInterpolationSlot();
    // Everyone but a client in a running network game, and any soldier without an interpolation
    // slot, gets the real matrix.
    if (!IsNetGameActive() || !IsMultiplayerClient() || slot < 0) return GetMatrix();
    if (IsNetTickPhase() || GetNetFrameLock()) {
        // During a tick or a frame lock the pose last shown is returned instead of a newly
        // interpolated one; with no pose shown yet, the real matrix serves.
        if (const NetPoseHistory* h = GetNetPoseHistory(slot); h != nullptr && h->GetShownCount() > 0)
            return h->GetShownAt();
        return GetMatrix();
    }
    // Filled with the real matrix first, so the result is valid even if the interpolation leaves
    // it untouched. The returned reference points to this member, and the next call overwrites it;
    // copy the matrix to keep it.
    displayMatrix_ = GetMatrix();
    GetInterpolatedMatrix(slot, &displayMatrix_);
    return displayMatrix_;
}
