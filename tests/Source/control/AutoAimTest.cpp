// Auto-aim of a player's weapon channel: the aim score, the search for the
// best target in the cone (cloaked enemies and blocked lines left out), the
// fallback target, and keeping or dropping a lock by masks and distance.
#include "Source/soldier/SoldierPools.h"
#include "support/ObjectWorldTest.h"

#include "Source/collision/CollisionManager.h"
#include "Source/control/AutoAim.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetUpdateFields.h"
#include "Source/objects/Character.h"
#include "Source/objects/TestControllable.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponKindClasses.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::vector<GameObject*> s_inRange;
std::vector<const GameObject*> s_behindWall;

int GatherScripted(const Vector3&, GameObject** out, float, int capacity, const GameObject* skip, uint32_t) {
    int n = 0;
    for (GameObject* o : s_inRange)
        if (o != skip && n < capacity) out[n++] = o;
    return n;
}

// A wall hides the objects listed: a segment ending near one of them is blocked.
bool BlockedScripted(const Vector3&, const Vector3& b, GameObject* const*, int, uint32_t) {
    for (const GameObject* o : s_behindWall) {
        const Vector3 d = o->GetCurrentMatrix().Row(3) - b;
        if (D3DXVec3LengthSq(&d) < 1.0f) return true;
    }
    return false;
}

struct Gunner : TestControllable {
    using TestControllable::TestControllable;
    int32_t GetWeaponIndex(int32_t channel) const override { return channel == 0 ? 0 : -1; }
    Weapon* GetWeapon(int32_t index) override { return index == 0 ? &weapon : nullptr; }
    Weapon weapon;
};

class AutoAimTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        AutoAim::SetQueries(&GatherScripted, &BlockedScripted);
        weaponClass = std::make_unique<WeaponCannonClass>(HashName("aim_test_rifle"));
        weaponClass->aimRange = 100.0f;
        weaponClass->aimCone = 0.1f;
        weaponClass->lockRange = 40.0f;
        gunner.weapon.SetClass(weaponClass.get());
        self = Make(1);
        self->SetDisguiseTeam(1);
        gunner.entity = self.get();
        // At the origin looking down +z.
        gunner.SetAim(Vector3(0, 0, 0), Vector3(0, 0, 1));
    }
    void TearDown() override {
        s_inRange.clear();
        s_behindWall.clear();
        AutoAim::SetQueries(nullptr, nullptr);
        ResetNetControllerServices();
        objects.clear();
        self.reset();
        gunner.entity = nullptr;
        weaponClass.reset();
        ObjectWorldTest::TearDown();
    }
    GameObject* Place(int32_t team, const Vector3& at) {
        objects.push_back(Make(team));
        objects.back()->SetDisguiseTeam(team);   // as the instance's team property sets it
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        objects.back()->SetMatrix(m);
        s_inRange.push_back(objects.back().get());
        return objects.back().get();
    }
    void Aim(bool fire = false) { AutoAim::Run(&gunner, 0, fire, true); }

    std::unique_ptr<WeaponClass> weaponClass;
    Gunner gunner{nullptr, 0};
    std::unique_ptr<PlainObject> self;
    std::vector<std::unique_ptr<PlainObject>> objects;
};

TEST(AimScore, ConeRangeAndOrder) {
    const Vector3 o(0, 0, 0), d(0, 0, 1);
    struct Case {
        const char* what;
        Vector3 target;
        float radius, slope, range, score;
    } cases[] = {
        {"on the axis: its distance", {0, 0, 10}, 0, 0.1f, 100, 10.0f},
        {"off the axis: 16 x squared offset + distance", {0.5f, 0, 10}, 0, 0.1f, 100, 0.25f * 16 + 10},
        {"behind", {0, 0, -1}, 0, 0.1f, 100, -1.0f},
        {"beyond the range", {0, 0, 101}, 0, 0.1f, 100, -1.0f},
        {"beyond the range but its radius reaches", {0, 0, 101}, 2, 0.1f, 100, 101.0f},
        {"outside the cone", {2, 0, 10}, 0, 0.1f, 100, -1.0f},
        {"outside the cone but its radius reaches", {2, 0, 10}, 1.5f, 0.1f, 100, 4 * 16 + 10.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(AimScore(o, d, c.radius, c.target, c.slope, c.range), c.score, 1e-4f) << c.what;
}

TEST_F(AutoAimTest, TheBestScoreInTheConeWinsAndTheWideConeGivesTheFallback) {
    GameObject* offAxis = Place(2, Vector3(0.8f, 0, 20));
    GameObject* onAxis = Place(2, Vector3(0.1f, 0, 30));
    GameObject* wide = Place(2, Vector3(2.0f, 0, 10));   // outside 0.1, inside 0.25: fallback only
    Aim();
    EXPECT_EQ(gunner.GetAutoAimTarget(0), onAxis);
    EXPECT_NE(gunner.GetFallbackTarget(0), wide) << "nearer but further off the axis";
    EXPECT_EQ(gunner.GetAimTargetRelation(0), -1);
    EXPECT_EQ(gunner.GetFallbackTarget(0), onAxis) << "the fallback is the best of the wide cone";
    // Fire widens the cone: the nearer, wider ones now score.
    Aim(true);
    EXPECT_EQ(gunner.GetAutoAimTarget(0), onAxis) << "an unlocked target is held, and others must beat it";
    // It moves out of the cone: dropped, and the next best is taken.
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(10, 0, 30);
    onAxis->SetMatrix(m);
    // The host of a network game ranks the player's aim target higher in that player's updates.
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(true);
    Aim();
    EXPECT_EQ(gunner.GetAutoAimTarget(0), offAxis);
    SetNetDestinationPlayer(0);
    EXPECT_TRUE(IsRecentTarget(offAxis));
    EXPECT_FALSE(IsRecentTarget(onAxis));
    SetNetDestinationPlayer(-1);
    NetSetAmHost(false);
    SetNetGameActive(false);
    SetNetGamePending(false);
}

TEST_F(AutoAimTest, BlockedLinesDeadTargetsAndOwnVehicleAreNotAimedAt) {
    GameObject* hidden = Place(2, Vector3(0, 0, 10));
    GameObject* open = Place(2, Vector3(0.3f, 0, 40));
    s_behindWall.push_back(hidden);
    Aim();
    EXPECT_EQ(gunner.GetAutoAimTarget(0), open);
    // The wall moves onto the held one: it is dropped; nothing else is in sight.
    s_behindWall = {open};
    s_inRange = {open, hidden};
    s_behindWall.push_back(hidden);
    Aim();
    EXPECT_EQ(gunner.GetAutoAimTarget(0), nullptr);
    EXPECT_EQ(gunner.GetAimTargetRelation(0), 0);
    // A target without health is not the aim target.
    s_behindWall.clear();
    static_cast<PlainObject*>(hidden)->SetHealth(0.0f, false);
    s_inRange = {hidden};
    Aim();
    EXPECT_EQ(gunner.GetAutoAimTarget(0), nullptr);
    // The vehicle the gunner sits in is never aimed at; out of it, the same hull is.
    GameObject* hull = Place(2, Vector3(0, 0, 15));
    TestControllable ride(nullptr, -1);
    ride.entity = hull;
    Character character;
    gunner.Seat(&character, 0);
    character.SetVehicle(&ride);
    s_inRange = {hull};
    Aim();
    EXPECT_EQ(gunner.GetAutoAimTarget(0), nullptr);
    character.SetVehicle(nullptr);
    Aim();
    EXPECT_EQ(gunner.GetAutoAimTarget(0), hull);
    gunner.SetCharacter(nullptr);
}

TEST_F(AutoAimTest, KeepsALockByMasksAndLockDistance) {
    weaponClass->lockCone = 0.3f;
    GameObject* near = Place(2, Vector3(0, 0, 30));   // within 40: lockable
    Aim();
    ASSERT_EQ(gunner.weapon.GetLockedTarget(), near);
    // Locked: held in the wider lock cone, and a better one does not take over.
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(6, 0, 30);   // outside 0.1 x 30 + 0, inside 0.3 x 30
    near->SetMatrix(m);
    GameObject* better = Place(2, Vector3(0, 0, 20));
    Aim();
    EXPECT_EQ(gunner.weapon.GetLockedTarget(), near);
    EXPECT_EQ(gunner.GetAutoAimTarget(0), near);
    // Out of the lock cone: dropped; the better one is found and locked.
    m.Row(3) = Vector3(12, 0, 30);
    near->SetMatrix(m);
    Aim();
    EXPECT_EQ(gunner.weapon.GetLockedTarget(), better);

    struct Case {
        const char* what;
        int32_t team;
        float z;
        uint32_t relationMask, kindMask;
        bool locks;
    } cases[] = {
        {"enemy within the lock distance", 2, 30, 1, 0x9F, true},
        {"enemy beyond it: aimed at, not locked", 2, 60, 1, 0x9F, false},
        {"friend with enemies-only mask", 1, 30, 1, 0x9F, false},
        {"friend with a friend mask", 1, 30, 4, 0x9F, true},
        {"category not in the kind mask", 2, 30, 1, 0x9E, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gunner.weapon.SetLockedTarget(nullptr, -1);
        s_inRange.clear();
        weaponClass->lockRelationMask = c.relationMask;
        weaponClass->trackKindMask = c.kindMask;
        GameObject* t = Place(c.team, Vector3(0, 0, c.z));
        Aim();
        EXPECT_EQ(gunner.GetAutoAimTarget(0), t);
        EXPECT_EQ(gunner.weapon.GetLockedTarget(), c.locks ? t : nullptr);
        EXPECT_EQ(gunner.weapon.GetLockedTargetPart(), -1);
    }
}

TEST_F(AutoAimTest, ACloakedEnemySoldierIsNeverPickedAndALockedOneIsDropped) {
    ASSERT_TRUE(CreateCollisionManager(Vector3(-512, 0, -512), Vector3(512, 0, 512)));
    auto root = std::make_unique<EntitySoldierClass>(HashName("soldier"));
    std::unique_ptr<EntitySoldierClass> trooper(
        static_cast<EntitySoldierClass*>(root->CreateDerivedClass(HashName("aim_trooper"))));
    EntityDesc desc;
    desc.placement.Row(3) = Vector3(0, 0, 20);
    std::unique_ptr<EntitySoldier> soldier(static_cast<EntitySoldier*>(trooper->CreateObject(desc)));
    ASSERT_NE(soldier, nullptr);
    soldier->SetTeam(2);
    soldier->SetDisguiseTeam(2);
    weaponClass->lockCone = 0.3f;
    s_inRange = {soldier.get()};
    Aim();
    ASSERT_EQ(gunner.weapon.GetLockedTarget(), soldier.get());
    soldier->SetInvisibility(0.5f);
    Aim();
    EXPECT_EQ(gunner.weapon.GetLockedTarget(), nullptr);
    EXPECT_EQ(gunner.GetAutoAimTarget(0), nullptr);
    // A cloaked friend still counts.
    soldier->SetTeam(1);
    soldier->SetDisguiseTeam(1);
    weaponClass->lockRelationMask = 4;
    Aim();
    EXPECT_EQ(gunner.GetAutoAimTarget(0), soldier.get());
    s_inRange.clear();
    gunner.weapon.SetLockedTarget(nullptr, -1);
    gunner.SetAutoAim(0, nullptr, nullptr, 0);
    soldier.reset();
    trooper.reset();
    root.reset();
    DestroyCollisionManager();
    soldier_test::ReleaseSoldierPools();
}

}  // namespace
