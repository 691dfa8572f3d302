// Spaces, I3DL2 source values, reverb presets and the listener's space.
#include <gtest/gtest.h>

#include <cmath>

#include "SoundFixtureWriter.h"
#include "SoundTestSupport.h"
#include "sound/Listener.h"
#include "sound/ReverbPreset.h"
#include "sound/SoftOutput.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundHooks.h"
#include "sound/Space.h"
#include "support/CapturedLog.h"

namespace {

constexpr uint32_t kSpaceKind = 0x3553E285u, kPresetKind = 0xABD36816u;
// kEnvironment has the same value as kPresetKind: in "DATA" it marks a preset record, and as a
// property of a space record it names the preset which that space uses.
constexpr uint32_t kName = 0x8D39BDE6u, kPriority = 0x94E4E309u, kEnvironment = 0xABD36816u;
constexpr uint32_t kNeighbours = 0x148F0D58u, kDirectGain = 0x116C5DFFu, kRoomRollOff = 0xDFF9620Du;
constexpr uint32_t kObstructionHF = 0x0DB31274u, kObstructionLF = 0xA0A3A78Au, kOcclusionHF = 0x7C8A1B8Bu;
constexpr uint32_t kOcclusionLF = 0xA96B06AFu, kDecayTime = 0x1C098B3Cu;

// An axis-aligned box region.
class Box : public Snd::SpaceRegion {
public:
    Box(Vector3 lo, Vector3 hi) : lo_(lo), hi_(hi) {}
    // The bounds are inclusive, so a point on a face shared by two boxes lies in both. A NaN
    // coordinate fails its comparisons and lies in neither.
    bool ContainsPoint(const Vector3& p) const override {
        return p.x >= lo_.x && p.x <= hi_.x && p.y >= lo_.y && p.y <= hi_.y && p.z >= lo_.z && p.z <= hi_.z;
    }
    // The midpoint is what a probe distance reaches toward, so a box's extent decides the
    // direction of the probe as well as the plain point test.
    Vector3 GetCentre() const override { return (lo_ + hi_) * 0.5f; }

private:
    Vector3 lo_, hi_;
};

class SpaceTest : public SoundEngineTest {
protected:
    // The base set-up has to come first: it selects the sink backend, and an engine started before
    // that would meet the backend left by the previous tear-down.
    void SetUp() override {
        SoundEngineTest::SetUp();
        ASSERT_TRUE(StartType(1));
    }
    // The listeners are globals that hold pointers to vectors local to the test body, which are
    // gone by now. They are reset, and the count kept beside them is cleared, before the engine is
    // stopped.
    void TearDown() override {
        for (Snd::Listener& l : Snd::g_listeners) l.Reset();
        Snd::g_enabledListeners = 0;
        SoundEngineTest::TearDown();
    }
    static bool Load(const ChunkWriter& w) {
        // The fixture owns the bytes and the stream under the root chunk, so all reading has to be
        // done before this function returns.
        ChunkFixture f(w);
        return Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0);
    }
    // Sets the flag and raises the count directly, so calling it twice for one index would count
    // that listener twice. The listener keeps the pointer: a test moves it by assigning to its own
    // vector and calling Update again, and the vector has to outlive that use.
    static Snd::Listener& Enable(int i, const Vector3* at) {
        Snd::Listener& l = Snd::g_listeners[i];
        l.flags_ |= Snd::Listener::kEnabled;
        ++Snd::g_enabledListeners;
        l.position_ = at;
        l.probe_position_ = at;
        return l;
    }
    // Space records: {name, priority}.
    static void LoadSpaces(std::initializer_list<std::pair<uint32_t, float>> spaces) {
        SoundFixtureWriter w;
        w.Begin("snd_");
        // The records follow the order of the list, which matters because equal priorities are
        // decided by reading order.
        for (const auto& s : spaces) w.Record(kSpaceKind).PropU(kName, {s.first}).Prop(kPriority, {s.second}).End();
        w.End();
        ASSERT_TRUE(Load(w));
    }
};

TEST(SoundMillibelsTest, GainsConvertAsTheEffectsExpect) {
    const struct {
        float gain;
        // Millibels are 2000 * log10(gain): 0.5 gives -602.06, cut to -602. A gain of 2 would be
        // +602 but is capped at 0, and 0.000001 would be -12000 but stops at -10000. Zero and NaN
        // have no usable logarithm and take the same floor.
        int mb;
    } cases[] = {{0.5f, -602}, {1.0f, 0}, {2.0f, 0}, {0.000001f, -10000}, {0.0f, -10000}, {NAN, -10000}};
    for (const auto& c : cases) EXPECT_EQ(Snd::ToMillibels(c.gain), c.mb) << c.gain;
}

TEST(SoundI3DL2Test, PropertiesClampToTheirRangesAndMarkTheirBits) {
    Snd::SourceI3DL2 s;
    EXPECT_EQ(s.change_mask_, Snd::SourceI3DL2::kValueBits);   // the first update sends every value
    // Cleared so that the mask checked below shows just the bits set by the reads that follow.
    s.change_mask_ = 0;
    EXPECT_TRUE(s.ReadI3DL2Property(kDirectGain, 5.0f));
    EXPECT_TRUE(s.ReadI3DL2Property(kRoomRollOff, -2.0f));
    EXPECT_TRUE(s.ReadI3DL2Property(kOcclusionHF, NAN));
    // An unknown key is reported by the return value and leaves the mask alone, which is why
    // exactly three bits are expected below.
    EXPECT_FALSE(s.ReadI3DL2Property(0x12345678u, 1.0f));
    EXPECT_FLOAT_EQ(s.Get(Snd::SourceI3DL2::kDirectGain), 3.16f);
    EXPECT_FLOAT_EQ(s.Get(Snd::SourceI3DL2::kRoomRollOff), 0.0f);
    EXPECT_FLOAT_EQ(s.Get(Snd::SourceI3DL2::kOcclusionHFGain), 0.0f);
    EXPECT_EQ(s.change_mask_, (1u << Snd::SourceI3DL2::kDirectGain) | (1u << Snd::SourceI3DL2::kRoomRollOff) |
                                  (1u << Snd::SourceI3DL2::kOcclusionHFGain));
    EXPECT_FLOAT_EQ(s.DirectPathGain(), 0.5f);   // (occlusion HF 0 + obstruction HF 1) / 2
}

TEST_F(SpaceTest, APointBelongsToTheSpaceOfHigherPriorityOrTheFirstRead) {
    LoadSpaces({{0xA, 1.0f}, {0xB, 1.0f}, {0xC, 2.0f}});
    // On the x axis the first box covers -10 to 10 and the second 0 to 20. So -5 lies in 0xA and
    // 0xB, 5 lies in all three spaces, and 50 in none.
    Box whole({-10, -10, -10}, {10, 10, 10}), right({0, -10, -10}, {20, 10, 10});
    Snd::FindSpace(0xA)->AddRegion(&whole);
    Snd::FindSpace(0xB)->AddRegion(&whole);
    Snd::FindSpace(0xC)->AddRegion(&right);
    EXPECT_EQ(Snd::FindSpaceAt({-5, 0, 0})->name_hash_, 0xAu);   // equal priority: the first read
    EXPECT_EQ(Snd::FindSpaceAt({5, 0, 0})->name_hash_, 0xCu);
    EXPECT_EQ(Snd::FindSpaceAt({50, 0, 0}), Snd::GetDefaultSpace());
    // The default space has no box here; it contains a point when no other space does.
    EXPECT_TRUE(Snd::GetDefaultSpace()->Contains({50, 0, 0}, 0.0f));
    EXPECT_FALSE(Snd::GetDefaultSpace()->Contains({5, 0, 0}, 0.0f));
    // The probe distance reaches toward the region's centre.
    EXPECT_FALSE(Snd::FindSpace(0xC)->Contains({-3, 0, 0}, 0.0f));
    // The centre of 0xC's box is (10, 0, 0), so 4 units from x = -3 lead to x = 1, inside the box.
    // With a distance of 0 the point itself is tested and lies outside.
    EXPECT_TRUE(Snd::FindSpace(0xC)->Contains({-3, 0, 0}, 4.0f));
    EXPECT_EQ(Snd::SpaceCount(), 3);
}

TEST_F(SpaceTest, AListenerKeepsItsSpaceUntilItLeavesItUnlessAHigherOneTakesIt) {
    // The first round is a tie, where staying put wins; the second gives 0xB the higher priority.
    // The boxes overlap from x = 5 to 10, so 8 is the position where the two rounds differ.
    for (float bPriority : {1.0f, 2.0f}) {
        LoadSpaces({{0xA, 1.0f}, {0xB, bPriority}});
        Box a({-10, -10, -10}, {10, 10, 10}), b({5, -10, -10}, {30, 10, 10});
        Snd::FindSpace(0xA)->AddRegion(&a);
        Snd::FindSpace(0xB)->AddRegion(&b);
        Vector3 at = {0, 0, 0};
        Snd::Listener& l = Enable(0, &at);
        l.Update();
        EXPECT_EQ(l.space_->name_hash_, 0xAu);
        EXPECT_TRUE(l.flags_ & Snd::Listener::kSpaceChanged);
        at = {8, 0, 0};   // in both
        l.Update();
        EXPECT_EQ(l.space_->name_hash_, bPriority > 1.0f ? 0xBu : 0xAu) << bPriority;
        at = {20, 0, 0};
        l.Update();
        EXPECT_EQ(l.space_->name_hash_, 0xBu);
        at = {100, 0, 0};
        l.Update();
        EXPECT_EQ(l.space_, Snd::GetDefaultSpace());
        // The next round loads the same names again and has new locals. The listener lets go of
        // its space and position before the spaces are destroyed.
        l.Reset();
        Snd::g_enabledListeners = 0;
        Snd::DestroySpaces();
    }
}

TEST_F(SpaceTest, NeighbourFactorsScaleObstructionAndOcclusion) {
    SoundFixtureWriter w;
    w.Begin("snd_");
    // 0xB comes before 0xA because a neighbour is looked up while the record is read; a space that
    // has not been read by then is logged and skipped, as 0x99 shows.
    w.Record(kSpaceKind).PropU(kName, {0xB}).Prop(kPriority, {1.0f}).End();
    w.Record(kSpaceKind).PropU(kName, {0xC}).Prop(kPriority, {1.0f}).End();
    w.Record(kSpaceKind).PropU(kName, {0xA}).Prop(kPriority, {1.0f}).Prop(kObstructionHF, {0.2f})
        .Prop(kObstructionLF, {0.4f}).Prop(kOcclusionHF, {0.1f}).Prop(kOcclusionLF, {0.6f}).Prop(kDirectGain, {0.9f})
        .PropU(kNeighbours, {});
    // 0xA's record is still open here, so the list becomes part of it. The three Ends after the
    // entries close the list, the record and "snd_".
    w.Begin("LIST");
    w.Begin("PROP").U32(kSpaceKind).U8(2).U32(0xB).Float(0.0f).End();
    w.Begin("PROP").U32(kSpaceKind).U8(2).U32(0x99).Float(0.5f).End();   // no such space: skipped
    w.End();
    w.End();
    w.End();
    CapturedLog log;
    ASSERT_TRUE(Load(w));
    EXPECT_TRUE(log.Contains("neighbour space 0x00000099 not read yet")) << log.All();
    Snd::Space* a = Snd::FindSpace(0xA);
    Snd::Space* b = Snd::FindSpace(0xB);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->NeighbourFactor(a), 0.0f);   // symmetric
    float ohf, olf, chf, clf;
    // Factor 0 means that nothing stands between the two spaces: the HF gains go to 1 and the LF
    // values to 0, whatever 0xA itself declares.
    a->GetOcclusion(b, false, ohf, olf, chf, clf);
    EXPECT_FLOAT_EQ(ohf, 1.0f);
    EXPECT_FLOAT_EQ(olf, 0.0f);
    EXPECT_FLOAT_EQ(chf, 1.0f);
    EXPECT_FLOAT_EQ(clf, 0.0f);
    a->GetOcclusion(Snd::FindSpace(0xC), false, ohf, olf, chf, clf);   // no neighbour: the full values
    EXPECT_FLOAT_EQ(ohf, 0.2f);
    EXPECT_FLOAT_EQ(olf, 0.4f);
    EXPECT_FLOAT_EQ(chf, 0.1f);
    EXPECT_FLOAT_EQ(clf, 0.6f);
    a->GetOcclusion(Snd::FindSpace(0xC), true, ohf, olf, chf, clf);
    // The product is 1 when all four values are 1; a single 0, as the LF values had for neighbour
    // 0xB, would fail it.
    EXPECT_FLOAT_EQ(ohf * olf * chf * clf, 1.0f);

    Snd::SourceI3DL2 block;
    block.space_ = Snd::FindSpace(0xC);
    // With the mask cleared and a space that is no neighbour of 0xA, the call has to write the
    // full values and mark every value bit itself.
    block.change_mask_ = 0;
    a->ApplyToSource(block, false);
    EXPECT_FLOAT_EQ(block.Get(Snd::SourceI3DL2::kDirectGain), 0.9f);
    EXPECT_FLOAT_EQ(block.DirectPathGain(), (0.2f + 0.1f) / 2.0f);
    EXPECT_EQ(block.change_mask_, Snd::SourceI3DL2::kValueBits);
}

TEST_F(SpaceTest, SmoothedValuesReachTheirTargetsInAbout135Updates) {
    SoundFixtureWriter w;
    w.Begin("snd_");
    w.Record(kSpaceKind).PropU(kName, {0xA}).Prop(kPriority, {1.0f}).Prop(kDirectGain, {0.0f}).End();
    w.End();
    ASSERT_TRUE(Load(w));
    Box box({-10, -10, -10}, {10, 10, 10});
    Snd::FindSpace(0xA)->AddRegion(&box);
    Vector3 at = {0, 0, 0};
    Snd::Listener& l = Enable(0, &at);
    // The source is placed relative to the listener's space, so the listener has to find its own
    // space first.
    l.Update();
    Snd::SourceI3DL2Interpolated source;
    const Vector3 where = {1, 0, 0};
    int updates = 0;
    // The source is asked whether it is moving only after an update has given it a target. The
    // limit of 1000 turns values that do not settle into a failed count instead of an endless
    // loop.
    do {
        source.UpdateI3DL2(&l, where, 0.0f, true);
        ++updates;
    } while (source.IsInterpolating() && updates < 1000);
    EXPECT_NEAR(updates, 135, 2);
    EXPECT_NEAR(source.Get(Snd::SourceI3DL2::kDirectGain), 0.0f, 0.001f);
    // Not smooth: the values are written at once.
    Snd::SourceI3DL2Interpolated direct;
    direct.UpdateI3DL2(&l, where, 0.0f, false);
    EXPECT_FLOAT_EQ(direct.Get(Snd::SourceI3DL2::kDirectGain), 0.0f);
    EXPECT_FALSE(direct.IsInterpolating());
}

TEST_F(SpaceTest, ASourceOutsideTheListenersSpaceNeedsItsProbePointToo) {
    LoadSpaces({{0xA, 1.0f}});
    Box box({10, -5, -5}, {20, 5, 5});
    Snd::FindSpace(0xA)->AddRegion(&box);
    Vector3 at = {0, 0, 0};
    Snd::Listener& l = Enable(0, &at);
    l.Update();
    // The probe distance matters for a source outside the listener's space, so the listener must
    // really be in the default space for the cases below.
    ASSERT_EQ(l.space_, Snd::GetDefaultSpace());
    Snd::SourceI3DL2 deep, edge;
    // The box spans x = 10 to 20 and the listener is at 0. From 18 the probe point is 16, still
    // inside; from 11 it is 9, outside, so the second source counts as being in the default space.
    EXPECT_TRUE(deep.TrackSpace(&l, {18, 0, 0}, 2.0f, false));   // 2 m toward the listener: still inside
    EXPECT_EQ(deep.space_->name_hash_, 0xAu);
    EXPECT_TRUE(edge.TrackSpace(&l, {11, 0, 0}, 2.0f, false));   // its probe point lies outside
    EXPECT_EQ(edge.space_, Snd::GetDefaultSpace());
    EXPECT_TRUE(edge.change_mask_ & Snd::SourceI3DL2::kInsideListenerSpace);
    // The return value reports a change of state, so the same call with the same input now gives
    // false.
    EXPECT_FALSE(edge.TrackSpace(&l, {11, 0, 0}, 2.0f, false));  // nothing changed
}

TEST_F(SpaceTest, PresetsApplyThroughTheListenersSpace) {
    SoundFixtureWriter w;
    w.Begin("snd_");
    // 50 is above the range and is read as 20. The name does not count as a given value, so the
    // decay time is the only bit in `given`; the preset without values keeps its default of 1.
    w.Record(kPresetKind).PropU(kName, {0xE1}).Prop(kDecayTime, {50.0f}).End();
    w.Record(kPresetKind).PropU(kName, {0xE2}).End();
    w.Record(kSpaceKind).PropU(kName, {0xA}).Prop(kPriority, {1.0f}).PropU(kEnvironment, {0xE1}).End();
    w.Record(kSpaceKind).PropU(kName, {Snd::Space::kDefaultName}).PropU(kEnvironment, {0xE2})
        .Prop(kDirectGain, {0.5f}).End();
    w.End();
    ASSERT_TRUE(Load(w));
    const Snd::ReverbPreset* e1 = Snd::FindReverbPreset(0xE1);
    const Snd::ReverbPreset* e2 = Snd::FindReverbPreset(0xE2);
    ASSERT_TRUE(e1 && e2);
    EXPECT_FLOAT_EQ(e1->decayTime, 20.0f);
    EXPECT_EQ(e1->given, Snd::ReverbPreset::kDecayTime);
    EXPECT_FLOAT_EQ(e2->decayTime, 1.0f);
    // The "Default" record went to the default space.
    EXPECT_EQ(Snd::SpaceCount(), 1);
    EXPECT_EQ(Snd::GetDefaultSpace()->environment_, e2);
    EXPECT_FLOAT_EQ(Snd::GetDefaultSpace()->Get(Snd::SourceI3DL2::kDirectGain), 0.5f);

    Box box({-10, -10, -10}, {10, 10, 10});
    Snd::FindSpace(0xA)->AddRegion(&box);
    Vector3 at = {0, 0, 0};
    Snd::Listener& l = Enable(0, &at);
    l.Update();
    EXPECT_EQ(Snd::GetCurrentReverb(), e1);
    ASSERT_NE(Snd::GetSoftOutput(), nullptr);
    EXPECT_EQ(Snd::GetSoftOutput()->GetReverb(), e1);
    at = {50, 0, 0};
    l.Update();
    EXPECT_EQ(Snd::GetCurrentReverb(), e2);
    // With two listeners the default space's environment rules.
    Vector3 other = {100, 0, 0};
    Enable(1, &other);
    // Back inside 0xA, where a single listener would bring e1 again. The second enabled listener
    // is what keeps e2 current.
    at = {0, 0, 0};
    l.Update();
    EXPECT_EQ(Snd::GetCurrentReverb(), e2);
    EXPECT_EQ(Snd::GetEAXLevel(), 0);   // no effect property sets on this platform
}

TEST_F(SpaceTest, SilentOutputKeepsThePresetButAppliesNothing) {
    // The set-up has already started the engine with type 1, so it is stopped before another
    // output type is started.
    Snd::Engine::Stop(0, true);
    ASSERT_TRUE(StartType(4));
    Snd::ReverbPreset preset;
    EXPECT_TRUE(Snd::SetReverb(&preset));
    EXPECT_EQ(Snd::GetCurrentReverb(), &preset);
    // The current reverb is a pointer to the local preset, so it is cleared before the preset goes
    // out of scope.
    Snd::ClearCurrentReverb();
}

TEST_F(SpaceTest, AnExhaustedPoolRefusesTheRecordAndTheRestReadsOn) {
    SoundFixtureWriter w;
    // The reader is called directly with the property container as its root, so no "DATA" chunk or
    // outer "snd_" is written.
    w.Begin("PROP");
    w.PropU(kName, {0xE9});
    w.End();
    ChunkFixture f(w);
    CapturedLog log;
    Snd::SetAllocHooks(Snd::kHookPairSound, [](size_t) -> void* { return nullptr; }, nullptr);
    Snd::ReverbPreset* refused = Snd::ReadReverbPresetRecord(f.root, "fixture");
    // The failing allocator is removed before the checks, so that the tear-down and later tests
    // allocate normally again.
    Snd::SetAllocHooks(Snd::kHookPairSound, nullptr, nullptr);
    EXPECT_EQ(refused, nullptr);
    EXPECT_TRUE(log.Contains("no room for a reverb preset")) << log.All();
    EXPECT_EQ(Snd::ReverbPresetCount(), 0);
}

}  // namespace
