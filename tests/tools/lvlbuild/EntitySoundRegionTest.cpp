// Ambient sounds of a level built by the level builder: "soundstatic" and
// "soundstream" regions and their distances, a class and its derived class,
// instance keys, a one-shot that repeats, an unknown sound, the mission's end
// and the unload; "soundspace" regions joining their space.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RegionRulesFixture.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/EntitySound.h"
#include "Source/gamesound/EntitySoundStatic.h"
#include "Source/gamesound/EntitySoundStream.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/SoundClasses.h"
#include "Source/gamesound/SoundRegionFactories.h"
#include "Source/gamesound/SoundSpaceRegion.h"
#include "base/NameHash.h"
#include "sound/Space.h"

namespace {

using namespace region_rules_test;

// Loads levels with sound regions and checks the sounds they leave behind, from the region's text
// to the voice that plays. The factories turn a region into an entity sound on a shared list, or
// into a region of a sound space, and the sounds must be defined before the level is loaded.
// StartAllEntitySounds then starts the sounds on the list, Frame runs their tasks, and
// GameSoundScope::Step moves the sound system's own time on. The sound list, the listener's
// position and the mission-over state outlast a test, so whatever a test changes there has to be
// put back.
class EntitySoundRegions : public RegionRulesTest {
protected:
    void SetUp() override {
        RegionRulesTest::SetUp();
        sound = std::make_unique<GameSoundScope>();
        sound->Define({{"tst_hum", false, true}, {"tst_wind", true, true, true}, {"tst_drone", true, true}});
        staticFactory = std::make_unique<SoundStaticRegionFactory>();
        streamFactory = std::make_unique<SoundStreamRegionFactory>();
        spaceFactory = std::make_unique<SoundSpaceRegionFactory>();
    }
    // The sounds and space regions go while the sound system still stands, because deleting a
    // sound also stops its voice. The scope itself is taken down after the factories.
    void ReleaseTestObjects() override {
        DeleteAllEntitySounds();
        ReleaseSoundSpaceRegions();
        staticFactory.reset();
        streamFactory.reset();
        spaceFactory.reset();
        sound.reset();
        RegionRulesTest::ReleaseTestObjects();
    }
    // The entity sounds in list order.
    static std::vector<EntitySound*> Sounds() {
        std::vector<EntitySound*> out;
        // The step reads next->object without testing next, so the last link must lead to a link
        // whose object is null; that null ends the loop.
        for (EntitySound* s = GetFirstEntitySound(); s; s = s->GetListLink().next->object) out.push_back(s);
        return out;
    }

    std::unique_ptr<GameSoundScope> sound;
    std::unique_ptr<SoundStaticRegionFactory> staticFactory;
    std::unique_ptr<SoundStreamRegionFactory> streamFactory;
    std::unique_ptr<SoundSpaceRegionFactory> spaceFactory;
};

TEST_F(EntitySoundRegions, ARegionsRadiusAndRatioGiveItsSoundsDistances) {
    const std::string longName(600, 'x');
    Load("region \"soundstatic tst_hum 4\" sphere 3 0 0 20 0 0\n"
         "region \"soundstatic tst_hum\" sphere 0 0 0 20 0 0\n"
         "region \"soundstatic tst_hum 0\" sphere 0 0 0 20 0 0\n"
         "region \"soundstatic tst_hum -2\" sphere 0 0 0 20 0 0\n"
         "region \"soundstream tst_wind 2\" sphere 0 0 9 10 0 0\n"
         "region \"soundstatic tst_hum nan\" sphere 0 0 0 20 0 0\n"
         "region \"soundstatic\" sphere 0 0 0 20 0 0\n");
    // Longer names than a level file holds, as a damaged region chunk may give.
    RegionRecord record;
    record.radius = 20.0f;
    // The null result does not mean failure: the sound joins the list as the sixth one, and the
    // factory has no region to hand back.
    EXPECT_EQ(staticFactory->CreateRegion(record, ("soundstatic " + longName + " 2").c_str()), nullptr);
    const std::vector<EntitySound*> s = Sounds();
    ASSERT_EQ(s.size(), 6u) << "no sound for a ratio that is not a number or a text without a sound";
    // The radius gives the maximum and mute distances, and the radius over the ratio gives the
    // minimum: 20 / 4 and 10 / 2 are both 5. A missing, zero or negative ratio leaves the minimum
    // at 1 and its bit out of the mask, so 7 becomes 6.
    struct Case {
        uint8_t mask;
        float min, max, mute;
    } cases[] = {
        {7, 5, 20, 20}, {6, 1, 20, 20}, {6, 1, 20, 20}, {6, 1, 20, 20}, {7, 5, 10, 10},
    };
    // Five rows for six sounds: the one with the overlong name is checked by its hash below.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s[i]->overrideMask, cases[i].mask);
        EXPECT_FLOAT_EQ(s[i]->minDistance, cases[i].min);
        EXPECT_FLOAT_EQ(s[i]->maxDistance, cases[i].max);
        EXPECT_FLOAT_EQ(s[i]->muteDistance, cases[i].mute);
    }
    EXPECT_TRUE(s[0]->IsKindOf(EntitySoundStatic::kTypeId));
    EXPECT_EQ(s[0]->GetSoundHash(), HashName("tst_hum"));
    EXPECT_FLOAT_EQ(s[0]->GetPosition().x, 3.0f);
    EXPECT_TRUE(s[4]->IsKindOf(EntitySoundStream::kTypeId));
    EXPECT_FLOAT_EQ(s[4]->GetPosition().z, 9.0f);
    EXPECT_EQ(s[5]->GetSoundHash(), HashName(std::string(255, 'x').c_str())) << "the word is cut at 255";
    EXPECT_EQ(GetPlainRegionCount(), 0u) << "a sound region makes no region";
}

TEST_F(EntitySoundRegions, AStaticSoundPlaysWithItsDistancesAndRepeatsAOneShot) {
    Load("region \"soundstatic tst_hum 4\" sphere 3 0 0 20 0 0\n"
         "region \"soundstatic tst_unknown\" sphere 0 0 0 20 0 0\n");
    // The unknown sound is counted too, since its name is not acted on until its task runs.
    ASSERT_EQ(GetEntitySoundCount(), 2);
    StartAllEntitySounds();
    Frame(0.1f, 1.0f);
    EXPECT_EQ(GetEntitySoundCount(), 1) << "a sound that never resolved is deleted at its first run";
    // With the unknown sound gone, the first on the list is the static hum, which makes this cast
    // valid.
    auto* hum = static_cast<EntitySoundStatic*>(GetFirstEntitySound());
    Snd::Voice* v = hum->GetInstance().GetVoice();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(GameSoundScope::Playing("tst_hum"), 1);
    // The voice takes the region's distances: 20 m over a ratio of 4 is 5 m.
    EXPECT_FLOAT_EQ(v->properties_3d_.minDistance, 5.0f);
    EXPECT_FLOAT_EQ(v->properties_3d_.muteDistance, 20.0f);
    EXPECT_FLOAT_EQ(v->properties_3d_.maxDistance, 20.0f);
    EXPECT_FLOAT_EQ(v->source_position_->x, 3.0f);
    const uint32_t plays = SoundRef::GetPlayCount();
    // The one-second sample ends: the next run starts it again.
    GameSoundScope::Step(1.2f);
    // The run after the sample's end is what starts it again; the sound system does not repeat a
    // one-shot by itself.
    Frame(0.1f, 2.3f);
    EXPECT_GT(SoundRef::GetPlayCount(), plays);
    EXPECT_EQ(GameSoundScope::Playing("tst_hum"), 1);
    DeleteAllEntitySounds();
    EXPECT_EQ(GetEntitySoundCount(), 0);
    EXPECT_EQ(GameSoundScope::Playing("tst_hum"), 0) << "a deleted sound stops its voice";
}

// The drone's definition reaches 200 m, its region 20 m. 280 m away its start at the mission's start fails,
// and it is not tried again every frame while the listener stays out of the region's reach; once the
// listener walks in, it plays.
TEST_F(EntitySoundRegions, AStaticSoundBeyondItsRegionsReachWaitsWithoutAVoice) {
    Load("region \"soundstatic tst_drone 2\" sphere 0 0 30 20 0 0\n");
    ASSERT_EQ(GetEntitySoundCount(), 1);
    // The region lies at z = 30, which makes this 280 m, past both the 20 m and the 200 m.
    Vector3 eye(0.0f, 0.0f, -250.0f);
    const Vector3* const origin = Snd::g_listeners[0].position_;
    // The listener holds a pointer and not a copy, so writing eye.z later moves it. The old
    // pointer must be put back before eye goes out of scope.
    Snd::g_listeners[0].position_ = &eye;
    StartAllEntitySounds();
    // Read after the start, so that the attempt made there is not counted; the ten frames that
    // follow must add none.
    const uint32_t plays = SoundRef::GetPlayCount();
    for (int i = 0; i < 10; ++i) {
        GameSoundScope::Step(0.1f);
        Frame(0.1f, 0.1f * float(i + 1));
    }
    EXPECT_EQ(SoundRef::GetPlayCount(), plays) << "no start tried out of reach";
    EXPECT_EQ(GameSoundScope::Playing("tst_drone"), 0);
    EXPECT_EQ(GetEntitySoundCount(), 1) << "a waiting sound is kept";
    // Now 15 m away, inside the region's 20 m.
    eye.z = 15.0f;
    for (int i = 0; i < 3; ++i) {
        GameSoundScope::Step(0.1f);
        Frame(0.1f, 1.1f + 0.1f * float(i));
    }
    EXPECT_EQ(GameSoundScope::Playing("tst_drone"), 1);
    // Three frames run in reach, yet the count rises by one: a voice that is already playing is
    // not started again.
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1) << "a looping voice in reach is started once";
    Snd::g_listeners[0].position_ = origin;
}

// 70 m away the drone's definition (200 m) would take a voice at the mission's start, but the region's
// 20 m do not reach: no voice starts (a looping voice kept there disturbed the start of other sounds) until
// the listener walks in.
TEST_F(EntitySoundRegions, AStaticSoundWithinItsDefinitionsReachButNotItsRegionsStartsNoVoice) {
    Load("region \"soundstatic tst_drone 2\" sphere 0 0 30 20 0 0\n");
    ASSERT_EQ(GetEntitySoundCount(), 1);
    // 70 m from the region at z = 30: beyond its 20 m but within the definition's 200 m, so the
    // two limits give different answers here.
    Vector3 eye(0.0f, 0.0f, -40.0f);
    const Vector3* const origin = Snd::g_listeners[0].position_;
    Snd::g_listeners[0].position_ = &eye;
    // Read before the start, unlike in the test above, because here the start itself must not try
    // a voice either.
    const uint32_t plays = SoundRef::GetPlayCount();
    StartAllEntitySounds();
    for (int i = 0; i < 5; ++i) {
        GameSoundScope::Step(0.1f);
        Frame(0.1f, 0.1f * float(i + 1));
    }
    EXPECT_EQ(SoundRef::GetPlayCount(), plays) << "no start out of the region's reach";
    EXPECT_EQ(GameSoundScope::Playing("tst_drone"), 0);
    eye.z = 15.0f;
    for (int i = 0; i < 3; ++i) {
        GameSoundScope::Step(0.1f);
        Frame(0.1f, 0.6f + 0.1f * float(i));
    }
    EXPECT_EQ(GameSoundScope::Playing("tst_drone"), 1);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1);
    Snd::g_listeners[0].position_ = origin;
}

TEST_F(EntitySoundRegions, AStreamedSoundTakesItsVoiceOnlyWhileTheMissionRuns) {
    Load("region \"soundstream tst_wind 2\" sphere 0 0 9 10 0 0\n"
         "region \"soundstream tst_wind\" sphere 0 0 5 10 0 0\n");
    const std::vector<EntitySound*> s = Sounds();
    ASSERT_EQ(s.size(), 2u);
    auto* first = static_cast<EntitySoundStream*>(s[0]);
    auto* second = static_cast<EntitySoundStream*>(s[1]);
    first->StartPlaying();
    ASSERT_NE(first->GetDefinition(), nullptr);
    EXPECT_TRUE(first->GetVoice().IsPositional());
    // The voice points at the entity's own position, so the entity has to outlive its use by the
    // voice.
    EXPECT_EQ(first->GetVoice().source_position_, &first->GetPosition());
    EXPECT_FLOAT_EQ(first->GetVoice().properties_3d_.minDistance, 5.0f);
    EXPECT_FLOAT_EQ(first->GetVoice().properties_3d_.muteDistance, 10.0f);
    Frame(0.1f, 1.0f);
    EXPECT_EQ(GetEntitySoundCount(), 2) << "a streamed sound's task lives on";

    RequestQuitToShell();
    // The request to quit takes effect in the update; zero time is enough for it.
    GameUpdate(0.0f, 0.0f);
    ASSERT_TRUE(IsMissionOver());
    // The second sound was never started while the mission ran, so finding it without a definition
    // shows that this call was turned down.
    second->StartPlaying();
    EXPECT_EQ(second->GetDefinition(), nullptr);
    EXPECT_FALSE(second->GetVoice().IsPositional());
    // The state is shared by the whole program; left set, it would keep streamed sounds silent in
    // later tests.
    ClearMissionOver();
}

TEST_F(EntitySoundRegions, ADerivedClassKeepsItsParentsSoundButNotItsDistances) {
    EntitySoundStaticClass root(HashName("SoundAmbienceStatic"));
    ASSERT_TRUE(root.SetProperty(EntitySoundOverrides::kPropSound, "tst_hum"));
    ASSERT_TRUE(root.SetProperty(EntitySoundOverrides::kPropMinDistance, "2"));
    ASSERT_TRUE(root.SetProperty(EntitySoundOverrides::kPropMaxDistance, "40"));
    // An infinite distance is refused and the 2 set before stays, as the object made below shows.
    EXPECT_FALSE(root.SetProperty(EntitySoundOverrides::kPropMinDistance, "inf"));
    EXPECT_FLOAT_EQ(root.muteDistance, 40.0f);
    // Two distances were set but three bits are on, because setting the maximum sets the mute
    // distance as well.
    EXPECT_EQ(root.overrideMask, 7);
    std::unique_ptr<EntitySoundClass> child(
        static_cast<EntitySoundClass*>(root.CreateDerivedClass(HashName("tst_hum_child"))));
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->IsKindOf(EntitySoundStaticClass::kTypeId));
    // The child takes over the sound's hash and nothing of the distances: they read 1, 10 and 10,
    // and its empty mask marks none of them as set.
    EXPECT_EQ(child->soundHash, HashName("tst_hum"));
    EXPECT_EQ(child->overrideMask, 0);
    EXPECT_FLOAT_EQ(child->minDistance, 1.0f);
    EXPECT_FLOAT_EQ(child->maxDistance, 10.0f);
    EXPECT_FLOAT_EQ(child->muteDistance, 10.0f);

    // An object copies the set overrides; an instance's max distance sets its mute distance too.
    EntityDesc desc;
    Entity* e = root.CreateObject(desc);
    ASSERT_NE(e, nullptr);
    auto* s = static_cast<EntitySound*>(e);
    EXPECT_FLOAT_EQ(s->minDistance, 2.0f);
    e->SetInstanceProperty(EntitySoundOverrides::kPropMaxDistance, "25");
    // Not a number, so it is ignored and the minimum stays at the 2 taken from the class.
    e->SetInstanceProperty(EntitySoundOverrides::kPropMinDistance, "nan");
    // The stream key replaces the tst_hum taken from the class: an object has one sound, whichever
    // key named it.
    e->SetInstanceProperty(EntitySoundOverrides::kPropSoundStream, "tst_wind");
    EXPECT_FLOAT_EQ(s->maxDistance, 25.0f);
    EXPECT_FLOAT_EQ(s->muteDistance, 25.0f);
    EXPECT_FLOAT_EQ(s->minDistance, 2.0f);
    EXPECT_EQ(s->GetSoundHash(), HashName("tst_wind"));
    Entity* fromChild = child->CreateObject(desc);
    ASSERT_NE(fromChild, nullptr);
    EXPECT_EQ(static_cast<EntitySound*>(fromChild)->overrideMask, 0);
}

TEST_F(EntitySoundRegions, ASpaceRegionJoinsItsSpaceUntilTheRelease) {
    Snd::Space* space = Snd::GetDefaultSpace();
    ASSERT_NE(space, nullptr);
    // The default space may have regions already, so the test compares with this count and not
    // with zero.
    const int before = space->RegionCount();
    Load("region \"soundspace Default\" box 0 0 0 4 4 4\n"
         "region \"soundspace tst_nowhere\" box 0 0 0 4 4 4\n"
         "region \"soundspace\" box 0 0 0 4 4 4\n");
    // One of the three regions joins: the second names a space that does not exist and the third
    // names none.
    EXPECT_EQ(SoundSpaceRegion::GetCount(), 1);
    EXPECT_EQ(space->RegionCount(), before + 1);
    // The box reaches 4 m from its centre along each axis, so (1, 1, 1) is inside and x = 10 is
    // outside.
    EXPECT_TRUE(space->Contains(Vector3(1, 1, 1), 0.0f));
    EXPECT_FALSE(space->Contains(Vector3(10, 0, 0), 0.0f));
    ReleaseSoundSpaceRegions();
    EXPECT_EQ(SoundSpaceRegion::GetCount(), 0);
    // The release must also take the region out of the space, which lives on and would otherwise
    // keep a deleted region.
    EXPECT_EQ(space->RegionCount(), before);
}

}  // namespace
