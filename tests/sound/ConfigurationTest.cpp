// "snd_" configuration records and sound banks from chunk-writer fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SoundFixtureWriter.h"
#include "SoundTestSupport.h"
#include "sound/Bus.h"
#include "sound/SoundBank.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundDefinitions.h"
#include "support/CapturedLog.h"

namespace {

// Hashes as they stand in the records: the first line holds record kinds, the others property
// keys. kBusKind and kBusKey are the same number, which does not clash because a kind and a key
// are read in different places.
constexpr uint32_t kSound = 0x0E0D9594u, kLayered = 0xA54A2138u, kStream = 0x2E93EF4Cu, kBusKind = 0x5FD56DF9u;
constexpr uint32_t kName = 0x8D39BDE6u, kGain = 0x1B5426FEu, kPan = 0x4F55EEECu, kPitch = 0xBD324AB1u;
constexpr uint32_t kMode = 0x4D5AF670u, kSamples = 0x4143ACAFu, kRandomStart = 0x3AF79D76u;
constexpr uint32_t kTemplate = 0xCA04EFE0u, kLayer = 0x07A640F6u, kBusKey = 0x5FD56DF9u;

// Starts output type 1 before each test, so the loaders run against a working engine. Tests that
// need another output type must use SoundEngineTest directly.
class ConfigurationTest : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        ASSERT_TRUE(StartType(1));
    }
    // Runs the loader without hooks, so only the built-in rules apply. The result is false when
    // reading stopped early, yet the records read up to then remain loaded.
    bool Load(const ChunkWriter& w) {
        ChunkFixture f(w);
        return Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0);
    }
};

TEST_F(ConfigurationTest, RecordsOfEveryKindAreFoundByNameHash) {
    SoundFixtureWriter w;
    w.Begin("snd_");
    w.Begin("NAME").String("level").End();
    w.Record(kBusKind).PropU(kName, {0xB0}).Prop(kGain, {0.5f}).End();
    w.Record(kSound).PropU(kName, {0x51}).PropU(kBusKey, {0xB0}).Prop(kGain, {1.5f}).Prop(kPan, {-3.0f})
        .Prop(kPitch, {-1.0f}).End();
    w.Record(kSound).PropU(kName, {0x52}).End();
    w.Record(kLayered).PropU(kName, {0x1A}).PropU(kLayer, {7, 0x52, 0}).End();
    w.Record(kStream).PropU(kName, {0x5E}).PropU(0x5F6F6D65u, {0x77}).End();
    w.End();
    ASSERT_TRUE(Load(w));
    const Snd::SoundDefinition* a = Snd::FindSoundDefinition(0x51);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->bus, Snd::FindBus(0xB0));
    EXPECT_FLOAT_EQ(a->gain, 1.0f);
    EXPECT_FLOAT_EQ(a->pan, -1.0f);
    EXPECT_FLOAT_EQ(a->pitch, 0.0f);
    EXPECT_FLOAT_EQ(Snd::FindBus(0xB0)->GetEffectiveGain(), 0.5f);
    ASSERT_NE(Snd::FindSoundDefinition(0x52), nullptr);
    const Snd::LayeredSound* l = Snd::FindLayeredSound(0x1A);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->LayerCount(), 1);
    // Three values: no spreads, the duration until the sound ends.
    EXPECT_EQ(l->layers->delaySpread, 0.0f);
    // The largest float stands for a layer without a time limit.
    EXPECT_EQ(l->layers->duration, 3.4028235e38f);
    EXPECT_EQ(l->layers->definition, Snd::FindSoundDefinition(0x52));
    ASSERT_NE(Snd::FindStreamDefinition(0x5E), nullptr);
    EXPECT_EQ(Snd::FindStreamDefinition(0x5E)->streamHash, 0x77u);
}

TEST_F(ConfigurationTest, ModesWeightsAndRandomStart) {
    // The expected modes equal the value cut to a whole number, held to 0..3, plus one: 0.9 gives
    // 1, 1.5 gives 2, and both 3.0 and 7.0 give 4. Values that are not finite end at 1, even
    // positive infinity, which a plain clamp would send to 4.
    const struct {
        float value;
        int mode;
    } modes[] = {{-2.0f, 1}, {0.9f, 1}, {1.5f, 2}, {3.0f, 4}, {7.0f, 4}, {NAN, 1}, {INFINITY, 1}};
    SoundFixtureWriter w;
    w.Begin("snd_");
    uint32_t name = 0x100;
    for (const auto& m : modes) w.Record(kSound).PropU(kName, {name++}).Prop(kMode, {m.value}).End();
    // The record is left open here so that the weighted list is written inside it; the End after
    // the list closes the record.
    w.Record(kSound).PropU(kName, {0x200}).Prop(kRandomStart, {0.99f}).PropU(kSamples, {0});
    w.List({{1, 1.0f}, {2, 1.0f}, {3, 2.0f}});
    w.End();
    w.Record(kSound).PropU(kName, {0x201}).Prop(kRandomStart, {1.0f}).End();
    w.End();
    ASSERT_TRUE(Load(w));
    // Starts the hashes over, so that the definitions are looked up in the order they were
    // written.
    name = 0x100;
    for (const auto& m : modes) EXPECT_EQ(Snd::FindSoundDefinition(name++)->list.mode, m.mode) << m.value;
    const Snd::SoundDefinition* d = Snd::FindSoundDefinition(0x200);
    // The flag is cut to a whole number and not rounded: 0.99 is off and 1.0 is on.
    EXPECT_EQ(d->rules.randomStart, 0);
    EXPECT_EQ(Snd::FindSoundDefinition(0x201)->rules.randomStart, 1);
    ASSERT_EQ(d->list.Count(), 3);
    // An item's threshold is the share of the total weight that lies behind it. Weights 1, 1 and 2
    // sum to 4, so the first gets 3/4, the second 2/4 and the last 0.
    const float thresholds[] = {0.75f, 0.5f, 0.0f};
    int i = 0;
    for (const Snd::WeightedItem* item = d->list.head; item; item = item->next) EXPECT_FLOAT_EQ(item->threshold, thresholds[i++]);
    EXPECT_EQ(d->currentList, &d->list);
}

// Properties apply in the order they are written. In 0x2 the template comes first and the later
// gain of 0.5 wins, while the pitch of 2.0 is kept from the template. In 0x3 the template comes
// last and overwrites the gain with 0.25. An unknown template, as in 0x4, leaves the defaults in
// place.
TEST_F(ConfigurationTest, TemplatesCopyAndLaterKeysOverride) {
    SoundFixtureWriter w;
    w.Begin("snd_");
    w.Record(kSound).PropU(kName, {0x1}).Prop(kGain, {0.25f}).Prop(kPitch, {2.0f}).End();
    w.Record(kSound).PropU(kName, {0x2}).PropU(kTemplate, {0x1}).Prop(kGain, {0.5f}).End();
    w.Record(kSound).PropU(kName, {0x3}).Prop(kGain, {0.5f}).PropU(kTemplate, {0x1}).End();
    w.Record(kSound).PropU(kName, {0x4}).PropU(kTemplate, {0x99}).End();
    w.End();
    ASSERT_TRUE(Load(w));
    EXPECT_FLOAT_EQ(Snd::FindSoundDefinition(0x2)->gain, 0.5f);
    EXPECT_FLOAT_EQ(Snd::FindSoundDefinition(0x2)->pitch, 2.0f);
    EXPECT_FLOAT_EQ(Snd::FindSoundDefinition(0x3)->gain, 0.25f);
    EXPECT_EQ(Snd::FindSoundDefinition(0x2)->nameHash, 0x2u);   // the name is not copied
    EXPECT_FLOAT_EQ(Snd::FindSoundDefinition(0x4)->gain, 1.0f);
}

// The faults have different reach. A property cut short costs only its own value, an unknown chunk
// is stepped over, and a parent that cannot be found is replaced by the master bus. An unknown
// record kind ends the container, so sound 0x9 behind it is never read and the load returns false.
TEST_F(ConfigurationTest, BadInputIsSkippedOrStopsTheContainerSoftly) {
    CapturedLog log;
    SoundFixtureWriter w;
    w.Begin("snd_");
    // The property is put together by hand, because Prop would write its value as well. It
    // therefore needs an End of its own before the one that closes the record.
    w.Record(kSound).PropU(kName, {0x1}).Begin("PROP").U32(kGain).U8(1);   // no value behind the count
    w.End();
    w.End();
    w.Begin("junk").U32(1).End();
    w.Begin("junk").U32(2).End();
    w.Record(kBusKind).PropU(kName, {0xB1}).PropU(0xEACDFCFDu, {0xB2}).End();   // parent not read yet
    w.Record(0x12345678u).End();
    w.Record(kSound).PropU(kName, {0x9}).End();
    w.End();
    EXPECT_FALSE(Load(w));
    ASSERT_NE(Snd::FindSoundDefinition(0x1), nullptr);
    EXPECT_FLOAT_EQ(Snd::FindSoundDefinition(0x1)->gain, 1.0f);
    EXPECT_EQ(Snd::FindSoundDefinition(0x9), nullptr);
    EXPECT_EQ(Snd::FindBus(0xB1)->GetParent(), &Snd::MasterBus());
    EXPECT_TRUE(log.Contains("property 0x1b5426fe has 1 of 1 values") || log.Contains("property 0x1b5426fe"));
    // The log is taken as one string and searched repeatedly, so that two equal messages count as
    // two: both junk chunks must be reported.
    int skips = 0;
    for (const std::string& line : {log.All()})
        for (size_t at = line.find("Skipping chunk junk"); at != std::string::npos;
             at = line.find("Skipping chunk junk", at + 1))
            ++skips;
    EXPECT_EQ(skips, 2);
}

// A bank three containers down is loaded. A record twelve down is left out, but that does not
// count as an error: the load still returns true.
TEST_F(ConfigurationTest, NestedContainersLoadTheirBanksAndStopAtEightDeep) {
    SoundFixtureWriter w;
    w.Begin("snd_").Begin("snd_").Begin("snd_");
    w.BankChunk(0xBA, {{0x11, 4, 22050, 2}}, {1, 2, 3, 4});
    for (int i = 0; i < 3; ++i) w.End();
    ASSERT_TRUE(Load(w));
    ASSERT_NE(Snd::FindBankSample(0x11, false), nullptr);

    SoundFixtureWriter deep;
    for (int i = 0; i < 12; ++i) deep.Begin("snd_");
    deep.Record(kSound).PropU(kName, {0xDE}).End();
    for (int i = 0; i < 12; ++i) deep.End();
    EXPECT_TRUE(Load(deep));
    EXPECT_EQ(Snd::FindSoundDefinition(0xDE), nullptr);
}

// Hooks are tried before the built-in rules, on a child's tag or on a record's
// kind; a kind's hook gets the record's properties in place of the reader.
TEST_F(ConfigurationTest, HooksTakeChildrenByTagAndRecordsByKind) {
    // Collects what a hook was given. The hooks capture nothing, so each hook entry carries a
    // pointer to one of these as its argument.
    struct Seen {
        std::vector<uint32_t> firstWords;   // per call: a record's first property key, a child's first word
        int calls = 0;
    };
    // Expects the properties as a chunk whose children are the single properties, each beginning
    // with its key. A record without properties is noted as 0.
    const auto record = [](FileChunk& properties, const char* context, void* argument) {
        Seen& seen = *static_cast<Seen*>(argument);
        EXPECT_STREQ(context, "fixture");
        ++seen.calls;
        FileChunk first;
        seen.firstWords.push_back(properties.NextChild(first) ? first.ReadU32() : 0u);
    };
    // Receives the child chunk itself, not yet read, so the first word is the chunk's own data.
    const auto child = [](FileChunk& chunk, const char*, void* argument) {
        Seen& seen = *static_cast<Seen*>(argument);
        ++seen.calls;
        seen.firstWords.push_back(chunk.ReadU32());
    };
    // Without a hook this kind would end the container and fail the load, as in the bad input
    // test.
    constexpr uint32_t kForeignKind = 0x12345678u;
    Seen byKind, byTag;
    // Tags and kinds share one table. The first two entries write to the same Seen, so its list
    // also shows the order of the calls.
    const Snd::ConfigurationHook hooks[] = {{kForeignKind, record, &byKind}, {kSound, record, &byKind},
                                            {ChunkTag("junk"), child, &byTag}};
    SoundFixtureWriter w;
    w.Begin("snd_");
    w.Record(kForeignKind).PropU(kName, {0xF0}).End();   // no reader of its own: the hook's, and reading goes on
    // The gain is put before the name so that this record's first key differs from that of the
    // record above.
    w.Record(kSound).Prop(kGain, {0.5f}).PropU(kName, {0x51}).End();   // the hook in place of the reader
    w.Begin("junk").U32(0x77).End();
    w.Record(kBusKind).PropU(kName, {0xB0}).End();   // no hook: read as ever
    w.End();
    ChunkFixture f(w);
    CapturedLog log;
    EXPECT_TRUE(Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, hooks, 3));
    EXPECT_EQ(byKind.calls, 2);
    EXPECT_EQ(byKind.firstWords, (std::vector<uint32_t>{kName, kGain}));
    EXPECT_EQ(byTag.firstWords, (std::vector<uint32_t>{0x77u}));
    EXPECT_EQ(Snd::FindSoundDefinition(0x51), nullptr) << "the hook took the record";
    EXPECT_NE(Snd::FindBus(0xB0), nullptr);
    EXPECT_FALSE(log.Contains("Skipping chunk junk"));
    EXPECT_FALSE(log.Contains("unknown record kind"));
}

class BankTest : public ConfigurationTest {
protected:
    // The chunk fixture is destroyed on return, so the tests look at a bank whose source is
    // already gone.
    Snd::Bank* LoadBankOf(const SoundFixtureWriter& w) {
        ChunkFixture f(w);
        return Snd::LoadBank(f.root, "fixture", true, 0);
    }
};

TEST_F(BankTest, ResidentBankLandsByteExactAndSharedSamplesTakeNoSpace) {
    std::vector<uint8_t> data(300);
    // The step of 7 gives 256 different byte values before the pattern repeats, so data copied
    // from a wrong offset shows up in the comparison.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    SoundFixtureWriter w;
    // The third header has size 0 and names sample 1 as the one it shares. It takes no room, and
    // the bank's need stays at 300 bytes: three blocks of 128.
    w.BankChunk(0xB1, {{1, 200, 22050, 100}, {2, 100, 22050, 50}, {3, 0, 0, 0, 1}}, data);
    Snd::Bank* bank = LoadBankOf(w);
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->sampleCount, 3u);
    EXPECT_EQ(bank->blockCount, 3u);   // 300 bytes in 128-byte blocks
    const Snd::BankSample* a = Snd::FindBankSample(1, false);
    const Snd::BankSample* b = Snd::FindBankSample(2, false);
    const Snd::BankSample* c = Snd::FindBankSample(3, false);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(memcmp(a->data, data.data(), 200), 0);
    EXPECT_EQ(memcmp(b->data, data.data() + 200, 100), 0);
    EXPECT_EQ(c->data, a->data);
    EXPECT_EQ(c->shared, a);
    EXPECT_EQ(a->formatCode, 2);
}

TEST_F(BankTest, OutOfBoundsSamplesAreRefusedAndTheBankKeepsWhatFits) {
    CapturedLog log;
    SoundFixtureWriter w;
    // Sample 2 passes the declared 100 bytes; a third header is missing; 4 shares nothing.
    w.BankChunk(0xB2, {{1, 64, 22050, 32}, {2, 64, 22050, 32}, {4, 0, 0, 0, 9}}, std::vector<uint8_t>(100, 5), false,
                4, 100);
    // Sample 1 fills bytes 0..63 and fits, while sample 2 would end at 128, past the declared 100.
    // Refused samples do not fail the bank: it is built with the one that is left.
    Snd::Bank* bank = LoadBankOf(w);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->sampleCount, 1u);
    EXPECT_NE(Snd::FindBankSample(1, false), nullptr);
    EXPECT_EQ(Snd::FindBankSample(2, false), nullptr);
    EXPECT_EQ(Snd::FindBankSample(4, false), nullptr);
    EXPECT_TRUE(log.Contains("passes the bank's 100 bytes"));
    EXPECT_TRUE(log.Contains("shares unknown sample"));

    SoundFixtureWriter huge;
    huge.BankChunk(0xB3, {{7, 0x3000000, 22050, 1}}, {}, false, 1, 0x3000000);   // more than the memory
    // Lack of room for the data is different from a bad sample: no bank is returned at all.
    EXPECT_EQ(LoadBankOf(huge), nullptr);

    SoundFixtureWriter stream;
    stream.BankChunk(0xB4, {{8, 4096, 22050, 2048}}, {}, true);
    Snd::Bank* s = LoadBankOf(stream);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->stream);
    // Samples of stream banks are found only when the second argument asks for them. Their size
    // reads 0 although the header says 4096, since none of their data is loaded.
    EXPECT_EQ(Snd::FindBankSample(8, false), nullptr);
    ASSERT_NE(Snd::FindBankSample(8, true), nullptr);
    EXPECT_EQ(Snd::FindBankSample(8, true)->size, 0u);
}

// Uses the engine fixture directly, because BankTest would already have started output type 1.
// Type 4 has no sample memory, so the sample keeps its size of 8 but has no data; code using a
// sample must allow for the null pointer.
TEST_F(SoundEngineTest, SilentOutputBuildsBanksWithoutData) {
    ASSERT_TRUE(StartType(4));
    SoundFixtureWriter w;
    w.BankChunk(0xB5, {{1, 8, 22050, 4}}, std::vector<uint8_t>(8, 1));
    ChunkFixture f(w);
    Snd::Bank* bank = Snd::LoadBank(f.root, "fixture", true, 0);
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->sampleCount, 1u);
    EXPECT_EQ(bank->samples[0].data, nullptr);
    EXPECT_EQ(bank->samples[0].size, 8u);
}

}  // namespace
