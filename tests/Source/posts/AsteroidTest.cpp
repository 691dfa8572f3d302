// Asteroids through their class: the class keys (ranges, at most ten pieces,
// explosions, a derived class's copy), flight along the own z axis with the
// spin, the collision rule (another asteroid leaves it whole, any other game
// object destroys it at its next step), the break-up into pieces at the
// model's bones flying outwards, and the path spawner round a level's path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Source/collision/CollisionContact.h"
#include "Source/net/BitStream.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/Asteroid.h"
#include "Source/posts/AsteroidClass.h"
#include "Source/posts/AsteroidField.h"
#include "Source/world/RedPath.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "tests/Source/soldier/SoldierWorld.h"
#include "tests/support/MemoryLevel.h"
#include "tests/support/PathLevel.h"
#include "tests/support/ObjectWorldTest.h"
#include "tests/support/TestRedModels.h"

namespace {

using soldier_test::kDt;

// Reduces a vector to one distance, so that a check such as Length3(a - b) near 0 covers x, y and
// z with a single tolerance.
float Length3(const Vector3& v) { return std::sqrt(Dot(v, v)); }

// Every asteroid its classes make, kept for the checks and the clean-up.
std::vector<Asteroid*> s_made;

// Wraps both creation calls so that each asteroid made through the fixture's classes is noted in
// s_made. That includes the pieces an asteroid makes for itself when it breaks up, which a test
// could not otherwise reach or delete.
class TrackedAsteroidClass : public AsteroidClass {
public:
    using AsteroidClass::AsteroidClass;
    // The derived class is a tracked one again. A plain AsteroidClass here would make rocks that
    // escape s_made, so TearDown would not delete them and the piece counts would miss them.
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return new TrackedAsteroidClass(this, typeNameHash); }
    // A null result is passed on but not noted, so s_made holds only real objects and TearDown can
    // delete its entries without a check. The caller gets a borrowed pointer, since s_made is what
    // frees the rock.
    Entity* CreateObject(const EntityDesc& desc) override {
        Entity* e = AsteroidClass::CreateObject(desc);
        if (e != nullptr) s_made.push_back(static_cast<Asteroid*>(e));
        return e;
    }
};

class AsteroidTest : public soldier_test::SoldierWorld {
protected:
    // The model is entered in the table before the root class exists, because Class() later sets
    // the geometry by the name "tst_rock", which has to be found there.
    void SetUp() override {
        SoldierWorld::SetUp();
        // Room for 32 rocks at once; the largest number made by a test here is the twelve of the
        // path spawner.
        Asteroid::GetPool().SetCapacity(32);
        ClearGameModelTable();
        rockModel = std::make_unique<GameModel>();
        rockModel->name = HashName("tst_rock");
        // One box model with two bones, one unit above and one unit beside the origin. The
        // break-up test relies on that unit distance when it measures how far each piece starts
        // from the centre.
        rockModel->firstModel = rockModel->models[0] =
            LoadTestRedModel("tst_rock", Vector3(-1, -1, -1), Vector3(1, 1, 1),
                             {{"chip_up", "", At(0, 1, 0)}, {"chip_side", "", At(1, 0, 0)}});
        AddGameModel(rockModel.get());
        root = std::make_unique<TrackedAsteroidClass>(HashName("asteroid"));
    }
    // The order runs from users to what they use: scheduled tasks first, then the rocks, the
    // derived classes, the root, the models and last the pool, whose storage must outlive the
    // rocks deleted above.
    void TearDown() override {
        ClearAllThreadSchedules();
        for (Asteroid* a : s_made) delete a;
        s_made.clear();
        classes.clear();
        root.reset();
        ClearGameModelTable();
        ClearModelTable();   // the rock's model and skeleton
        Asteroid::GetPool().Release();
        SoldierWorld::TearDown();
    }
    // Row 3 of the matrix holds the position, and rows 0 to 2 the axes, which stay those of the
    // identity.
    static Matrix4 At(float x, float y, float z) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = Vector3(x, y, z);
        return m;
    }
    // Makes a class under the root and gives it the test model. The vector owns the class and the
    // pointer is borrowed, valid until TearDown clears the vector.
    AsteroidClass* Class(const char* name) {
        auto* c = static_cast<AsteroidClass*>(root->CreateDerivedClass(HashName(name)));
        classes.emplace_back(c);
        c->SetProperty(EntityGeometryClass::kPropGeometry, "tst_rock");
        return c;
    }
    // Creates and then initialises, as two separate steps. Null comes back when creation fails, so
    // callers assert before use.
    Asteroid* Make(AsteroidClass* c, const Matrix4& placement) {
        EntityDesc desc;
        desc.placement = placement;
        auto* rock = static_cast<Asteroid*>(c->CreateObject(desc));
        if (rock != nullptr) rock->Initialize();
        return rock;
    }
    // The model table is given a raw pointer to this object, so the table is cleared in TearDown
    // while the model is still alive.
    std::unique_ptr<GameModel> rockModel;
    std::unique_ptr<AsteroidClass> root;
    std::vector<std::unique_ptr<AsteroidClass>> classes;
};

TEST_F(AsteroidTest, TheClassReadsItsRangesAndAtMostTenPiecesAndADerivedClassCopiesThem) {
    AsteroidClass* c = Class("tst_belt_rock");
    c->SetProperty(AsteroidClass::kPropSpeedMin, "4");
    c->SetProperty(AsteroidClass::kPropSpeedMax, "not a number");   // left as it was
    c->SetProperty(AsteroidClass::kPropSpinMin, "0.5");
    c->SetProperty(AsteroidClass::kPropCollide, "0");
    // Eleven valid lines against a limit of ten: the first ten fill indexes 0 to 9 and the last
    // must leave the count and the entries alone.
    for (int i = 0; i < 11; ++i) c->SetProperty(AsteroidClass::kPropPiece, "tst_chip chip_up");
    c->SetProperty(AsteroidClass::kPropPiece, "only_a_class");   // no bone: not a piece
    c->SetProperty(AsteroidClass::kPropExplosion, "no_such_blast");
    EXPECT_FLOAT_EQ(c->speedMin, 4.0f);
    // 30 is the value the class had before the unreadable text, so a failed parse keeps the old
    // number instead of storing 0.
    EXPECT_FLOAT_EQ(c->speedMax, 30.0f);
    EXPECT_FLOAT_EQ(c->spinMin, 0.5f);
    EXPECT_EQ(c->collide, 0);
    EXPECT_EQ(c->pieceCount, AsteroidClass::kMaxPieces) << "an eleventh piece is ignored";
    EXPECT_EQ(c->pieces[9].boneHash, HashNameCrc("chip_up"));
    EXPECT_EQ(c->destroyExplosion, nullptr);
    // Derived after the keys were set, so the copy shows the changed values: 4 for the speed, ten
    // pieces and no collision.
    auto* derived = static_cast<AsteroidClass*>(c->CreateDerivedClass(HashName("tst_belt_rock2")));
    classes.emplace_back(derived);
    EXPECT_FLOAT_EQ(derived->speedMin, 4.0f);
    EXPECT_EQ(derived->pieceCount, AsteroidClass::kMaxPieces);
    EXPECT_EQ(derived->collide, 0);
}

TEST_F(AsteroidTest, AnAsteroidFliesAlongItsOwnZAxisAndTurnsAtItsSpin) {
    AsteroidClass* c = Class("tst_drifter");
    // With the minimum equal to the maximum the range has one value, which lets the checks below
    // name an exact speed and spin rate.
    c->SetProperty(AsteroidClass::kPropSpeedMin, "5");
    c->SetProperty(AsteroidClass::kPropSpeedMax, "5");
    c->SetProperty(AsteroidClass::kPropSpinMin, "1");
    c->SetProperty(AsteroidClass::kPropSpinMax, "1");
    // Facing +x: its z axis is the world x axis.
    Matrix4 facing = Matrix4::Identity();
    // The x axis becomes world -z and the z axis world +x, while y stays up. The three rows remain
    // a right-handed rotation, since (0,0,-1) x (0,1,0) = (1,0,0).
    facing.Row(0) = Vector3(0, 0, -1);
    facing.Row(2) = Vector3(1, 0, 0);
    facing.Row(3) = Vector3(0, 50, 0);
    Asteroid* rock = Make(c, facing);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->GetObjectKind(), 20);
    EXPECT_FALSE(rock->IsTargetable());
    EXPECT_FLOAT_EQ(rock->GetMass(), Asteroid::kMass);
    EXPECT_NEAR(Length3(rock->GetVelocity() - Vector3(5, 0, 0)), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(rock->GetMaxSpeed(), 5.0f) << "the speed along its own z axis";
    // Each component of the axis is at most 1 in size, so its length is at most the square root of
    // 3, about 1.73; the rate of 1 leaves that bound unchanged.
    EXPECT_LE(Length3(rock->GetAngularVelocity()), std::sqrt(3.0f) + 1e-5f) << "a rate of 1 about an axis in the unit cube";
    const Matrix4 before = rock->GetMatrix();
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(rock->Run(kDt));
    EXPECT_NEAR(rock->GetMatrix().Row(3).x, 5.0f, 1e-3f) << "one second at 5 units a second";
    EXPECT_NEAR(rock->GetMatrix().Row(3).y, 50.0f, 1e-4f);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(Length3(rock->GetMatrix().Row(r)), 1.0f, 1e-4f) << "still a rotation";
    // The spin axis can come out close to zero, and then the rock hardly turns. The check for a
    // changed x axis is made only when there is enough spin to see.
    if (Length3(rock->GetAngularVelocity()) > 0.01f)
        EXPECT_GT(Length3(rock->GetMatrix().Row(0) - before.Row(0)), 1e-3f) << "it turned";
    // The result is the signed part of the velocity along the z axis, not its length: -2 along
    // that axis must read as negative.
    rock->SetVelocity(rock->GetMatrix().Row(2) * -2.0f);
    EXPECT_LT(rock->GetMaxSpeed(), 0.0f) << "flying against its own z axis";
}

TEST_F(AsteroidTest, AnotherAsteroidLeavesItWholeAnyOtherObjectBreaksItIntoPiecesAtItsBones) {
    AsteroidClass* chip = Class("tst_chip");
    // The chips have no flight speed of their own class, so the velocity measured below comes from
    // the break-up alone.
    chip->SetProperty(AsteroidClass::kPropSpeedMin, "0");
    chip->SetProperty(AsteroidClass::kPropSpeedMax, "0");
    AsteroidClass* c = Class("tst_cracker");
    c->SetProperty(GameObjectClass::kPropMaxHealth, "100");
    c->SetProperty(AsteroidClass::kPropPiece, "tst_chip chip_up");
    c->SetProperty(AsteroidClass::kPropPiece, "tst_chip chip_side");
    c->SetProperty(AsteroidClass::kPropPiece, "tst_chip no_such_bone");   // skipped
    c->SetProperty(AsteroidClass::kPropPiece, "no_such_class chip_up");   // skipped
    Asteroid* rock = Make(c, At(0, 10, 0));
    Asteroid* other = Make(c, At(3, 10, 0));
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(other, nullptr);
    const float health = rock->GetHealth();
    ASSERT_GT(health, 0.0f);
    CollisionContact contact{};
    rock->OnCollision(contact, other, nullptr);
    EXPECT_EQ(rock->GetHealth(), health) << "two asteroids both keep their health";
    GameObjectClass plain(HashName("tst_plain"));
    PlainObject soldier(&plain, EntityDesc());
    rock->OnCollision(contact, &soldier, nullptr);
    EXPECT_EQ(rock->GetHealth(), 0.0f);
    // New pieces are appended to s_made, so the count taken before the step marks where they
    // begin.
    const size_t before = s_made.size();
    EXPECT_FALSE(rock->Run(kDt)) << "it breaks up at its next step";
    EXPECT_FALSE(rock->IsAlive());
    // Four piece lines were given; the unknown bone and the unknown class each drop one, which
    // leaves two.
    ASSERT_EQ(s_made.size(), before + 2) << "one piece per found bone and class";
    // The pieces at the bones, flying out at 50 units a second.
    for (size_t i = before; i < s_made.size(); ++i) {
        const Asteroid* piece = s_made[i];
        EXPECT_EQ(piece->GetAsteroidClass(), chip);
        // The offset from the rock's centre is the bone's own offset, (0,1,0) or (1,0,0) before
        // any turn. Having length 1, it also serves as the direction that is scaled to the piece's
        // speed.
        const Vector3 out = piece->GetMatrix().Row(3) - Vector3(0, 10, 0);
        EXPECT_NEAR(Length3(out), 1.0f, 1e-4f);
        EXPECT_NEAR(Length3(piece->GetVelocity() - out * Asteroid::kPieceSpeed), 0.0f, 1e-3f);
    }
}

TEST_F(AsteroidTest, ThePathSpawnerScattersTheCountWithinTheRadiusOfThePathsCurve) {
    // A straight lane along z from 0 to 20 at height 20, so the distance to the curve is simply
    // the distance in x and y.
    std::vector<uint8_t> bytes = PathLevelBytes("tst_lane", {Vector3(0, 20, 0), Vector3(0, 20, 10), Vector3(0, 20, 20)});
    ASSERT_TRUE(ReadMemoryLevel(bytes));
    ASSERT_NE(FindPath(HashName("tst_lane")), nullptr);
    AsteroidClass* c = Class("tst_lane_rock");
    const float numbers[7] = {12, 0, 1, 0, 0, 1, 0};   // twelve, flying straight up
    SpawnAsteroidsAlongPath(c, 2.0f, HashName("tst_lane"), numbers);
    ASSERT_EQ(s_made.size(), 12u);
    int checked = 0;
    for (const Asteroid* rock : s_made) {
        const Vector3 at = rock->GetMatrix().Row(3);
        EXPECT_LE(std::sqrt(at.x * at.x + (at.y - 20) * (at.y - 20)), 2.0f + 1e-3f) << "within the radius";
        EXPECT_GE(at.z, -1e-3f);
        EXPECT_LE(at.z, 20.0f + 1e-3f);
        EXPECT_NEAR(rock->GetMatrix().Row(2).y, 1.0f, 1e-5f) << "a vertical heading takes the world z as its up hint";
        ++checked;
    }
    EXPECT_EQ(checked, 12);
    // Differs from the first array only in its leading number, the count.
    const float none[7] = {0, 0, 1, 0, 0, 1, 0};
    SpawnAsteroidsAlongPath(c, 2.0f, HashName("tst_lane"), none);
    SpawnAsteroidsAlongPath(c, 2.0f, HashName("no_lane"), numbers);
    EXPECT_EQ(s_made.size(), 12u) << "a count of 0 and an unknown path make nothing";
}

}  // namespace

namespace {

// A client's asteroid takes the host's velocity and spin from the creation
// record (the magnitudes exact) and its matrix from each update.
TEST_F(AsteroidTest, ACreationRecordCarriesVelocityAndSpinAndAnUpdateTheMatrix) {
    AsteroidClass* c = Class("tst_replicated");
    c->SetProperty(AsteroidClass::kPropSpeedMin, "7");
    c->SetProperty(AsteroidClass::kPropSpeedMax, "7");
    Asteroid* host = Make(c, At(10, 40, -5));
    Asteroid* client = Make(c, At(0, 0, 0));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    // Twelve steps move and turn the host, so that its matrix no longer equals the one it was
    // placed with and the update has something to carry.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(host->Run(kDt));
    // Both rocks got a speed of 7 from the class. Zeroing the client's makes sure that the match
    // below comes from the record.
    client->SetVelocity(Vector3(0, 0, 0));
    BitStream s;
    s.BeginWrite();
    // The stream has no markers between the two parts, so the client must read the creation record
    // and the update in the order they are written here.
    host->WriteNetCreate(s);
    host->WriteNetUpdate(s, nullptr);
    s.EndWrite();
    s.BeginRead();
    client->ReadNetCreate(s);
    client->ReadNetUpdate(s, nullptr);
    EXPECT_FALSE(s.ReadPastEnd());
    s.FreePackets();
    // The magnitudes travel as raw floats: only the direction's quantisation remains.
    EXPECT_NEAR(Length3(client->GetVelocity() - host->GetVelocity()), 0.0f, 0.002f * 7.0f);
    // The tolerance grows with the spin, because an error in direction shifts the vector in
    // proportion to its length.
    EXPECT_NEAR(Length3(client->GetAngularVelocity() - host->GetAngularVelocity()), 0.0f,
                0.002f * Length3(host->GetAngularVelocity()));
    for (int r = 0; r < 4; ++r)
        EXPECT_NEAR(Length3(client->GetMatrix().Row(r) - host->GetMatrix().Row(r)), 0.0f, 0.01f) << "row " << r;
}

}  // namespace
