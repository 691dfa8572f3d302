// Game-object classes from "entc" chunks read through the level loader:
// health of the objects made, the property chain, the first definition
// winning, bad values, the chunk index shared by the parser, damage effects
// kept per class; the life-cycle events reaching a script.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "support/CapturedLog.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/script/EventTestFixture.h"
#include "Source/collision/ChunkDesc.h"
#include "Source/core/LevelLoader.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/StringPool.h"

namespace {

using Props = std::vector<std::pair<uint32_t, const char*>>;

// Writes one class: its base, its own name, then a "PROP" for each pair of property hash and text.
// The pairs keep their order, which matters because some properties act on what an earlier one
// began.
void ClassChunk(ChunkWriter& w, const char* base, const char* type, const Props& props) {
    w.Begin("entc");
    w.StringChunk("BASE", base);
    w.StringChunk("TYPE", type);
    for (const auto& p : props) w.HashTextChunk("PROP", p.first, p.second);
    w.End();
}

// A root game-object class "test_object" and the level reader.
class GameObjectClassTest : public ::testing::Test {
protected:
    // The class list, id table, string pool and current chunk index are shared by the whole
    // program, so each test starts by resetting them. The root must exist before a level is read,
    // since the chunks name it as their base.
    void SetUp() override {
        ClearEntityClassList();
        ObjectIdTable::Clear();
        StringPool::Reset();
        EntityGeometryClass::ResetCurrentChunkIndex();
        root = new GameObjectClass(HashName("test_object"));
    }
    void TearDown() override {
        // Objects go first, while the classes they were made from still exist.
        for (GameObject* o : objects) delete o;
        // The pointers are copied out before the list is cleared, as the list is the one place
        // that holds all the classes. Derived classes share entries with their bases, so they are
        // deleted before them.
        std::vector<EntityClass*> classes;
        for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next())
            classes.push_back(static_cast<EntityClass*>(it.Get()));
        ClearEntityClassList();
        for (auto c = classes.rbegin(); c != classes.rend(); ++c) delete *c;   // newest first, the root last
        ObjectIdTable::Clear();
        StringPool::Free();
        EntityGeometryClass::ResetCurrentChunkIndex();
    }

    // Writes all classes into one level, in the order given, and reads it through the level
    // loader. A class that derives from another in the same call is listed after it, as
    // "bunker_big" is after "bunker".
    bool Read(const std::vector<std::tuple<const char*, const char*, Props>>& classes) {
        ChunkWriter w;
        w.Begin("ucfb");
        for (const auto& [base, type, props] : classes) ClassChunk(w, base, type, props);
        w.End();
        // Held in the fixture because the stream is opened on this memory.
        bytes = w.Bytes();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return ReadLevelStream(stream);
    }
    // Checks the kind before the downcast, so the result is null both for an unknown name and for
    // a class that is not a game-object class.
    static GameObjectClass* Find(const char* name) {
        EntityClass* c = FindEntityClass(HashName(name));
        return c != nullptr && c->IsKindOf(GameObjectClass::kTypeId) ? static_cast<GameObjectClass*>(c) : nullptr;
    }
    // Creates an object of the named class with an empty description and notes it for TearDown.
    // Returns null if the class is missing or makes no object.
    GameObject* Make(const char* name) {
        GameObjectClass* c = Find(name);
        if (c == nullptr) return nullptr;
        auto* o = static_cast<GameObject*>(c->CreateObject(EntityDesc{}));
        if (o != nullptr) objects.push_back(o);
        return o;
    }

    // Not deleted through this pointer: TearDown finds the root in the class list along with the
    // classes read.
    GameObjectClass* root = nullptr;
    std::vector<GameObject*> objects;
    std::vector<uint8_t> bytes;
};

}  // namespace

TEST_F(GameObjectClassTest, MaximumHealthMakesDestructibleObjectsAndTheChainReachesEntityClass) {
    // The bunker sets one property at each level of the class chain. The rock sets no health, and
    // "bunker_big" sets just value1, so its health can come from nowhere but its base.
    ASSERT_TRUE(Read({{"test_object", "bunker", {{GameObjectClass::kPropMaxHealth, "100"},
                                                  {EntityGeometryClass::kPropLighting, "dyn"},
                                                  {EntityClass::kPropValue8, "450"},
                                                  {GameObjectClass::kPropTargetCategory, "huge"}}},
                      {"test_object", "rock", {{EntityGeometryClass::kPropLighting, "stat"}}},
                      {"bunker", "bunker_big", {{EntityClass::kPropValue1, "2"}}}}));
    GameObject* bunker = Make("bunker");
    GameObject* rock = Make("rock");
    GameObject* big = Make("bunker_big");
    ASSERT_NE(bunker, nullptr);
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(big, nullptr);

    EXPECT_FLOAT_EQ(bunker->GetHealth(), 100.0f);
    EXPECT_FLOAT_EQ(bunker->GetMaxHealth(), 100.0f);
    // The flag goes together with a maximum health given by the class; the rock below has neither.
    EXPECT_EQ(bunker->GetFlagWord() & GameObject::kFlagFiniteHealth, GameObject::kFlagFiniteHealth);
    EXPECT_EQ(rock->GetHealth(), FLT_MAX);   // indestructible
    EXPECT_EQ(rock->GetMaxHealth(), FLT_MAX);
    EXPECT_EQ(rock->GetFlagWord() & GameObject::kFlagFiniteHealth, 0u);
    EXPECT_FLOAT_EQ(big->GetHealth(), 100.0f);   // copied from the base class

    // Own hashes, then EntityGeometryClass, then EntityClass.
    EXPECT_TRUE(Find("bunker")->dynamicLighting);
    EXPECT_FALSE(Find("rock")->dynamicLighting);
    EXPECT_FLOAT_EQ(Find("bunker")->value8, 450.0f);
    EXPECT_EQ(Find("bunker")->targetCategory, 16);
    // The derived class changes its own copy: it reads 2 while the bunker keeps the default of 1.
    EXPECT_FLOAT_EQ(Find("bunker_big")->value1, 2.0f);
    EXPECT_FLOAT_EQ(Find("bunker")->value1, 1.0f);

    // Lock-on category 8 by default into bits 12-15; teams start at 0.
    EXPECT_EQ(bunker->GetLockOnCategory(), 8);
    EXPECT_EQ(bunker->GetTeam(), 0);
    EXPECT_TRUE(bunker->IsKindOf(GameObject::kTypeId));
    EXPECT_TRUE(bunker->IsKindOf(EntityGeometry::kTypeId));
    EXPECT_TRUE(bunker->IsKindOf(Entity::kTypeId));
    // The same object must come back, not null as for an entity of another kind.
    EXPECT_EQ(bunker->AsGameObject(), bunker);
}

// One bad value must not stop the class from loading: the shield after it is still read. Numbers
// that parse but are out of range are brought to the nearest limit instead of being skipped.
TEST_F(GameObjectClassTest, FirstDefinitionWinsAndBadValuesLeaveDefaults) {
    CapturedLog log;
    ASSERT_TRUE(Read({{"test_object", "tower", {{GameObjectClass::kPropMaxHealth, "not a number"},
                                                 {GameObjectClass::kPropMaxShield, "40"},
                                                 {GameObjectClass::kPropChatterCode, "999"},
                                                 {GameObjectClass::kPropChatterRange, "-3"}}},
                      {"test_object", "tower", {{GameObjectClass::kPropMaxHealth, "5"}}}}));
    GameObjectClass* tower = Find("tower");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->GetBaseClass(), root);
    // A result of 5 would mean that the second "tower" had been used.
    EXPECT_EQ(tower->maxHealth, FLT_MAX);   // the bad value was skipped, the later definition ignored
    EXPECT_FLOAT_EQ(tower->maxShield, 40.0f);
    // 999 is limited to 255; keeping just its low byte would have given 231.
    EXPECT_EQ(tower->chatterCode, 255);
    // The range of -3 is raised to 0.
    EXPECT_FLOAT_EQ(tower->chatterRange, 0.0f);
    EXPECT_TRUE(log.Contains("0x19971F1B")) << log.All();
    // The root and one "tower": the repeated definition added no entry.
    EXPECT_EQ(EntityClassList().Count(), 2u);
}

// Twenty sounds with a key and one without are given to a single class, the keyless one last, to
// show that none is dropped and that the keyless one is moved to the front.
TEST_F(GameObjectClassTest, NamedSoundsKeepEveryEntryKeylessOnesFirst) {
    GameSoundScope sound;
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) names.push_back("snd" + std::to_string(i));
    for (const std::string& n : names) sound.Define({{n.c_str()}});
    sound.Define({{"plain"}});
    Props props;
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) lines.push_back("snd" + std::to_string(i) + " key" + std::to_string(i));
    lines.push_back("plain");
    // The pointers are taken once "lines" is complete. A later push_back could move the strings,
    // and short ones keep their text inside the string object, so earlier pointers would dangle.
    for (const std::string& line : lines) props.push_back({GameObjectClass::kPropNamedSound, line.c_str()});
    ASSERT_TRUE(Read({{"test_object", "siren", props}}));
    GameObjectClass* siren = Find("siren");
    ASSERT_NE(siren, nullptr);
    ASSERT_EQ(siren->GetNamedSoundCount(), 21);
    EXPECT_EQ(siren->namedSounds.front().key, 0u);   // the keyless entry leads
    // The last key given is still found, so the list was not cut short.
    EXPECT_EQ(siren->FindNamedSound(HashName("key19"))->key, HashName("key19"));
    // An unknown key gives the first entry, which is why the keyless sound has to lead.
    EXPECT_EQ(siren->FindNamedSound(HashName("absent")), &siren->namedSounds.front());
}

// The current chunk index belongs to the parser and not to a class: the wall sets it to 0 and the
// classes after it go on using 0. A class may still change just the chunk kinds it began itself,
// as inherited ones are shared by pointer.
TEST_F(GameObjectClassTest, ChunkIndexCarriesOverButNeverWritesAnotherClassesChunk) {
    CapturedLog log;
    ASSERT_TRUE(Read({
        {"test_object", "wall", {{EntityGeometryClass::kPropChunkIndex, "chunk"},
                                 {EntityGeometryClass::kPropChunkBegin, "wall_piece"},
                                 {EntityGeometryClass::kPropChunkCount, "261"},   // low byte kept: 5
                                 {EntityGeometryClass::kPropChunkPhysics, "static"}}},
        // Inherits kind 0 and the parser's index 0: its chunk writes must not reach the wall's.
        {"wall", "wall_cracked", {{EntityGeometryClass::kPropChunkCount, "7"},
                                  {EntityGeometryClass::kPropChunkName, "other"},
                                  {EntityGeometryClass::kPropChunkEjection, "3"}}},
        // No chunk kind at the index at all.
        {"test_object", "crate", {{EntityGeometryClass::kPropChunkCount, "9"},
                                  {EntityGeometryClass::kPropChunkListAName, "a"}}},
        // The index set for the wall still applies to this class's own chunk kind.
        {"test_object", "fence", {{EntityGeometryClass::kPropChunkBegin, "fence_piece"},
                                  {EntityGeometryClass::kPropChunkCount, "3"}}},
        // Out of range: chunk properties do nothing.
        {"test_object", "gate", {{EntityGeometryClass::kPropChunkIndex, "somethingelse"},
                                 {EntityGeometryClass::kPropChunkBegin, "gate_piece"}}},
    }));
    GameObjectClass* wall = Find("wall");
    GameObjectClass* cracked = Find("wall_cracked");
    GameObjectClass* crate = Find("crate");
    GameObjectClass* fence = Find("fence");
    GameObjectClass* gate = Find("gate");
    ASSERT_TRUE(wall && cracked && crate && fence && gate);

    ASSERT_NE(wall->chunkKinds[0], nullptr);
    // A 7 here would mean that "wall_cracked" had written through the shared pointer, a 3 that
    // "fence" had.
    EXPECT_EQ(wall->chunkKinds[0]->count, 5);
    EXPECT_EQ(wall->chunkKinds[0]->physicsMode, 2);
    // The wall gave no name, so a value other than 0 would be the "other" of the derived class.
    EXPECT_EQ(wall->chunkKinds[0]->nameHash, 0u);
    EXPECT_EQ(wall->CountChunkKinds(), 1);

    EXPECT_EQ(cracked->chunkKinds[0], wall->chunkKinds[0]);   // shared, unchanged
    EXPECT_FALSE(cracked->OwnsChunkKind(0));
    // The ejection speed is kept in the class and not in the shared chunk kind, so it can be set
    // without owning the kind. The wall keeps its default of -1.
    EXPECT_FLOAT_EQ(cracked->chunkEjectionSpeed[0], 3.0f);   // the class's own array
    EXPECT_FLOAT_EQ(wall->chunkEjectionSpeed[0], -1.0f);

    // Chunk properties without a begin make no kind of their own.
    EXPECT_EQ(crate->CountChunkKinds(), 0);
    ASSERT_NE(fence->chunkKinds[0], nullptr);
    // The begin gives the fence its own kind at the carried index 0, separate from the wall's.
    EXPECT_NE(fence->chunkKinds[0], wall->chunkKinds[0]);
    EXPECT_EQ(fence->chunkKinds[0]->count, 3);
    EXPECT_EQ(wall->chunkKinds[0]->count, 5);
    EXPECT_EQ(gate->CountChunkKinds(), 0);
    // The unknown word set the index to -1, and it stays so after the read; with it the gate's
    // begin had no effect.
    EXPECT_EQ(EntityGeometryClass::GetCurrentChunkIndex(), -1);
    EXPECT_TRUE(log.Contains("0x0A157BE2")) << log.All();
}

// A begin opens an entry, and the details after it go to that entry. "tank_elite" has a detail on
// each side of its begin: "fire" has no entry to go to, while the scale of 2 lands in the new one.
TEST_F(GameObjectClassTest, DamageEffectDetailsStayWithTheClassThatBeganThem) {
    ASSERT_TRUE(Read({
        {"test_object", "tank", {{GameObjectClass::kPropEffectBegin, "50"},
                                 {GameObjectClass::kPropEffectClass, "smoke"},
                                 {GameObjectClass::kPropEffectLower, "0.01"}}},
        // Details without a begin of its own: they must not change the tank's definition.
        {"tank", "tank_elite", {{GameObjectClass::kPropEffectClass, "fire"},
                                {GameObjectClass::kPropEffectBegin, "25"},
                                {GameObjectClass::kPropEffectScale, "2"}}},
        {"test_object", "jeep", {{GameObjectClass::kPropEffectScale, "3"}}},
    }));
    GameObjectClass* tank = Find("tank");
    GameObjectClass* elite = Find("tank_elite");
    GameObjectClass* jeep = Find("jeep");
    ASSERT_TRUE(tank && elite && jeep);

    ASSERT_EQ(tank->CountDamageEffects(), 1);
    DamageEffectDef* smoke = tank->GetListEntry(0);
    // Given in percent and stored as a ratio: 50 becomes 0.5.
    EXPECT_FLOAT_EQ(smoke->upperRatio, 0.5f);
    // 0.01 percent would be 0.0001, which is below the smallest ratio kept.
    EXPECT_FLOAT_EQ(smoke->lowerRatio, 0.0002f);   // a tiny lower ratio is raised
    // Still "smoke", so the "fire" of the derived class did not reach the inherited entry.
    EXPECT_EQ(smoke->effectClass, HashName("smoke"));
    EXPECT_FLOAT_EQ(smoke->emitterScale, 1.0f);

    // The derived class shares the inherited entry and fills the first free one.
    ASSERT_EQ(elite->CountDamageEffects(), 2);
    // The same pointer as the tank's entry, not a copy, so a write through it would change both
    // classes.
    EXPECT_EQ(elite->GetListEntry(0), smoke);
    EXPECT_FLOAT_EQ(elite->GetListEntry(1)->upperRatio, 0.25f);
    EXPECT_FLOAT_EQ(elite->GetListEntry(1)->emitterScale, 2.0f);
    // A detail with no begin at all creates no entry.
    EXPECT_EQ(jeep->CountDamageEffects(), 0);
    // An index outside the list gives null, above it as well as below.
    EXPECT_EQ(elite->GetListEntry(10), nullptr);
    EXPECT_EQ(elite->GetListEntry(-1), nullptr);
}

TEST_F(GameObjectClassTest, InstanceTeamSetsDisguiseAndRelationsFollowIt) {
    ASSERT_TRUE(Read({{"test_object", "turret", {{GameObjectClass::kPropMaxHealth, "50"}}}}));
    // Relations between teams are shared by all objects, so they are put back to their defaults,
    // under which teams 1 and 2 are enemies.
    GameObject::ResetTeamRelations();
    GameObject* a = Make("turret");
    GameObject* b = Make("turret");
    ASSERT_TRUE(a && b);
    a->SetInstanceProperty(GameObject::kInstTeam, "1");
    b->SetInstanceProperty(GameObject::kInstTeam, "2");
    EXPECT_EQ(b->GetTeam(), 2);
    // Setting the team also sets the disguise, so a disguise has to be set after the team or it is
    // overwritten.
    EXPECT_EQ(b->GetDisguiseTeam(), 2);
    EXPECT_TRUE(a->IsEnemyOf(b));
    b->SetInstanceProperty(GameObject::kInstDisguise, "1");   // looks like team 1 to team 1
    // The observer goes by the other's disguise. To a, b looks like team 1 and is a friend; a has
    // no false colours, so b still sees an enemy. The relation is therefore not the same both
    // ways.
    EXPECT_TRUE(a->IsFriendOf(b));
    EXPECT_TRUE(b->IsEnemyOf(a));
    a->SetInstanceProperty(GameObject::kInstHealth, "20");
    EXPECT_FLOAT_EQ(a->GetHealth(), 20.0f);
    a->SetInstanceProperty(GameObject::kInstHealth, "x");   // does not parse: unchanged
    EXPECT_FLOAT_EQ(a->GetHealth(), 20.0f);
    // In four bits -1 is 1111, and reading it back must extend the sign, or it would come out as
    // 15.
    b->SetInstanceProperty(GameObject::kInstTeam, "-1");
    EXPECT_EQ(b->GetTeam(), -1);   // signed 4-bit
}

// Full damage up to and including the inner radius, none from the outer radius on, and a straight
// line between: at 4 with radii 2 and 6 the factor is (6 - 4) / (6 - 2) = 0.5.
TEST(AreaDamageFactor, FallsOffBetweenTheRadii) {
    struct Case {
        float distance, inner, outer, expected;
    } cases[] = {{1, 2, 6, 1}, {2, 2, 6, 1}, {4, 2, 6, 0.5f}, {6, 2, 6, 0}, {9, 2, 6, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ComputeAreaDamageFactor(nullptr, c.distance, c.inner, c.outer), c.expected) << c.distance;
}

// An unknown word and a null pointer both give 9.
TEST(VehicleType, KeywordsAndTheFallback) {
    EXPECT_EQ(ParseVehicleType("light"), 1);
    EXPECT_EQ(ParseVehicleType("medium"), 2);
    EXPECT_EQ(ParseVehicleType("remoteterminal"), 7);
    EXPECT_EQ(ParseVehicleType("spaceship"), 9);
    EXPECT_EQ(ParseVehicleType(nullptr), 9);
}

namespace {

class GameObjectEventTest : public EventTest {};

}  // namespace

TEST_F(GameObjectEventTest, CreateThenInitReachTheHandlerInOrder) {
    // This fixture does not share the set-up of GameObjectClassTest, so the class list and string
    // pool are reset here and cleaned up by hand at the end.
    ClearEntityClassList();
    StringPool::Reset();
    auto* cls = new GameObjectClass(HashName("test_object"));
    // Both handlers are in place before the object is made, since the create event comes from
    // CreateObject. Each adds to one string, so its final text shows the order and that neither
    // ran twice.
    ASSERT_EQ(Run("seen = ''\n"
                  "OnObjectCreate(function(o) seen = seen .. 'create;' end)\n"
                  "OnObjectInit(function(o) seen = seen .. 'init;' end)\n"),
              "");
    auto* o = static_cast<GameObject*>(cls->CreateObject(EntityDesc{}));
    ASSERT_NE(o, nullptr);
    // The init event comes from this separate call, after the object exists.
    o->Initialize();
    EXPECT_EQ(Global("seen"), "create;init;");
    // The object goes before its class, and the class list is cleared before the class is deleted,
    // so it does not keep a pointer to it.
    delete o;
    ClearEntityClassList();
    delete cls;
    StringPool::Free();
}
