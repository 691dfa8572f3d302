// AI utilities: the set-up's pool layouts and settings, kind indices, the
// view cone, post reach, the character-pair masks and the node table.
#include "support/ObjectWorldTest.h"

#include <memory>
#include <optional>
#include <string_view>

#include "Source/ai/AIUtil.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/CommandPostClass.h"
#include "Source/posts/PostLevelServices.h"
#include "base/MemoryPool.h"

namespace {

// An object answering to up to two more type names, with a maximum speed.
class KindObject : public PlainObject {
public:
    KindObject(GameObjectClass* cls, const char* a, const char* b = nullptr)
        : PlainObject(cls, EntityDesc{}), a_(HashName(a)), b_(b != nullptr ? HashName(b) : 0) {}
    bool IsKindOf(uint32_t typeId) const override {
        return typeId == a_ || (b_ != 0 && typeId == b_) || PlainObject::IsKindOf(typeId);
    }
    float GetMaxSpeed() const override { return maxSpeed; }
    float maxSpeed = 0.0f;

private:
    uint32_t a_, b_;
};

class AIUtilities : public ObjectWorldTest {
protected:
    void ReleaseTestObjects() override { CleanupAI(); }
    std::unique_ptr<KindObject> At(const Vector3& p, const char* kind = "EntitySoldier", const char* also = nullptr) {
        auto o = std::make_unique<KindObject>(cls.get(), kind, also);
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = p;
        o->SetMatrix(m);
        return o;
    }
};

TEST_F(AIUtilities, SetupLaysOutTheEightPoolsAndRestoresTheSettings) {
    struct Row {
        const char* name;
        uint32_t capacity;
    } rows[] = {{"UnitController", 600}, {"UnitAgent", 600}, {"Navigator", 600}, {"PathFollower", 600},
                {"ConnectivityGraphFollower", 600}, {"BaseHint", 350}, {"AIGoal", 20}, {"RayRequest", 201}};
    // The pools the game's start-up registers for modules not built yet.
    std::optional<MemoryPool> registered[8];
    for (int i = 0; i < 8; ++i)
        if (MemoryPool::Find(rows[i].name) == nullptr && std::string_view(rows[i].name) != "Navigator" &&
            std::string_view(rows[i].name) != "PathFollower")
            registered[i].emplace(rows[i].name, 64);
    SetStayInTurrets(true);
    SetStationaryWaitTime(10000.0f);
    SetupAI();
    for (const Row& r : rows) {
        MemoryPool* pool = MemoryPool::Find(r.name);
        ASSERT_NE(pool, nullptr) << r.name;
        if (!pool->HoldsMemory()) {
            EXPECT_EQ(pool->GetCapacity(), r.capacity) << r.name;
        }
    }
    EXPECT_FLOAT_EQ(GetAIMissionSettings().stationaryWaitTime, 10.0f);
    EXPECT_FALSE(GetAIMissionSettings().stayInTurrets);
    EXPECT_TRUE(GetAIMissionSettings().allowBlindJetJumps);
    EXPECT_FLOAT_EQ(GetAIMissionSettings().snipeSuitabilityDistance, 70.0f);
    EXPECT_TRUE(IsAISetUp());
    CleanupAI();
    EXPECT_FALSE(IsAISetUp());
}

TEST_F(AIUtilities, KindIndicesTestTheArmedBuildingBeforeTheBuilding) {
    struct Case {
        const char* kind;
        const char* also;
        int32_t index;
    } cases[] = {{"EntityBuildingArmed", "EntityBuilding", 8}, {"EntityBuilding", nullptr, 9},
                 {"PassengerSlot", nullptr, 7},                {"MountedTurret", nullptr, 7},
                 {"EntityFlyer", nullptr, 5},                  {"GameObjectPlain", nullptr, 0}};
    for (const Case& c : cases) EXPECT_EQ(GetEntityKindIndex(At(Vector3(0, 0, 0), c.kind, c.also).get()), c.index) << c.kind;
    EXPECT_TRUE(IsVehicleKindMoving(At(Vector3(0, 0, 0), "EntityHover").get()));
    EXPECT_FALSE(IsVehicleKindMoving(At(Vector3(0, 0, 0)).get()));
    EXPECT_EQ(FlatNormalize(Vector3(0, 5, 0)), Vector3(1, 0, 0));
    EXPECT_EQ(SafeNormalize(Vector3(0, 0, 0)), Vector3(1, 0, 0));
}

TEST_F(AIUtilities, ASoldierBehindTheViewerIsSeenWithinTenMetres) {
    auto viewer = At(Vector3(0, 0, 0));   // facing +z
    struct Case {
        Vector3 at;
        bool seen;
    } cases[] = {{Vector3(0, 0, -9), true}, {Vector3(0, 0, -11), false}, {Vector3(0, 0, 40), true},
                 {Vector3(40, 0, 15), true}, {Vector3(40, 0, 5), false}};
    for (const Case& c : cases) {
        auto other = At(c.at);
        float d2 = -1.0f;
        EXPECT_EQ(IsInViewCone(viewer.get(), other.get(), &d2), c.seen) << c.at.x << " " << c.at.z;
        EXPECT_FLOAT_EQ(d2, D3DXVec3LengthSq(&c.at));
    }
}

TEST_F(AIUtilities, APostOnAMovingHostIsReachedWithinThirtyMetresOnABuildingTen) {
    InitCommandPostTables();
    CommandPostClass postClass;
    auto host = At(Vector3(0, 0, 0), "EntityHover");
    host->SetBoundRadius(3.0f);
    CommandPost* post = CreateCommandPost(host.get(), &postClass);
    ASSERT_NE(post, nullptr);
    struct Case {
        float hostSpeed, x;
        bool reached;
    } cases[] = {{10.0f, 29.5f, true}, {10.0f, 30.5f, false}, {0.0f, 9.5f, true}, {0.0f, 10.5f, false}};
    for (const Case& c : cases) {
        host->maxSpeed = c.hostSpeed;
        auto unit = At(Vector3(c.x, 0, 0));
        unit->SetBoundRadius(2.0f);
        EXPECT_EQ(IsWithinReach(unit.get(), post, Vector3(0, 0, 0)), c.reached) << c.hostSpeed << " " << c.x;
    }
    DeleteCommandPosts();
}

TEST_F(AIUtilities, PairMasksTellCharacterThreeFromSixtySevenAndTheNodeTableHolds128) {
    CreateCharacters(100);
    Character* owner = Character::Get(0);
    CharacterPairMask::Set(owner, Character::Get(67));
    EXPECT_TRUE(CharacterPairMask::Test(owner, Character::Get(67)));
    EXPECT_FALSE(CharacterPairMask::Test(owner, Character::Get(3)));
    CharacterPairMask::Clear(owner);
    EXPECT_FALSE(CharacterPairMask::Test(owner, Character::Get(67)));
    NodeTable table;
    for (uint32_t k = 0; k < NodeTable::kEntries; ++k) EXPECT_TRUE(table.Insert(k + 1, k));
    EXPECT_FALSE(table.Insert(1000, 1)) << "a 129th entry is refused";
    EXPECT_FALSE(table.Insert(5, 1)) << "a key is there once";
    uint32_t v = 0;
    EXPECT_TRUE(table.Find(128, &v));
    EXPECT_EQ(v, 127u);
    EXPECT_TRUE(table.Remove(3));
    EXPECT_EQ(table.GetCount(), 127);
    EXPECT_TRUE(table.Insert(1000, 1));
    Character::ResetAll();
}

}  // namespace
