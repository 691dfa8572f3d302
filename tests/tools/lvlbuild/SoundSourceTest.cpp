// Sound sources: WAV files become sample banks that the sound library loads
// (PCM 16 sample by sample, IMA ADPCM within its error), definitions from a
// readable list resolve their buses and samples, and cut files stop the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "Source/gamesound/Music.h"
#include "sound/Bus.h"
#include "sound/ReverbPreset.h"
#include "sound/SoundCurve.h"
#include "sound/SoundBank.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundDefinitions.h"
#include "sound/Space.h"
#include "sound/StreamTable.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Appends the low byte first, the order WAV files use: 0x1234 becomes 34 12.
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
// Writes the low half and then the high half, so all four bytes come out lowest first; the first
// cast drops the upper 16 bits.
void Put32(std::string& s, uint32_t v) {
    Put16(s, static_cast<uint16_t>(v));
    Put16(s, static_cast<uint16_t>(v >> 16));
}

// A 16-bit mono WAV of `samples` at `rate`.
std::string Wav(uint32_t rate, const std::vector<int16_t>& samples) {
    // The RIFF size counts everything after its own first 8 bytes: 36 bytes of the 44-byte header
    // plus the samples. For 500 samples that is 1036, in a file of 1044 bytes.
    std::string s = "RIFF";
    Put32(s, static_cast<uint32_t>(36 + samples.size() * 2));
    s += "WAVEfmt ";
    // The format block is 16 bytes: format 1 (PCM), one channel, the rate, the bytes per second,
    // the bytes per frame and the bits per sample. With 16-bit mono a frame is 2 bytes, hence rate
    // * 2.
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, 1);
    Put32(s, rate);
    Put32(s, rate * 2);
    Put16(s, 2);
    Put16(s, 16);
    s += "data";
    Put32(s, static_cast<uint32_t>(samples.size() * 2));
    // The cast keeps the bit pattern, so -1 is written as FF FF.
    for (int16_t v : samples) Put16(s, static_cast<uint16_t>(v));
    return s;
}

// A sine that starts at phase zero. The amplitude must stay within 32767 so that the rounded value
// fits in 16 bits; the whole product is computed in double, so dividing by the integer rate loses
// nothing.
std::vector<int16_t> Tone(size_t n, double frequency, uint32_t rate, double amplitude = 20000) {
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
    return out;
}

// IMA ADPCM after the decoder's text: per 36-byte block the header sample,
// the step index (above 88: 64 zeros), then 63 codes, low nibble first.
std::vector<int> DecodeAdpcm(const uint8_t* p, size_t size) {
    static const int steps[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
                                  25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
                                  88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
                                  307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
                                  1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
                                  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
                                  12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    static const int adjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    std::vector<int> out;
    // Only whole blocks are decoded; a tail shorter than 36 bytes is left out.
    for (size_t b = 0; b + 36 <= size; b += 36) {
        int predictor = static_cast<int16_t>(p[b] | (p[b + 1] << 8));
        // The mask allows 0 to 127 but the step table ends at 88, so higher values must be caught
        // before the table is read. Such a block still yields 64 samples, which keeps later blocks
        // at their right time.
        int index = p[b + 2] & 0x7F;
        if (index > 88) {
            out.insert(out.end(), 64, 0);
            continue;
        }
        // The header sample is itself the first output, so a block gives 1 + 63 = 64 samples.
        out.push_back(predictor);
        for (int k = 0; k < 63; ++k) {
            // Even k takes the low nibble and odd k the high one. The last code, k = 62, is the
            // low nibble of byte 35; the high nibble of that byte is not used.
            const int code = (p[b + 4 + k / 2] >> ((k % 2) * 4)) & 15;
            const int step = steps[index];
            // Each of the three low bits adds a fraction of the step and bit 8 is the sign. With
            // step 16, code 5 gives 2 + 16 + 4 = 22 and code 13 gives -22.
            int diff = step >> 3;
            if (code & 4) diff += step;
            if (code & 2) diff += step >> 1;
            if (code & 1) diff += step >> 2;
            predictor = std::clamp(predictor + ((code & 8) ? -diff : diff), -32768, 32767);
            out.push_back(predictor);
            // The index moves only after the current step was used, so it takes effect with the
            // next code. Code 5 raises it by 4, codes 0 to 3 lower it by 1, and the clamp keeps it
            // inside the table.
            index = std::clamp(index + adjust[code & 7], 0, 88);
        }
    }
    return out;
}

// Loads the built level's "snd_" chunk through the sound library's reader.
class SoundSourceTest : public ::testing::Test {
protected:
    // The library places its samples in this buffer. As a member it outlives TearDown, which
    // destroys the banks that use it.
    void SetUp() override { Snd::SetSampleMemory(memory_.data(), static_cast<uint32_t>(memory_.size())); }
    // Definitions point at buses and samples, so they go first, and the banks and buses they refer
    // to follow.
    void TearDown() override {
        Snd::DestroyAllDefinitions();
        Snd::DestroySpaces();
        Snd::FreeReverbPresets();
        Snd::DestroyAllStreamTables();
        Snd::DestroyAllBanks();
        Snd::DestroyAllBuses();
    }
    // Takes the first chunk of the level and requires it to be "snd_", so it suits only level
    // texts that begin with that block. The bytes and the stream are members and therefore remain
    // valid after the call.
    void Load(const LevelBuilder& b) {
        bytes_ = b.Output().Bytes();
        stream_.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        FileChunk root, child;
        ASSERT_TRUE(root.Open(stream_, "t.lvl"));
        ASSERT_TRUE(root.NextChild(child));
        ASSERT_EQ(child.Tag(), ChunkTag("snd_"));
        EXPECT_TRUE(Snd::EngineBase::LoadConfiguration(child, nullptr, true, nullptr, 0));
    }

    // The parentheses make this a size of 4 MiB; braces would be read as a list of elements.
    std::vector<uint8_t> memory_ = std::vector<uint8_t>(4u << 20);
    std::vector<uint8_t> bytes_;
    FileStream stream_;
};

// The same file goes into the bank twice, once under the name of the file and once under the given
// id tst_id, and the definition then plays both.
TEST_F(SoundSourceTest, AToneComesBackFromTheBankSampleBySample) {
    TempFolder dir{"sk_sound"};
    const std::vector<int16_t> tone = Tone(3000, 440, 22050);
    dir.Write("sounds/tst_tone.wav", Wav(22050, tone));
    dir.Write("sounds/t.sounds", "bus tst_fx gain 0.5\nsound tst_play bus tst_fx gain 0.25 loop 1 samples tst_tone tst_id:3\n");
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(b.BuildText("snd_ {\n bank \"tst_bank\" {\n  sound \"sounds/tst_tone.wav\"\n  sound \"sounds/tst_tone.wav\" \"tst_id\"\n }\n"
                            " sounds \"sounds/t.sounds\"\n}\n",
                            "t.lvl.txt"))
        << b.Log().Text();
    Load(b);
    const Snd::BankSample* s = Snd::FindBankSample(HashName("tst_tone"), false);
    ASSERT_NE(s, nullptr);
    // Format code 2 is the 16-bit PCM form, with two bytes a sample; the packed bank in the next
    // test has code 4.
    EXPECT_EQ(s->formatCode, 2);
    EXPECT_EQ(s->rate, 22050u);
    EXPECT_EQ(s->length, tone.size());
    ASSERT_EQ(s->size, tone.size() * 2);
    ASSERT_NE(s->data, nullptr);
    for (size_t i = 0; i < tone.size(); ++i) {
        // The bytes are joined low byte first and cast back to a signed value, the reverse of
        // Put16.
        const int16_t v = static_cast<int16_t>(s->data[i * 2] | (s->data[i * 2 + 1] << 8));
        ASSERT_EQ(v, tone[i]) << "sample " << i;
    }
    ASSERT_NE(Snd::FindBankSample(HashName("tst_id"), false), nullptr);
    // The definition: its bus, gain, looping and both samples with their weights.
    const Snd::SoundDefinition* d = Snd::FindSoundDefinition(HashName("tst_play"));
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->gain, 0.25f);
    ASSERT_NE(d->bus, nullptr);
    EXPECT_EQ(d->bus, Snd::FindBus(HashName("tst_fx")));
    EXPECT_NE(d->sourceFlags & 0x10, 0) << "looping";
    ASSERT_EQ(d->list.Count(), 2);
    EXPECT_EQ(d->list.head->sample, s);
    // The head is tst_tone, which has no number and so weight 1 of a total of 4. Its threshold is
    // 1 - 1/4 = 0.75, the share left to the samples after it.
    EXPECT_FLOAT_EQ(d->list.head->threshold, 0.75f) << "weights 1 and 3";
}

TEST_F(SoundSourceTest, AdpcmBlocksDecodeWithinTheirErrorAndResamplingKeepsThePitch) {
    TempFolder dir{"sk_sound"};
    // One second at 44100 Hz, which the bank's rate line halves to 22050 samples.
    const std::vector<int16_t> tone = Tone(44100, 300, 44100, 16000);
    dir.Write("sounds/tst_low.wav", Wav(44100, tone));
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(b.BuildText("snd_ {\n bank \"tst_packed\" {\n  format adpcm\n  rate 22050\n  sound \"sounds/tst_low.wav\"\n }\n}\n",
                            "t.lvl.txt"))
        << b.Log().Text();
    Load(b);
    const Snd::BankSample* s = Snd::FindBankSample(HashName("tst_low"), false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->formatCode, 4);
    EXPECT_EQ(s->rate, 22050u);
    // Packed data has to be whole 36-byte blocks, and the length counts 64 samples for each of
    // them, including what fills up the last block.
    ASSERT_EQ(s->size % 36, 0u);
    EXPECT_EQ(s->length, s->size / 36 * 64);
    const std::vector<int> pcm = DecodeAdpcm(s->data, s->size);
    // The loop below indexes up to sample 21999, so a shorter result has to end the test here.
    ASSERT_GE(pcm.size(), 22050u);
    // One second of 300 Hz at 22050 Hz: the decoded samples follow the
    // resampled tone within 3 % of full scale (past the filter's edge).
    double worst = 0;
    int crossings = 0;
    // The first 64 samples and the last 50 of the second are left out, where the resampling filter
    // lacks neighbours on one side.
    for (size_t i = 64; i < 22000; ++i) {
        const double want = 16000 * std::sin(2 * M_PI * 300 * i / 22050.0);
        worst = std::max(worst, std::fabs(pcm[i] - want));
        // Zero counts as positive, so a sample of exactly zero between two signs is one crossing
        // and not two.
        if ((pcm[i - 1] < 0) != (pcm[i] < 0)) ++crossings;
    }
    // The bound is about 983 out of 32768.
    EXPECT_LT(worst, 0.03 * 32768) << "largest error";
    // A sine crosses zero twice a cycle: 600 times a second over 21936 / 22050 s is about 597. A
    // resampler that shifted the pitch would miss this count even if the level looked right.
    EXPECT_NEAR(crossings, 2 * 300 * (22000 - 64) / 22050.0, 3);
}

TEST_F(SoundSourceTest, CutOrForeignFilesStopTheBuildWithTheirName) {
    TempFolder dir{"sk_sound"};
    const std::string wav = Wav(22050, Tone(500, 440, 22050));
    // The header still announces 1000 bytes of samples while only 900 are left.
    dir.Write("sounds/cut.wav", wav.substr(0, wav.size() - 100));
    // 30 bytes end inside the format block, before any sample data.
    dir.Write("sounds/short.wav", wav.substr(0, 30));
    dir.Write("sounds/text.wav", "not a sound at all, only text");
    dir.Write("sounds/bad.sounds", "sound x gain loud\n");
    for (const std::string& item : {std::string("bank \"b\" {\n sound \"sounds/cut.wav\"\n}\n"),
                                    std::string("bank \"b\" {\n sound \"sounds/short.wav\"\n}\n"),
                                    std::string("bank \"b\" {\n sound \"sounds/text.wav\"\n}\n"),
                                    std::string("sounds \"sounds/bad.sounds\"\n")}) {
        SCOPED_TRACE(item);
        LevelBuilder b(dir.Path());
        EXPECT_FALSE(b.BuildText("snd_ {\n" + item + "}\n", "t.lvl.txt"));
        // Exactly one message is expected: the build has to stop at the first fault and not report
        // others that follow from it.
        ASSERT_EQ(b.Log().Messages().size(), 1u) << b.Log().Text();
        EXPECT_NE(b.Log().Messages()[0].find("sounds/"), std::string::npos) << b.Log().Text();
    }
}

}  // namespace

namespace {

// A stream block: its table reads back through the sound library with the
// segments' ids, rates and lengths, two substreams interleaved block by
// block, and a streamed definition names the stream and its segments.
TEST_F(SoundSourceTest, AStreamBlockWritesATableTheChannelsReadAndStreamDefinitionsNameIt) {
    TempFolder dir{"sk_sound"};
    // The two tones differ in length, 10000 and 6000 bytes, so the shorter one has to be padded
    // when they are interleaved.
    const std::vector<int16_t> a = Tone(5000, 440, 22050), b = Tone(3000, 660, 22050);
    dir.Write("sounds/tst_a.wav", Wav(22050, a));
    dir.Write("sounds/tst_b.wav", Wav(22050, b));
    // The first name is the definition's own, the second is the stream it plays, and tst_two has
    // weight 3.
    dir.Write("sounds/t.sounds", "stream tst_play stream tst_music loop 1 segments tst_one tst_two:3\n");
    LevelBuilder pcm(dir.Path());
    ASSERT_TRUE(pcm.BuildText("stream \"tst_music\" {\n interleave 4096\n segment \"tst_one\" \"sounds/tst_a.wav\" "
                              "\"sounds/tst_b.wav\"\n segment \"tst_two\" \"sounds/tst_b.wav\" \"sounds/tst_a.wav\"\n}\n"
                              "snd_ {\n sounds \"sounds/t.sounds\"\n}\n",
                              "t.lvl.txt"))
        << pcm.Log().Text();
    bytes_ = pcm.Output().Bytes();
    stream_.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
    FileChunk root;
    ASSERT_TRUE(root.Open(stream_, "t.lvl"));
    Snd::StreamTableSet set;
    ASSERT_TRUE(Snd::ReadStreamTables(set, root, HashName("tst_music"), "t.lvl", 0));
    const Snd::StreamTable* t = set.Get(0);
    EXPECT_EQ(t->substream_count_, 2u);
    EXPECT_EQ(t->channels_, 1u);
    EXPECT_EQ(t->interleave_, 4096u);
    EXPECT_EQ(t->format_code_, 2u);
    const Snd::StreamSegment* one = t->FindSegment(HashName("tst_one"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->rate, 22050u);
    EXPECT_EQ(one->length, 5000u);
    // The longer tone decides the number of groups: 10000 bytes need three blocks of 4096, and the
    // shorter tone gets three as well, 24576 bytes in all.
    EXPECT_EQ(one->size, 3u * 2 * 4096);   // three groups of two 4096-byte blocks
    // Group 1, substream 1: the second block of tst_b (bytes 4096.. of its PCM), then zeros past its end.
    const uint8_t* group1 = bytes_.data() + one->offset + 2 * 4096;
    // Inside the group the first 4096 bytes belong to tst_a. Byte 4096 of tst_b's samples is
    // sample 2048, at two bytes each.
    const int16_t first = static_cast<int16_t>(group1[4096] | (group1[4097] << 8));
    EXPECT_EQ(first, b[2048]);
    // tst_b has 6000 - 4096 = 1904 bytes left for this block, so this is the first byte of the
    // padding.
    EXPECT_EQ(group1[4096 + (3000 * 2 - 4096)], 0);
    ASSERT_NE(t->FindSegment(HashName("tst_two")), nullptr);
    set.ReleaseTables();
    // The definition, loaded from the same level.
    root = FileChunk();
    // The table reader has already moved through the stream, so the same bytes are opened again
    // from the start.
    stream_.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
    ASSERT_TRUE(root.Open(stream_, "t.lvl"));
    FileChunk child;
    bool loaded = false;
    // The stream chunk comes before "snd_" in this level, so the children are searched by tag;
    // Load would stop at the first one.
    while (root.NextChild(child))
        if (child.Tag() == ChunkTag("snd_")) loaded = Snd::EngineBase::LoadConfiguration(child, nullptr, true, nullptr, 0);
    ASSERT_TRUE(loaded);
    const Snd::StreamDefinition* d = Snd::FindStreamDefinition(HashName("tst_play"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->streamHash, HashName("tst_music"));
    EXPECT_NE(d->sourceFlags & 0x10, 0) << "looping";
    ASSERT_EQ(d->list.Count(), 2);
    EXPECT_EQ(d->list.head->id, HashName("tst_one"));

    // IMA ADPCM: whole 36-byte blocks of 64 frames; an interleave of partial sectors stops the build.
    LevelBuilder coded(dir.Path());
    ASSERT_TRUE(coded.BuildText("stream \"tst_vo\" {\n format adpcm\n segment \"tst_line\" \"sounds/tst_a.wav\"\n}\n", "t.lvl.txt"))
        << coded.Log().Text();
    LevelBuilder bad(dir.Path());
    // 1000 is not a multiple of 2048, whereas the 4096 used above is two sectors.
    EXPECT_FALSE(bad.BuildText("stream \"tst_vo\" {\n interleave 1000\n segment \"x\" \"sounds/tst_a.wav\" \"sounds/tst_b.wav\"\n}\n",
                               "t.lvl.txt"));
    EXPECT_NE(bad.Log().Text().find("whole 2048-byte sectors"), std::string::npos) << bad.Log().Text();
    LevelBuilder uneven(dir.Path());
    // The substream count belongs to the whole table, so a segment with one file cannot stand
    // beside one with two.
    EXPECT_FALSE(uneven.BuildText("stream \"tst_vo\" {\n segment \"x\" \"sounds/tst_a.wav\"\n segment \"y\" \"sounds/tst_a.wav\" "
                                  "\"sounds/tst_b.wav\"\n}\n",
                                  "t.lvl.txt"));
}

// A music list becomes one "mus_" chunk of tracks that the game's music reader takes; a sound list refuses music
// records and a music list every other kind.
TEST_F(SoundSourceTest, AMusicListWritesTheTracksTheMusicReaderReads) {
    TempFolder dir{"sk_sound"};
    // This definition is what the music record names as its soundstream.
    dir.Write("sounds/t.sounds", "stream tst_loop stream tst_music segments tst_one\n");
    // The second record gives no keys at all, which must be accepted and leave its stream unset.
    dir.Write("sounds/t.music", "music tst_calm soundstream tst_loop fadein 2 fadeout 3 priority 1.5 minplay 4 "
                                "maxplay 60 replaydelay 30\nmusic tst_quiet\n");
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(b.BuildText("snd_ {\n sounds \"sounds/t.sounds\"\n}\nmusic \"sounds/t.music\"\n", "t.lvl.txt"))
        << b.Log().Text();
    bytes_ = b.Output().Bytes();
    stream_.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
    FileChunk root, child;
    ASSERT_TRUE(root.Open(stream_, "t.lvl"));
    bool music = false;
    while (root.NextChild(child)) {
        // The sound block stands first in the level text, so tst_loop is already loaded when the
        // music chunk is read.
        if (child.Tag() == ChunkTag("snd_")) EXPECT_TRUE(Snd::EngineBase::LoadConfiguration(child, nullptr, true, nullptr, 0));
        if (child.Tag() == ChunkTag("mus_")) music = ReadMusicChunk(child);
    }
    ASSERT_TRUE(music);
    const Music* calm = FindMusic("tst_calm");
    ASSERT_NE(calm, nullptr);
    EXPECT_EQ(calm->stream.GetStreamDefinition(), Snd::FindStreamDefinition(HashName("tst_loop")));
    EXPECT_FLOAT_EQ(calm->fadeInTime, 2.0f);
    EXPECT_FLOAT_EQ(calm->fadeOutTime, 3.0f);
    EXPECT_FLOAT_EQ(calm->priority, 1.5f);
    EXPECT_FLOAT_EQ(calm->minPlayTime, 4.0f);
    EXPECT_FLOAT_EQ(calm->maxPlayTime, 60.0f);
    EXPECT_FLOAT_EQ(calm->replayDelay, 30.0f);
    ASSERT_NE(FindMusic("tst_quiet"), nullptr);
    EXPECT_FALSE(FindMusic("tst_quiet")->stream.IsSet());
    // TearDown knows only the sound library, so the music list has to be emptied here, while the
    // definitions it refers to still exist.
    ClearMusic();

    // Each entry holds a list, the file it is written to and part of the expected message. The
    // first two put a record into the wrong kind of list, the others give a bad number and an
    // unknown key.
    for (const auto& [list, file, fault] :
         {std::tuple<const char*, const char*, const char*>{"music tst_a soundstream x\n", "sounds/bad.sounds", "not a record kind"},
          {"sound tst_b samples x\n", "sounds/bad.music", "not a record of a music list"},
          {"music tst_c fadein x\n", "sounds/bad2.music", "not a finite number"},
          {"music tst_d volume 3\n", "sounds/bad3.music", "not a key of a music record"}}) {
        SCOPED_TRACE(file);
        dir.Write(file, list);
        LevelBuilder bad(dir.Path());
        // The file's ending decides which level line reads the list: a .music file goes into a
        // music line and the rest into a sounds line inside a "snd_" block.
        const std::string kind = std::string(file).find(".music") != std::string::npos ? "music" : "snd_ {\n sounds";
        const std::string text = kind == "music" ? std::string("music \"") + file + "\"\n"
                                                 : std::string("snd_ {\n sounds \"") + file + "\"\n}\n";
        EXPECT_FALSE(bad.BuildText(text, "t.lvl.txt"));
        EXPECT_NE(bad.Log().Text().find(fault), std::string::npos) << bad.Log().Text();
    }
}

TEST_F(SoundSourceTest, LayeredCurveAndParameterLinesWriteTheRecordsTheReaderResolves) {
    TempFolder dir{"sk_sound"};
    dir.Write("sounds/t.sounds",
              "sound tst_a\nsound tst_b\n"
              "layered tst_ab layer low tst_a 0 layer high tst_b 1.5 delayspread 0.25 duration 4 durationspread 0.5\n"
              "curve tst_rise point 1 1 point 0 0.2\n"
              "parameter tst_drive layered tst_ab layer low mapping Speed tst_rise gain mapping Speed tst_rise trigger "
              "layer high mapping Revs tst_rise 0x1CE8C2E1\n");
    // One list holds sounds, a layered sound, a curve and a parameter sound, and the checks below
    // follow the references between them after loading.
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(b.BuildText("snd_ {\n sounds \"sounds/t.sounds\"\n}\n", "t.lvl.txt")) << b.Log().Text();
    Load(b);
    const Snd::LayeredSound* ab = Snd::FindLayeredSound(HashName("tst_ab"));
    ASSERT_NE(ab, nullptr);
    ASSERT_EQ(ab->LayerCount(), 2);
    const Snd::Layer* low = ab->layers;
    const Snd::Layer* high = low->next;
    EXPECT_EQ(low->id, HashName("low"));
    EXPECT_EQ(low->definition, Snd::FindSoundDefinition(HashName("tst_a")));
    EXPECT_EQ(low->delay, 0.0f);
    // The layer gives no duration, which is stored as the largest float, in effect without end.
    EXPECT_EQ(low->duration, 3.4028235e38f);
    EXPECT_EQ(high->definition, Snd::FindSoundDefinition(HashName("tst_b")));
    EXPECT_FLOAT_EQ(high->delay, 1.5f);
    EXPECT_FLOAT_EQ(high->delaySpread, 0.25f);
    EXPECT_FLOAT_EQ(high->duration, 4.0f);
    EXPECT_FLOAT_EQ(high->durationSpread, 0.5f);
    const Snd::SoundCurve* rise = Snd::FindCurve(HashName("tst_rise"));
    ASSERT_NE(rise, nullptr);
    // The points are listed with the higher x first and must still work as a curve from 0.2 at x =
    // 0 to 1 at x = 1. Halfway that is 0.2 + 0.5 * 0.8 = 0.6.
    EXPECT_FLOAT_EQ(rise->Evaluate(0.5f), 0.6f);
    const Snd::ParameterSound* drive = Snd::FindParameterSound(HashName("tst_drive"));
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->layered, ab);
    ASSERT_NE(drive->entries, nullptr);
    ASSERT_NE(drive->entries->next, nullptr);
    const Snd::ParameterMapping* m = drive->entries->mappings;
    EXPECT_EQ(drive->entries->layerId, HashName("low"));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->next, nullptr);
    EXPECT_EQ(m->parameterHash, HashName("Speed"));
    EXPECT_EQ(m->curve, rise);
    // The words gain and trigger are stored as these property hashes, in the order of the mappings
    // in the line.
    EXPECT_EQ(m->propertyHash, 0x1B5426FEu);
    EXPECT_EQ(m->next->propertyHash, 0x75413203u);
    EXPECT_EQ(drive->entries->next->layerId, HashName("high"));
    ASSERT_NE(drive->entries->next->mappings, nullptr);
    // A property may also be given as a number, which is stored unchanged.
    EXPECT_EQ(drive->entries->next->mappings->propertyHash, 0x1CE8C2E1u);
    // TearDown does not free curves, so this test does; the pointers taken above must not be used
    // after it.
    Snd::FreeCurves();

    // Each list breaks one rule: a missing value, a key before any layer, a delay that is not
    // finite, or a property that cannot be controlled. The last one shows that a property given as
    // a number is checked too, not just passed through.
    for (const auto& [list, fault] : {std::pair<const char*, const char*>{"layered x layer a b\n", "layer ID SOUND DELAY"},
                                      {"layered x duration 3\n", "follows a layer"},
                                      {"layered x layer a b nan\n", "layer ID SOUND DELAY"},
                                      {"curve x point 1\n", "point X Y"},
                                      {"parameter x mapping p c gain\n", "follows a layer"},
                                      {"parameter x layer a mapping p c loudness\n", "not a controllable property"},
                                      {"parameter x layer a mapping p c 0x8D39BDE6\n", "not a controllable property"}}) {
        SCOPED_TRACE(list);
        // The same file is overwritten in every round, so the builder below sees only the current
        // list.
        dir.Write("sounds/bad.sounds", list);
        LevelBuilder bad(dir.Path());
        EXPECT_FALSE(bad.BuildText("snd_ {\n sounds \"sounds/bad.sounds\"\n}\n", "t.lvl.txt"));
        EXPECT_NE(bad.Log().Text().find(fault), std::string::npos) << bad.Log().Text();
    }
}

}  // namespace
