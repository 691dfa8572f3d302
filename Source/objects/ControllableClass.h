// ControllableClass: the class-side half of Controllable, a second base of
// every class whose objects are controllables (soldiers, vehicles, robot
// units, turrets, seats). It reads its settings from the class's property
// lines and places the fire point of a seat's weapons every frame.
//
//   bool taken = cls.SetProperty(hash, "2 1 2 3", model);   // false: try the next property set
//   ControllableClass derived(&base);                       // all but the fall mode copied
//   cls.UpdateSeatWeapons(seat, bones, seatMatrix, arg, dt, a, b, c);
//
// Integer texts that overflow clamp to the 32-bit range; table indices
// outside 0..5 write nothing.
#pragma once

#include <cstdint>

#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class Controllable;
class RedModel;

class ControllableClass {
public:
    static constexpr int kTableSize = 6;
    static constexpr float kDegreesToRadians = 0.017453292f;
    static constexpr float kDefaultFieldOfView = 0.83775806f;

    static constexpr uint32_t kPropFlagB = 0x848819E7u;
    static constexpr uint32_t kPropValueA = 0x72CCBDE1u;
    static constexpr uint32_t kPropVectorTable1 = 0xEF20A0A0u;
    static constexpr uint32_t kPropVectorTable2 = 0x49824403u;
    static constexpr uint32_t kPropVectorTable3 = 0x35341815u;
    static constexpr uint32_t kPropVectorTable4 = 0xD67D9BA2u;
    static constexpr uint32_t kPropValueTable = 0xBADF3672u;
    static constexpr uint32_t kPropIntegerA = 0x8A301535u;
    static constexpr uint32_t kPropValueB = 0x104CD1B8u;
    static constexpr uint32_t kPropName = 0xDA1B8C0Cu;
    static constexpr uint32_t kPropFirstPersonMode = 0x9D1F5707u;
    static constexpr uint32_t kPropSecondFieldOfView = 0x4785D6B7u;
    static constexpr uint32_t kPropFieldOfView = 0x20728C12u;
    static constexpr uint32_t kPropFirePointBone = 0x11CE2025u;
    static constexpr uint32_t kPropFirePointMatrix = 0x51CA39A6u;
    static constexpr uint32_t kPropAnimationBank = 0x6E4FC069u;
    static constexpr uint32_t kPropAnimationBankD = 0xA976D065u;
    static constexpr uint32_t kPropFallMode = 0x81BCE0F9u;
    static constexpr uint32_t kPropControlKind = 0x91EE6929u;
    static constexpr uint32_t kPropWeaponFlag = 0x2B60E217u;
    static constexpr uint32_t kPropFlagE = 0x325F7C20u;
    static constexpr uint32_t kPropFlagF = 0x939B9985u;
    static constexpr uint32_t kPropAimerFlag1 = 0x44C77C95u;
    static constexpr uint32_t kPropAimerFlag2 = 0x83192029u;

    // Value words of the fall mode and the control kind.
    static constexpr uint32_t kFallWordNone = HashName("fly");
    static constexpr uint32_t kKindWordSeat = HashName("vehicle");
    static constexpr uint32_t kKindWordContainer = 0x1FE70361u;

    ControllableClass() = default;
    // A derived class: every field of the base except the fall mode (null: the defaults).
    explicit ControllableClass(const ControllableClass* base);

    // Applies one property line; true for every hash of the class's table.
    bool SetProperty(uint32_t nameHash, const char* value, RedModel* model = nullptr);
    // Places the fire point and updates the seat's weapons (bones by name hash).
    void UpdateSeatWeapons(Controllable* controllable, const BoneMatrixTable* bones, const Matrix4& seatMatrix,
                           void* weaponArgument, float timeStep, float a, float b, float c) const;
    // A soldier whose current controllable has this class takes that controllable's aim direction.
    bool HasSeatAimMark() const { return flagE; }
    // The camera-shake scale of the class ("ShakeScale", value A): explosions shake its views by it.
    float GetShakeScale() const { return valueA; }
    // The first-person view's lag rate (value B, per second; 0: the view turns at once).
    float GetViewLagRate() const { return valueB; }

    bool flagA = true;
    bool flagB = false;
    float valueA = 1.0f;
    Vector3 vectorTables[4][kTableSize] = {};
    float valueTable[kTableSize] = {};
    int32_t integerA = 0;
    float valueB = 0.0f;
    uint32_t name = 0;
    int32_t firstPersonMode = 0;   // 0 the player's choice, 1 never, 2 always
    float secondFieldOfView = kDefaultFieldOfView;
    float fieldOfView = kDefaultFieldOfView;
    uint32_t firePointBone = 0;
    Matrix4 firePointMatrix = Matrix4::Identity();
    int32_t animationBank = -1;
    bool byName = false;
    int32_t fallMode = 1;
    int32_t controlKind = 2;
    bool weaponFlag = true;
    bool flagD = false;
    bool flagE = false;   // the seat-aim mark: a rider aims as this seat does (HasSeatAimMark)
    bool flagF = false;
    bool aimerFlag1 = false;
    bool aimerFlag2 = false;
    // Seats: the rider keeps its own controller and weapons; the rider is drawn.
    bool RiderUsesWeapons = false;
    bool RiderVisible = false;
};

// Decimal integer text as the runtime's conversion reads it (no number: 0),
// clamped to the 32-bit range.
int32_t ParseClampedInt(const char* text);
