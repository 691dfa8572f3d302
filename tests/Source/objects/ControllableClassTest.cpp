/*
 * Checks how a controllable's class reads its property lines, what a derived class takes over from
 * it, and how it works out the fire point handed to a seat's weapons. The first test feeds text
 * values, good and bad, into one class and reads the fields back. The second loads a small model,
 * sets a fire point from it and calls UpdateSeatWeapons with and without an animation bank, a bone
 * table and a known bone. A recording seat keeps the matrix it was given, so each result can be
 * compared. The steps of both tests build on one another, since the class keeps its settings
 * between them.
 */
#include <gtest/gtest.h>

#include "Graphics/PC/RedModel.h"
#include "support/TestRedModels.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "TestControllable.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {

// Records the fire point its weapons were given.
class Seat : public TestControllable {
public:
    using TestControllable::TestControllable;
    void UpdateWeapons(const Matrix4& firePoint, void*, int32_t bank, bool flag, float, float, float,
                       float) override {
        lastFirePoint = firePoint;
        lastBank = bank;
        lastFlag = flag;
        ++updates;
    }
    Matrix4 lastFirePoint;
    // Neither a bank index nor the -1 that stands for no bank, so a seat that was never updated
    // can be told apart.
    int32_t lastBank = -2;
    bool lastFlag = false;
    int updates = 0;
};

// The offset lands in row 3, the row the tests read back, as D3DX matrices work on row vectors.
Matrix4 Translation(float x, float y, float z) {
    Matrix4 m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

TEST(ControllableClassTest, PropertyLines) {
    ControllableClass c;
    struct Line {
        uint32_t hash;
        const char* text;
    } lines[] = {
        {ControllableClass::kPropVectorTable3, "2 1 2 3"},
        {ControllableClass::kPropVectorTable1, "6 9 9 9"},    // index outside 0..5: nothing
        {ControllableClass::kPropVectorTable1, "-1 9 9 9"},
        {ControllableClass::kPropValueTable, "5 0.5"},
        {ControllableClass::kPropFlagF, "0"},                 // inverted
        {ControllableClass::kPropFieldOfView, "60"},
        {ControllableClass::kPropControlKind, "self"},
        {ControllableClass::kPropControlKind, "sideways"},    // unknown word: kind kept, line taken
        {ControllableClass::kPropIntegerA, "99999999999"},    // clamps
        {ControllableClass::kPropFirstPersonMode, "2"},
        {ControllableClass::kPropFallMode, "none"},
        {ControllableClass::kPropFirePointBone, "bone_barrel"},
    };
    // True means that the property is known, not that its value was used: the lines with a bad
    // index or word are taken too. Only the unknown hash below gives false.
    for (const Line& l : lines) EXPECT_TRUE(c.SetProperty(l.hash, l.text, nullptr)) << l.text;
    EXPECT_FALSE(c.SetProperty(0x12345678u, "1", nullptr));
    // The first number is the index and the other three are the vector, so "2 1 2 3" puts (1, 2,
    // 3) in slot 2.
    EXPECT_EQ(c.vectorTables[2][2], Vector3(1, 2, 3));
    // Neither index 6 nor -1 may touch a slot, so the whole table must still be zero.
    for (const Vector3& v : c.vectorTables[0]) EXPECT_EQ(v, Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(c.valueTable[5], 0.5f);
    EXPECT_TRUE(c.flagF);
    // 60 degrees in radians.
    EXPECT_FLOAT_EQ(c.fieldOfView, 1.0471975f);
    EXPECT_EQ(c.controlKind, 1);
    EXPECT_EQ(c.integerA, INT32_MAX);
    EXPECT_EQ(c.fallMode, 1);   // "none" is no fall word
    EXPECT_EQ(c.firePointBone, HashNameCrc("bone_barrel"));
    EXPECT_TRUE(c.byName);
    c.SetProperty(ControllableClass::kPropFlagF, "1");
    EXPECT_FALSE(c.flagF);
    c.SetProperty(ControllableClass::kPropFallMode, "fall");
    c.SetProperty(ControllableClass::kPropFallMode, "nonsense");
    EXPECT_EQ(c.fallMode, 1);

    // A derived class copies all but the fall mode.
    c.fallMode = 0;
    ControllableClass derived(&c);
    EXPECT_EQ(derived.fallMode, 1);
    EXPECT_EQ(derived.controlKind, 1);
    EXPECT_EQ(derived.firstPersonMode, 2);
    EXPECT_EQ(derived.vectorTables[2][2], Vector3(1, 2, 3));
    EXPECT_EQ(derived.firePointBone, c.firePointBone);
}

TEST(ControllableClassTest, FirePointFromTheModelAndTheBoneTable) {
    // hp_fire hangs on bone_gun, 2 units along z.
    RedModel* model =
        LoadTestRedModel("turret_model", Vector3(-1, -1, -1), Vector3(1, 1, 1),
                         {{"bone_gun", "", Matrix4::Identity()}, {"hp_fire", "bone_gun", Translation(0, 0, 2)}});
    ASSERT_NE(model, nullptr);
    ControllableClass c;
    // The hardpoint is resolved to its parent bone, and its offset is kept for the fire point;
    // byName stays false.
    c.SetProperty(ControllableClass::kPropFirePointMatrix, "hp_fire", model);
    EXPECT_EQ(c.firePointBone, HashNameCrc("bone_gun"));
    EXPECT_FALSE(c.byName);
    c.SetProperty(ControllableClass::kPropFirePointMatrix, "missing", model);   // no bone: nothing
    EXPECT_EQ(c.firePointBone, HashNameCrc("bone_gun"));

    Seat seat;
    const Matrix4 seatMatrix = Translation(10, 0, 0);
    c.UpdateSeatWeapons(&seat, nullptr, seatMatrix, nullptr, 0.1f, 0, 0, 0);
    EXPECT_EQ(seat.lastBank, -1);   // no bank: the seat matrix as it is
    EXPECT_EQ(seat.lastFirePoint, seatMatrix);

    // Empties the name list so that "turret" becomes bank 0.
    ClearAnimationBankNames();
    c.SetProperty(ControllableClass::kPropAnimationBank, "turret", nullptr);
    ASSERT_EQ(c.animationBank, 0);
    BoneMatrixTable bones;
    const Matrix4 gun = Translation(0, 3, 0);
    bones.SetBone(HashNameCrc("bone_gun"), gun);
    c.UpdateSeatWeapons(&seat, &bones, seatMatrix, nullptr, 0.1f, 0, 0, 0);
    // The offsets add up: (0, 0, 2) + (0, 3, 0) + (10, 0, 0).
    EXPECT_EQ(seat.lastFirePoint.Row(3), Vector3(10, 3, 2));   // fire point x bone x seat
    c.UpdateSeatWeapons(&seat, nullptr, seatMatrix, nullptr, 0.1f, 0, 0, 0);
    EXPECT_EQ(seat.lastFirePoint.Row(3), Vector3(10, 0, 2));   // no bone: fire point x seat

    // By name, a bone the table lacks leaves the seat matrix alone.
    c.SetProperty(ControllableClass::kPropFirePointBone, "bone_missing", nullptr);
    // Unlike the call before, no hardpoint offset is added here: z stays 0.
    c.UpdateSeatWeapons(&seat, &bones, seatMatrix, nullptr, 0.1f, 0, 0, 0);
    EXPECT_EQ(seat.lastFirePoint, seatMatrix);
    EXPECT_TRUE(seat.lastFlag);
    // A null seat is passed over; the count stays at the four calls made above.
    c.UpdateSeatWeapons(nullptr, &bones, seatMatrix, nullptr, 0.1f, 0, 0, 0);
    EXPECT_EQ(seat.updates, 4);
    ClearModelTable();
}

}  // namespace
