// Seed inputs of the sound fuzz targets, written with the chunk writer.
//
// With SK_WRITE_FUZZ_SEEDS=1 the test (re)writes tests/fuzz/corpus/<target>/
// seed-*.bin; otherwise it checks that the committed seeds still equal what
// the writer produces.
#include <gtest/gtest.h>

#include "support/FuzzSeedFiles.h"

#include <cmath>
#include <string>
#include <vector>

#include "SoundFixtureWriter.h"

namespace {

using Seed = FuzzSeed;

// Builds every seed in memory from constants alone, so two runs give equal bytes, which the
// comparison with the committed files needs. Each entry holds the target's corpus directory, the
// file name and the bytes. A change to SoundFixtureWriter's output changes the seeds too, and they
// then have to be rewritten.
std::vector<Seed> MakeSeeds() {
    std::vector<Seed> seeds;
    // 96 bytes are exactly samples 1 and 2 of the banks below (64 + 32). Sample 3 has shared id 1,
    // so its header carries that id in place of size, rate and length, and it adds no data.
    std::vector<uint8_t> data(96);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
    {
        SoundFixtureWriter w;
        w.Begin("snd_");
        w.BankChunk(0xBA, {{1, 64, 22050, 32}, {2, 32, 22050, 16}, {3, 0, 0, 0, 1}}, data);
        // Record leaves its property container open, so the properties land inside it and each
        // record needs one End of its own.
        w.Record(0x5FD56DF9u).PropU(0x8D39BDE6u, {0xB0}).Prop(0x1B5426FEu, {0.5f}).PropU(0x247DB064u, {0x20FD0E45u});
        w.End();
        w.Record(0x0E0D9594u).PropU(0x8D39BDE6u, {0x51}).PropU(0x5FD56DF9u, {0xB0}).Prop(0x4D5AF670u, {2.0f});
        w.PropU(0x4143ACAFu, {0}).List({{1, 1.0f}, {2, 3.0f}});
        w.End();
        w.Record(0x0E0D9594u).PropU(0x8D39BDE6u, {0x52}).PropU(0xCA04EFE0u, {0x51}).End();
        w.Record(0xA54A2138u).PropU(0x8D39BDE6u, {0x1A}).PropU(0x07A640F6u, {7, 0x52, 0, 0, 1, 0}).End();
        w.Record(0x12EBD555u).PropU(0x8D39BDE6u, {0x1B}).PropU(0xA54A2138u, {0x1A}).PropU(0x07A640F6u, {});
        w.Begin("ENTR");
        w.PropU(0x8D39BDE6u, {7}).PropU(0xE657A914u, {1, 2, 0x1B5426FEu});
        w.End();
        w.End();
        w.Record(0x2E93EF4Cu).PropU(0x8D39BDE6u, {0x5E}).PropU(0x5F6F6D65u, {0x77}).PropU(0x0A8325F2u, {0});
        w.List({{9, 1.0f}});
        w.End();
        // The End here closes "junk"; the next two close the inner and the outer "snd_".
        w.Begin("snd_").Begin("junk").U32(0).End();
        w.End();
        w.End();
        seeds.push_back({"sound_config", "seed-records.bin", w.Bytes()});
    }
    {
        SoundFixtureWriter w;
        w.BankChunk(0xB1, {{1, 64, 22050, 32}, {2, 32, 22050, 16}, {3, 0, 0, 0, 1}}, data);
        seeds.push_back({"sound_bank", "seed-resident.bin", w.Bytes()});
    }
    {
        SoundFixtureWriter w;
        // With no data the data chunk is left out and the header's total size is 0, while the
        // sample still declares 4096 bytes.
        w.BankChunk(0xB2, {{1, 4096, 22050, 2048}}, {}, true);
        seeds.push_back({"sound_bank", "seed-stream.bin", w.Bytes()});
    }
    {
        SoundFixtureWriter w;
        w.Begin("snd_");
        w.Record(0xABD36816u).PropU(0x8D39BDE6u, {0xE1}).Prop(0x1C098B3Cu, {50.0f}).Prop(0x5676AB7Du, {0.5f}).End();
        w.Record(0x3553E285u).PropU(0x8D39BDE6u, {0xA}).Prop(0x94E4E309u, {1.0f}).End();
        w.Record(0x3553E285u).PropU(0x8D39BDE6u, {0xB}).PropU(0xABD36816u, {0xE1}).Prop(0x116C5DFFu, {5.0f})
            .PropU(0x148F0D58u, {});
        // Written by hand because the two values differ in type, an integer and a float, which
        // neither Prop nor PropU can mix. The three Ends that follow close this property, the list
        // and the record.
        w.Begin("LIST").Begin("PROP").U32(0x3553E285u).U8(2).U32(0xA).Float(0.5f);
        w.End();
        w.End();
        w.End();
        w.Record(0x3553E285u).PropU(0x8D39BDE6u, {0x933B5BDEu}).PropU(0xABD36816u, {0xE1}).End();
        w.End();
        seeds.push_back({"sound_config", "seed-spaces.bin", w.Bytes()});
    }
    {
        SoundFixtureWriter w;
        // 304 bytes are 100 + 200 + 4 extra bytes; the segment with id 20 shares id 10 and adds
        // none. The ids are deliberately not in ascending order.
        w.StreamTableChunk(0x77, {{30, 100, 22050, 50}, {10, 200, 22050, 100, 4}, {20, 0, 0, 0, 0, 10}}, 304, 2);
        seeds.push_back({"sound_stream_table", "seed-table.bin", w.Bytes()});
    }
    {
        // Stream files: one substream; three substreams of 2048-byte blocks, one segment past the data.
        SoundFixtureWriter w;
        w.Begin("ucfb");
        w.StreamTableChunk(0x77, {{1, 8192, 22050, 2048}}, 8192);
        w.End();
        seeds.push_back({"stream_file", "seed-one.bin", w.Bytes()});
        SoundFixtureWriter t;
        t.Begin("ucfb");
        // The first two segments fill the data: 12288 + 6144 = 18432. They are two and one
        // 2048-byte blocks for each of the three substreams, so the third segment's 4096 bytes
        // begin where the data ends.
        t.StreamTableChunk(0x78, {{1, 12288, 22050, 1536}, {2, 6144, 11025, 768}, {3, 4096, 22050, 100}}, 18432, 3);
        t.End();
        seeds.push_back({"stream_file", "seed-three.bin", t.Bytes()});
    }
    {
        // Curves: points out of order, a curve without points, one past the point pool.
        SoundFixtureWriter w;
        w.Begin("snd_");
        w.Record(0xE657A914u).PropU(0x8D39BDE6u, {0xC1}).Prop(0x415B9110u, {1.0f, 10.0f}).Prop(0x415B9110u, {0.0f, 0.0f});
        w.End();
        w.Record(0xE657A914u).PropU(0x8D39BDE6u, {0xC2}).End();
        w.Record(0xE657A914u).PropU(0x8D39BDE6u, {0xC3});
        for (int i = 0; i < 20; ++i) w.Prop(0x415B9110u, {float(i), float(i)});
        w.End();
        w.Record(0x12EBD555u).PropU(0x8D39BDE6u, {0x1B}).PropU(0x07A640F6u, {});
        w.Begin("ENTR");
        w.PropU(0x8D39BDE6u, {7}).PropU(0xE657A914u, {1, 0xC1, 0x1B5426FEu});
        w.End();
        w.End();
        w.End();
        seeds.push_back({"sound_config", "seed-curves.bin", w.Bytes()});
    }
    {
        // Music tracks ("mus_"): two tracks, then one with values that are not finite, a short
        // property, a record of another kind and a record without its properties.
        const uint32_t kMusic = 0x9F9C4FD4u, kName = 0x8D39BDE6u, kStream = 0x2E93EF4Cu;
        SoundFixtureWriter w;
        w.Begin("mus_");
        w.Record(kMusic).PropU(kName, {0x51}).PropU(kStream, {0x52}).Prop(0x6813BE83u, {10.0f})
            .Prop(0x319A9661u, {5.0f}).Prop(0x35724887u, {60.0f}).End();
        w.Record(kMusic).PropU(kName, {0x53}).Prop(0x319A9661u, {30.0f}).End();
        w.End();
        seeds.push_back({"sound_config", "seed-music.bin", w.Bytes()});
        SoundFixtureWriter b;
        b.Begin("mus_");
        b.Record(kMusic).PropU(kName, {0x54}).Prop(0x6813BE83u, {NAN}).Prop(0x319A9661u, {INFINITY})
            .PropU(kStream, {}).End();
        // A property that stops after its key, without even the count byte. It also lies directly
        // in "mus_", with no "DATA" before it.
        b.Begin("PROP").U32(kName).End();
        b.Record(0x0E0D9594u).PropU(kName, {0x55}).End();
        b.Begin("DATA").U32(kMusic).End();
        b.End();
        seeds.push_back({"sound_config", "seed-music-bad.bin", b.Bytes()});
    }
    {
        // Stereo IMA ADPCM: two blocks, one with a step index past the table, cut into 7-byte buffers.
        std::vector<uint8_t> coded(1 + 2 * 72);
        coded[0] = 1 | (0 << 2);
        for (size_t i = 1; i < coded.size(); ++i) coded[i] = static_cast<uint8_t>(i * 37);
        // Byte 2 of a block is its first step index. 5 is valid; the second block, 72 bytes
        // further on, gets 120, while the IMA table ends at index 88.
        coded[1 + 2] = 5;
        coded[1 + 72 + 2] = 120;
        coded[0] = static_cast<uint8_t>(1 | (1 << 2));
        seeds.push_back({"sound_adpcm", "seed-stereo.bin", coded});
        // Three mono blocks of 36 bytes after the leading byte. The filler 0x77 is also the step
        // index of blocks two and three, 119 and so past the table; only the first block's index
        // is set to 0 below.
        std::vector<uint8_t> mono(1 + 3 * 36, 0x77);
        mono[0] = static_cast<uint8_t>(0 | (5 << 2) | 0x80);
        mono[1 + 2] = 0;
        seeds.push_back({"sound_adpcm", "seed-mono-gaps.bin", mono});
    }
    return seeds;
}

TEST(SoundFuzzSeeds, CommittedSeedsMatchTheWriter) {
    CheckFuzzSeedFiles(MakeSeeds());
}

}  // namespace
