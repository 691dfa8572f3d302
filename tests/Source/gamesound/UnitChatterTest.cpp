// Unit chatter over classes read from "entc" chunks: the context of a target's
// place, the line that wins (most fields matched, the later of equals), a
// derived class's own lines, the enemy filter, and the queue whose entities
// may be gone when a remark falls due.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "Source/core/LevelLoader.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "base/StringPool.h"

namespace {

using Props = std::vector<std::pair<uint32_t, const char*>>;
// Each chatter line of the fixtures is one property under this hash. Its text is the sound's name,
// the word for the type, then any words for the target's place.
constexpr uint32_t kLine = GameObjectClass::kPropVoiceOver;
// The type that the word "grenade" in a line stands for: lines written with the word answer to
// plays with this number.
constexpr int32_t kGrenade = 10;

// What the randomInt hook returns, whatever range it is asked for. The hooks are lambdas without
// captures, so the values they read live at file scope.
int32_t s_draw = 0;
GameObject* s_player = nullptr;

// Starts each test with one root class, known sounds, fixed hooks and a mission time of 10. Tests
// read classes with Read, place objects with Make and look at the chatter record to learn what was
// played.
class UnitChatterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearEntityClassList();
        ObjectIdTable::Clear();
        StringPool::Reset();
        EntityGeometryClass::ResetCurrentChunkIndex();
        // The classes the tests read name this one as their BASE, directly or through another
        // class, so it is made before any Read.
        root = new GameObjectClass(HashName("test_object"));
        // A name without a definition resolves to nothing and has the name hash 0, so every sound
        // whose hash is compared below must be defined here.
        sound.Define({{"tst_left"}, {"tst_left_near"}, {"tst_first"}, {"tst_second"}, {"tst_own"}});
        ResetUnitChatter();
        UnitChatterHooks hooks;
        hooks.randomInt = [](int32_t, int32_t) { return s_draw; };
        hooks.localPlayerUnit = [] { return s_player; };
        hooks.isSteered = [](GameObject*) { return true; };
        SetUnitChatterHooks(hooks);
        s_draw = 0;
        s_player = nullptr;
        // Due times in the tests count from here: 11 is one second ahead, and GetMissionTime() + 3
        // is 13.
        SetMissionTimeForTests(10.0f);
    }
    // The hooks go back to their defaults first, then the objects are deleted before the classes
    // that created them.
    void TearDown() override {
        SetMissionTimeForTests(-1.0f);
        SetUnitChatterHooks(UnitChatterHooks{});
        ResetUnitChatter();
        for (GameObject* o : objects) delete o;
        std::vector<EntityClass*> classes;
        // The pointers are copied out while the list can still be walked; it is cleared before the
        // classes are deleted, back to front.
        for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next())
            classes.push_back(static_cast<EntityClass*>(it.Get()));
        ClearEntityClassList();
        for (auto c = classes.rbegin(); c != classes.rend(); ++c) delete *c;
        ObjectIdTable::Clear();
        StringPool::Free();
        EntityGeometryClass::ResetCurrentChunkIndex();
    }

    // Writes one "entc" chunk for each tuple, in the order given, and reads them as a level. List
    // a base before the classes derived from it, as the tests do.
    bool Read(const std::vector<std::tuple<const char*, const char*, Props>>& classes) {
        ChunkWriter w;
        w.Begin("ucfb");
        for (const auto& [base, type, props] : classes) {
            w.Begin("entc");
            w.StringChunk("BASE", base);
            w.StringChunk("TYPE", type);
            for (const auto& p : props) w.HashTextChunk("PROP", p.first, p.second);
            w.End();
        }
        w.End();
        // The stream is opened on this memory without a writer behind it, so the bytes are held by
        // the fixture and stay valid after the return.
        bytes = w.Bytes();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return ReadLevelStream(stream);
    }
    // Null for an unknown name and also for a class of another kind: the kind is checked before
    // the cast.
    static GameObjectClass* Find(const char* name) {
        EntityClass* c = FindEntityClass(HashName(name));
        return c != nullptr && c->IsKindOf(GameObjectClass::kTypeId) ? static_cast<GameObjectClass*>(c) : nullptr;
    }
    // The object faces +z, with its position in row 3. The fixture owns it, so a test that deletes
    // one itself must first take it out of the objects list, or TearDown deletes it again.
    GameObject* Make(const char* name, const Vector3& at) {
        GameObjectClass* c = Find(name);
        if (c == nullptr) return nullptr;
        auto* o = static_cast<GameObject*>(c->CreateObject(EntityDesc{}));
        if (o == nullptr) return nullptr;
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        o->SetMatrix(m);
        objects.push_back(o);
        return o;
    }
    // Name hashes in list order. A null class gives an empty vector, so a class that was not read
    // fails the comparison instead of crashing the test.
    static std::vector<uint32_t> Sounds(const GameObjectClass* c) {
        std::vector<uint32_t> out;
        for (const ChatterLine* l = c != nullptr ? c->chatterLines : nullptr; l != nullptr; l = l->next)
            out.push_back(l->sound.GetNameHash());
        return out;
    }

    GameSoundScope sound;
    GameObjectClass* root = nullptr;
    std::vector<GameObject*> objects;
    std::vector<uint8_t> bytes;
};

// A context packs three fields of two bits each. The point (5, 4, 0) gives vertical 1, side 2 and
// distance 1: 1 + (2 << 2) + (1 << 4) = 25.
uint32_t Vertical(uint32_t c) { return c & 3u; }
// 0 is ahead, 1 right, 2 left and 3 behind.
uint32_t Side(uint32_t c) { return (c >> 2) & 3u; }
// Not in order of size: 0 is the middle range from the table below, while 5 m gives 1, 20 m gives
// 2 and 200 m gives 3.
uint32_t Distance(uint32_t c) { return (c >> 4) & 3u; }

// Above and below depend on the height relative to the horizontal distance: 4 / 5 = 0.8 is above,
// -40 / 50 = -0.8 is below, but 4 / 20 = 0.2 and 2 / 200 = 0.01 are level.
TEST_F(UnitChatterTest, GeometryOfAPointSeenFromTheSubject) {
    // The identity matrix: forward +z, the side axis +x (a positive dot is "Left").
    struct Case {
        Vector3 point;
        uint32_t vertical, side, distance;
    } cases[] = {
        {{5, 4, 0}, 1, 2, 1},        // 5 m away, 4 m above, on the left
        {{-20, 0, 0}, 0, 1, 2},      // "Right", near
        {{0, -40, -50}, 2, 3, 0},    // below, behind, between 30 and 100
        {{0, 2, 200}, 0, 0, 3},      // ahead, far; 2 m up is not above
        {{0, 5, 0}, 1, 2, 1},        // straight overhead: h is 0.1, the direction (1, 0, 0)
        {{20, 4, 0}, 0, 2, 2},       // 4 m up at 20 m is under a quarter
    };
    const Matrix4 subject = Matrix4::Identity();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        const uint32_t w = ChatterGeometry(subject, c.point);
        EXPECT_EQ(Vertical(w), c.vertical);
        EXPECT_EQ(Side(w), c.side);
        EXPECT_EQ(Distance(w), c.distance);
    }
}

// For the target on the left, "Left near" matches two fields and beats "Left" with one. For the
// target ahead neither line with a place fits, so the two plain lines tie at zero and the later
// one, tst_second, plays.
TEST_F(UnitChatterTest, TheLineMatchingMostFieldsPlaysAndTheLaterOfEqualScores) {
    // The lines stand behind an ordinary property, and the last one parts its words with a comma
    // instead of a space.
    ASSERT_TRUE(Read({{"test_object", "tst_trooper",
                       {{GameObjectClass::kPropMaxHealth, "100"},
                        {kLine, "tst_left grenade Left"},
                        {kLine, "tst_left_near grenade Left near"},
                        {kLine, "tst_first grenade"},
                        {kLine, "tst_second,grenade"}}}}));
    GameObject* speaker = Make("tst_trooper", Vector3(0, 0, 0));
    GameObject* left = Make("tst_trooper", Vector3(20, 0, 0));
    // At 50 m straight ahead both side and distance are 0, so no place word of the lines can
    // match.
    GameObject* ahead = Make("tst_trooper", Vector3(0, 0, 50));
    ASSERT_NE(left, nullptr);
    struct Case {
        GameObject* target;
        const char* plays;
    } cases[] = {{left, "tst_left_near"}, {ahead, "tst_second"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plays);
        // Without a due time the remark plays at once and there is no queue id to return: -1 is
        // the answer here for success as well as for silence. Only the record tells them apart.
        EXPECT_EQ(PlayUnitChatter(kGrenade, speaker, speaker, c.target), -1);
        EXPECT_EQ(GetUnitChatterRecord().lastPlayedSound, HashName(c.plays));
    }
    EXPECT_EQ(GetUnitChatterRecord().played, 2u);
    EXPECT_TRUE(GetUnitChatterRecord().lastSelfTalk);
    // No line of another type; an index outside the table is silent.
    EXPECT_EQ(PlayUnitChatter(3, speaker, speaker, left), -1);
    EXPECT_EQ(PlayUnitChatter(48, speaker, speaker, left), -1);
    EXPECT_EQ(GetUnitChatterRecord().played, 2u);
}

// The derived list starts with the base's lines and ends with its own; a class without lines still
// has those of its base.
TEST_F(UnitChatterTest, ADerivedClassAddsLinesOfItsOwnAndItsBaseKeepsItsList) {
    ASSERT_TRUE(Read({{"test_object", "tst_trooper", {{kLine, "tst_first grenade"}}},
                      {"tst_trooper", "tst_scout", {{kLine, "tst_own grenade"}}},
                      {"tst_trooper", "tst_sniper", {}}}));
    EXPECT_EQ(Sounds(Find("tst_trooper")), std::vector<uint32_t>{HashName("tst_first")});
    EXPECT_EQ(Sounds(Find("tst_scout")), (std::vector<uint32_t>{HashName("tst_first"), HashName("tst_own")}));
    EXPECT_EQ(Sounds(Find("tst_sniper")), std::vector<uint32_t>{HashName("tst_first")});

    GameObject* trooper = Make("tst_trooper", Vector3(0, 0, 0));
    // Both lines would score the same here and the later would win, so if the scout's line had
    // ended up in the trooper's list, tst_own would play.
    PlayUnitChatter(kGrenade, trooper, trooper, nullptr);
    EXPECT_EQ(GetUnitChatterRecord().lastPlayedSound, HashName("tst_first"));
}

// A draw of 30 still passes and 31 does not. Type 11 plays even on a draw of 100.
TEST_F(UnitChatterTest, AnEnemySubjectPassesOnlyThirtyPercentButTypeElevenAlways) {
    ASSERT_TRUE(Read({{"test_object", "tst_trooper", {{kLine, "tst_first grenade"}, {kLine, "tst_second grenade"}}}}));
    // Both lines were read as type 10. After this change each type has exactly one line, so the
    // sound played also shows which type was matched.
    Find("tst_trooper")->chatterLines->next->type = 11;   // no event name of type 11 is known as a word
    GameObject* speaker = Make("tst_trooper", Vector3(0, 0, 0));
    GameObject* subject = Make("tst_trooper", Vector3(0, 0, 10));
    // The team relations are shared by all objects and outlive the test, so the old values are
    // kept here and put back at the end.
    const int8_t before[2] = {GameObject::GetTeamRelationRow(1, 2), GameObject::GetTeamRelationRow(2, 1)};
    speaker->SetTeam(1);
    subject->SetTeam(2);
    subject->SetDisguiseTeam(2);
    GameObject::SetTeamRelation(1, 2, -1);
    GameObject::SetTeamRelation(2, 1, -1);
    // The filter applies to enemies only; without this check a draw of 30 would pass for the wrong
    // reason.
    ASSERT_TRUE(speaker->IsEnemyOf(subject));
    struct Case {
        int32_t draw, type;
        const char* plays;   // null: silent
    } cases[] = {{31, 10, nullptr}, {30, 10, "tst_first"}, {100, 11, "tst_second"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "draw " << c.draw << ", type " << c.type);
        s_draw = c.draw;
        // The record runs on through the cases, so each one is measured by how much the count
        // grows.
        const uint32_t played = GetUnitChatterRecord().played;
        PlayUnitChatter(c.type, speaker, subject, nullptr);
        EXPECT_EQ(GetUnitChatterRecord().played, played + (c.plays != nullptr ? 1u : 0u));
        if (c.plays != nullptr) EXPECT_EQ(GetUnitChatterRecord().lastPlayedSound, HashName(c.plays));
    }
    GameObject::SetTeamRelation(1, 2, before[0]);
    GameObject::SetTeamRelation(2, 1, before[1]);
}

// The two possible subjects see the target on opposite sides. From the player the offset is (20,
// 0, -5), and its dot with the side axis (-1, 0, 0) is -20: right. From the old subject it is +20:
// left, which would play tst_left.
TEST_F(UnitChatterTest, AQueuedRemarkWhoseSubjectWasReplacedIsAboutTheLocalPlayersUnit) {
    ASSERT_TRUE(Read({{"test_object", "tst_trooper", {{kLine, "tst_left grenade Left"}, {kLine, "tst_first grenade"}}}}));
    GameObject* speaker = Make("tst_trooper", Vector3(0, 0, 0));
    GameObject* target = Make("tst_trooper", Vector3(20, 0, 0));
    // The player faces -z: the target lies on its right.
    s_player = Make("tst_trooper", Vector3(0, 0, 5));
    // A half turn about the vertical axis: the side and forward rows are both negated.
    Matrix4 m = Matrix4::Identity();
    m.Row(0) = Vector3(-1, 0, 0);
    m.Row(2) = Vector3(0, 0, -1);
    m.Row(3) = Vector3(0, 0, 5);
    s_player->SetMatrix(m);
    GameObject* subject = Make("tst_trooper", Vector3(0, 0, -5));

    const int32_t id = PlayUnitChatter(kGrenade, speaker, subject, target, GetMissionTime() + 3.0f);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(CountQueuedChatter(), 1);
    // The subject goes and another object comes, maybe at the same address.
    objects.erase(std::find(objects.begin(), objects.end(), subject));
    delete subject;
    // Stands where the subject stood. A queue that remembered only an address could take this
    // object for the old subject.
    GameObject* replacement = Make("tst_trooper", Vector3(0, 0, -5));
    (void)replacement;

    // The remark is due at 13, so 12.9 must leave it in the queue and 13.1 must play it.
    SetMissionTimeForTests(12.9f);
    UpdateChatterQueue();
    EXPECT_EQ(GetUnitChatterRecord().played, 0u);
    SetMissionTimeForTests(13.1f);
    UpdateChatterQueue();
    EXPECT_EQ(CountQueuedChatter(), 0);
    ASSERT_EQ(GetUnitChatterRecord().played, 1u);
    EXPECT_EQ(Side(GetUnitChatterRecord().lastContext), 1u) << "the player's right, not the subject's left";
    EXPECT_EQ(GetUnitChatterRecord().lastPlayedSound, HashName("tst_first"));
    EXPECT_EQ(GetUnitChatterRecord().lastSpeaker, speaker);
}

// Ids count accepted remarks, not slots: twenty take 1 to 20, the refused one uses none, and the
// next accepted gets 21 although the slot of id 5 was freed.
TEST_F(UnitChatterTest, QueueIdsCancelAndTwentySlotsAtMost) {
    ASSERT_TRUE(Read({{"test_object", "tst_trooper", {{kLine, "tst_first grenade"}}}}));
    GameObject* speaker = Make("tst_trooper", Vector3(0, 0, 0));
    for (int32_t i = 1; i <= Chatter::kQueueSlots; ++i)
        EXPECT_EQ(PlayUnitChatter(kGrenade, speaker, speaker, nullptr, 11.0f), i);
    EXPECT_EQ(PlayUnitChatter(kGrenade, speaker, speaker, nullptr, 11.0f), -1) << "the queue is full";
    CancelUnitChatter(5);
    // -1, the value returned when nothing was queued, cancels nothing: the count falls by one
    // only, from 20 to 19.
    CancelChatter(-1);
    EXPECT_EQ(CountQueuedChatter(), 19);
    EXPECT_EQ(PlayUnitChatter(kGrenade, speaker, speaker, nullptr, 11.0f), 21) << "the freed slot, the next id";
    // The speaker goes: its remarks fall due without a speaker and stay silent (no team to choose from).
    objects.erase(std::find(objects.begin(), objects.end(), speaker));
    delete speaker;
    // All twenty are due at 11, so a single update empties the queue.
    SetMissionTimeForTests(11.5f);
    UpdateChatterQueue();
    EXPECT_EQ(CountQueuedChatter(), 0);
    EXPECT_EQ(GetUnitChatterRecord().played, 0u);
    ResetChatter();
    EXPECT_EQ(PlayUnitChatter(kGrenade, nullptr, nullptr, nullptr, 12.0f), 1) << "ids start again at 1";
}

}  // namespace
