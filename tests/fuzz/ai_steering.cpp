// Fuzz target: the bytes as floats drive the AI's steering, aim test and
// lead for units of every moving kind: positions, facing, move and aim
// points, speeds, rates, the weapon's ordnance speed and gravity and the
// target's velocity. Every output is finite and the stick inputs lie within
// [-2, 2].
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "Source/ai/AIWeaponChecks.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/UnitSteeringServices.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/Weapon.h"
#include "base/NameHash.h"
#include "tests/Source/objects/TestControllable.h"

namespace {

class FuzzAimer : public Aimer {
public:
    FuzzAimer() : Aimer(nullptr, nullptr, nullptr, nullptr, nullptr) {}
    bool Run(float) override { return true; }
};

class FuzzWeapon : public Weapon {
public:
    float GetOrdnanceSpeed() override { return speed; }
    float GetOrdnanceGravity() override { return gravity; }
    float speed = 0.0f, gravity = 0.0f;
};

struct FuzzUnit : TestControllable {
    int32_t GetWeaponCount() const override { return 1; }
    Weapon* GetWeapon(int32_t i) override { return i == 0 ? weapon : nullptr; }
    Aimer* GetAimer(int32_t i) override { return i == 0 ? &aimer : nullptr; }
    Weapon* weapon = nullptr;
    FuzzAimer aimer;
};

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // The bytes go through memcpy because the floats start at offset 1 and so are not aligned. A
    // read that would pass the end gives 0 and still moves the position on, so a short input turns
    // into zeros for everything after it.
    float Next() {
        float f = 0.0f;
        if (at + sizeof f <= size) std::memcpy(&f, data + at, sizeof f);
        at += sizeof f;
        return f;
    }
    Vector3 NextVector() {
        // x and y are drawn in their own declaration because constructor arguments are evaluated
        // in no fixed order; with only z drawn in the call, the bytes map to x, y, z.
        const float x = Next(), y = Next();
        return Vector3(x, y, Next());
    }
};

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One run draws 39 floats after the first byte, so bytes past the first 157 change nothing.
    if (size > 4096) return 0;
    static const char* const kKinds[] = {"EntitySoldier", "EntityHover", "EntityFlyer", "EntityWalker",
                                         "EntityRollgard", "MountedTurret"};
    Reader r{data, size};
    // This byte makes three choices from overlapping bits: 0x8A is 138, so 138 % 6 = 0 picks
    // EntitySoldier, bit 7 turns the move request on, and (138 >> 3) & 3 = 1 is the aim kind.
    // Empty input gives 0.
    const uint8_t kind = size > 0 ? data[0] : 0;
    r.at = 1;
    GameObject self(HashName(kKinds[kind % 6]));
    FuzzWeapon weapon;
    FuzzUnit unit;
    unit.entity = &self;
    unit.weapon = &weapon;
    self.SetControllable(&unit);
    // Facing: a rotation about y by a fuzzed angle (finite, or the identity).
    const float yaw = r.Next();
    Matrix4 m = Matrix4::Identity();
    if (Finite(yaw)) {
        const float s = std::sin(yaw), c = std::cos(yaw);
        m.m[0][0] = c;
        m.m[0][2] = -s;
        m.m[2][0] = s;
        m.m[2][2] = c;
    }
    m.Row(3) = r.NextVector();
    unit.matrix = m;
    self.SetMatrix(m);
    unit.SetAim(r.NextVector(), r.NextVector());
    unit.aimer.SetAimPoints(r.NextVector(), r.NextVector());
    weapon.speed = r.Next();
    weapon.gravity = r.Next();
    SteerMoveRequest move;
    move.active = (kind & 0x80) != 0;
    move.point = r.NextVector();
    SteerAimRequest aim;
    aim.kind = (kind >> 3) & 3;
    aim.point = r.NextVector();
    aim.parameter = r.Next();
    const float lookAhead = r.Next(), b = r.Next(), c = r.Next(), rate = r.Next(), g = r.Next();
    float throttle = 0.0f, strafe = 0.0f, turn = 0.0f, pitch = 0.0f;
    SteerTowardsPoint(&unit, move, lookAhead, aim, b, c, rate, g, &throttle, &strafe, &turn, &pitch);
    // The bounds hold for NaN and infinite points, speeds and rates too, since none are filtered
    // before the call.
    for (float v : {throttle, strafe, turn, pitch}) Check(Finite(v) && v >= -2.0f && v <= 2.0f);
    const Vector3 point = r.NextVector();
    (void)IsAimedAt(&unit, point);
    Vector3 lead(0.0f, 0.0f, 0.0f);
    const Vector3 target = r.NextVector(), velocity = r.NextVector();
    unit.aimer.AttachWeapon(&weapon);
    (void)unit.aimer.ComputeLead(target, velocity, &lead);
    // The lead must be finite only when target, velocity and fire point are; weapon speed and
    // gravity are not in the condition, so a NaN or zero there is no excuse.
    if (Finite(target) && Finite(velocity) && Finite(unit.aimer.GetFirePoint())) Check(Finite(lead));
    // The unit is declared after self and so destroyed first; clearing the link keeps self from
    // holding a pointer to a dead unit.
    self.SetControllable(nullptr);
    return 0;
}
