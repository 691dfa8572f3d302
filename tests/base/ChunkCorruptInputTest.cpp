// Corrupt chunk input: every case gives a refused or skipped chunk with a
// warning naming the file and offset, never a read outside the buffer.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "support/CapturedLog.h"
#include "ChunkWalk.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/KtlMemChunk.h"
#include "base/PropertyRecord.h"

namespace {

// The walkers descend only into the tags they are given; a chunk with another tag shows up as a
// leaf with its size.
constexpr uint32_t kRoot = ChunkTag("ucfb");
constexpr uint32_t kCont = ChunkTag("CONT");

// One row of the table. In the walk notation a leaf is tag[size], a container is tag{...}, and "!"
// marks the place where a reader refused a chunk.
struct CorruptCase {
    const char* name;
    std::function<std::vector<uint8_t>()> build;
    const char* walk;       // what both readers see (WalkMemory/WalkStream notation)
    const char* warning;    // fragment of the expected warning, with the offset
};

// The writer fills in correct sizes itself, so a wrong one has to be written over a finished
// chunk. The offset counts from the start of the output; End() gives the chunk's header position,
// and the size field lies 4 bytes behind it.
std::vector<uint8_t> Patched(ChunkWriter& w, size_t offset, uint32_t value) {
    w.PatchU32(offset, value);
    return w.Bytes();
}

const CorruptCase kCases[] = {
    {"empty file (zero-length root)", [] { return std::vector<uint8_t>(); }, "!",
     "truncated chunk header at offset 0x0"},
    {"truncated root header",
     [] {
         // Six bytes hold the tag and only half of the size field, so the header itself cannot be
         // read.
         ChunkWriter w;
         w.Begin("ucfb").U32(1);
         w.End();
         w.Truncate(6);
         return w.Bytes();
     },
     "!", "truncated chunk header at offset 0x0"},
    {"root size past the end of the file",
     [] {
         // The file is 20 bytes long, an 8-byte header and 12 of data, so a size of 100 reaches
         // far behind it.
         ChunkWriter w;
         w.Begin("ucfb").Zeros(12);
         const size_t at = w.End();
         return Patched(w, at + 4, 100);
     },
     "!", "chunk 'ucfb' at offset 0x0: size 100 runs past"},
    {"4 GB root size",
     [] {
         // The largest 32-bit size: a bounds check that added it to an offset in 32 bits would
         // wrap round to a small number and let the chunk pass.
         ChunkWriter w;
         w.Begin("ucfb").Zeros(12);
         const size_t at = w.End();
         return Patched(w, at + 4, 0xFFFFFFFFu);
     },
     "!", "size 4294967295 runs past"},
    {"child size past its parent (inside the file)",
     [] {
         // Root data ends at 48 and the file at 60. "badd" has its data at 28, so a size of 30
         // reaches 58: inside the file but outside the parent. Checking against the file size
         // alone would accept it. "lost" is missing from the expected walk because a bad size
         // leaves no way to find the next sibling.
         ChunkWriter w;
         w.Begin("ucfb");
         w.U32Chunk("good", 1);
         w.Begin("badd").Zeros(8);
         const size_t bad = w.End();
         w.U32Chunk("lost", 2);
         w.End();
         w.U32Chunk("tail", 3);   // bytes behind the root: the child still may not reach them
         return Patched(w, bad + 4, 30);
     },
     "ucfb{good[4] !}", "chunk 'badd' at offset 0x14: size 30 runs past"},
    {"4 GB child size",
     [] {
         // The same wrap-round hazard as for the root, one level down, where the limit is the
         // parent's end.
         ChunkWriter w;
         w.Begin("ucfb");
         w.Begin("badd").Zeros(4);
         const size_t bad = w.End();
         w.End();
         return Patched(w, bad + 4, 0xFFFFFFFFu);
     },
     "ucfb{!}", "chunk 'badd' at offset 0x8: size 4294967295"},
    {"child header cut by the parent's end",
     [] {
         // "good" covers 8 to 20 and the root ends at 24, so the 4 bytes left at 0x14 are too few
         // for an 8-byte header.
         ChunkWriter w;
         w.Begin("ucfb");
         w.U32Chunk("good", 1);
         w.U32(ChunkTag("half"));   // 4 bytes of a header, then the parent ends
         w.End();
         return w.Bytes();
     },
     "ucfb{good[4] !}", "truncated chunk header at offset 0x14 (4 bytes left)"},
    {"bad chunk inside a nested container",
     [] {
         // The inner container ends at 36 and the data of "badd" starts at 32, so a size of 5 is
         // too long by a single byte. Only the innermost walk stops there: "next" and "more" are
         // still found, because their parents step on by the container's own intact size.
         ChunkWriter w;
         w.Begin("ucfb");
         w.Begin("CONT");
         w.Begin("CONT");
         w.Begin("badd").Zeros(4);
         const size_t bad = w.End();
         w.End();
         w.U32Chunk("next", 1);
         w.End();
         w.U32Chunk("more", 2);
         w.End();
         return Patched(w, bad + 4, 5);
     },
     "ucfb{CONT{CONT{!} next[4]} more[4]}", "chunk 'badd' at offset 0x18: size 5 runs past"},
};

// Instantiated tests run as Table/CorruptChunks, so the plain tests below can share the suite name
// without sharing this fixture.
class CorruptChunks : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptChunks, BothReadersRefuseAndReport) {
    const CorruptCase& c = GetParam();
    const std::vector<uint8_t> bytes = c.build();
    for (int reader = 0; reader < 2; ++reader) {
        // A new log for each reader, or the memory reader's warning would also satisfy the check
        // on the stream reader.
        CapturedLog log;
        const std::string seen = reader == 0 ? WalkMemory(bytes, {kRoot, kCont}, "bad.lvl")
                                             : WalkStream(bytes, {kRoot, kCont}, "bad.lvl");
        EXPECT_EQ(seen, c.walk) << (reader == 0 ? "memory" : "stream");
        EXPECT_TRUE(log.Contains(c.warning)) << (reader == 0 ? "memory" : "stream") << " log:\n" << log.All();
        EXPECT_TRUE(log.Contains("bad.lvl")) << log.All();
    }
}

// gtest takes no spaces or punctuation in parameter names, so those become underscores; two case
// names must therefore differ in more than punctuation. The cast is needed because isalnum is
// undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Table, CorruptChunks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CorruptCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                             return n;
                         });

// The "data" chunk holds 3 bytes, a word of 2 and the letter 'x', plus one byte of padding before
// "next". A reader that ignored the chunk's end would run on into the sibling.
TEST(CorruptChunks, PayloadReadsStopAtTheDataEnd) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("data").U16(7).U8('x');
    w.End();
    w.U32Chunk("next", 9);
    w.End();
    const std::vector<uint8_t> bytes = w.Bytes();

    CapturedLog log;
    KtlMemChunk root(bytes.data(), bytes.size(), "pay.lvl");
    KtlMemChunk data, next;
    ASSERT_TRUE(root.NextChild(data));
    EXPECT_EQ(data.ReadU16(), 7u);
    EXPECT_EQ(data.ReadU32(), 0u);   // 1 byte left: refused
    EXPECT_TRUE(data.Overrun());
    // The 'x' was never handed out, yet this read gives 0: after a refused read the rest of the
    // chunk is closed as well.
    EXPECT_EQ(data.ReadU8(), 0u);
    char text[8];
    EXPECT_EQ(data.ReadString(text, sizeof text), nullptr);
    EXPECT_TRUE(log.Contains("read of 4 bytes past the end of chunk 'data' at offset 0x8"));
    // The overrun belongs to the child alone; the parent still finds the sibling from the sizes in
    // the headers.
    ASSERT_TRUE(root.NextChild(next));
    EXPECT_EQ(next.ReadU32(), 9u);

    std::vector<uint8_t> copy = bytes;
    FileStream stream;
    stream.OpenMemory(copy.data(), static_cast<uint32_t>(copy.size()));
    FileChunk froot, fdata, fnext;
    ASSERT_TRUE(froot.Open(stream, "pay.lvl"));
    ASSERT_TRUE(froot.NextChild(fdata));
    EXPECT_EQ(fdata.ReadU16(), 7u);
    EXPECT_EQ(fdata.ReadFloat(), 0.0f);
    EXPECT_TRUE(fdata.Overrun());
    // Skipping obeys the same limit as reading.
    EXPECT_FALSE(fdata.Skip(1));
    ASSERT_TRUE(froot.NextChild(fnext));
    EXPECT_EQ(fnext.ReadU32(), 9u);
}

// The buffer has room for 32 characters and the text has 6, so the missing terminator is the only
// ground for refusal.
TEST(CorruptChunks, UnterminatedTextAtTheDataEndIsRefused) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("NAME").Text("abcdef");   // no terminator
    w.End();
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    char text[32];
    {
        CapturedLog log;
        KtlMemChunk root(bytes.data(), bytes.size(), "txt.lvl");
        KtlMemChunk name;
        ASSERT_TRUE(root.NextChild(name));
        EXPECT_EQ(name.ReadString(text, sizeof text), nullptr);
        EXPECT_TRUE(log.Contains("unterminated text in chunk 'NAME' at offset 0x8")) << log.All();
    }
    {
        CapturedLog log;
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk root, name;
        ASSERT_TRUE(root.Open(stream, "txt.lvl"));
        ASSERT_TRUE(root.NextChild(name));
        EXPECT_EQ(name.ReadString(text, sizeof text), nullptr);
        // The refused text is consumed all the same, which leaves the stream at the end of the
        // chunk's data.
        EXPECT_EQ(stream.Tell(), name.DataEnd());
        EXPECT_TRUE(log.Contains("unterminated text in chunk 'NAME' at offset 0x8")) << log.All();
    }
}

// Writes just the payload of a PROP chunk; the test puts the chunk and its surroundings around it.
struct BadProperty {
    const char* name;
    std::function<void(ChunkWriter&)> write;
    const char* warning;
};

// A sound payload is a 4-byte name hash, a count byte, one 4-byte word per value, a 4-byte text
// length and the text. Each case breaks one of these: three values need 12 bytes where 4 stand, 50
// bytes of text are claimed where 3 stand, or the record ends inside the hash.
TEST(CorruptChunks, MalformedPropertyRecordsAreSkipped) {
    const BadProperty cases[] = {
        {"count of 128 or more", [](ChunkWriter& w) { w.U32(1).U8(200).Zeros(8); }, "has 200 values"},
        {"values past the record", [](ChunkWriter& w) { w.U32(1).U8(3).U32(4); }, "3 values run past"},
        {"text length past the record", [](ChunkWriter& w) { w.U32(1).U8(0).U32(50).Text("abc"); },
         "text of 50 bytes does not fit"},
        {"record shorter than its header", [](ChunkWriter& w) { w.U16(1); }, "is too short"},
        {"4 GB text length", [](ChunkWriter& w) { w.U32(1).U8(0).U32(0xFFFFFFFFu); }, "text of 4294967295 bytes"},
    };
    for (const BadProperty& c : cases) {
        ChunkWriter w;
        w.Begin("clas");
        w.U32Chunk("TYPE", 0);
        w.Begin("PROP");
        c.write(w);
        w.End();
        // A sound record behind the bad one shows whether the cursor can carry on.
        w.Property("ok", {"fine"});
        w.End();
        std::vector<uint8_t> bytes = w.Bytes();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk cls;
        ASSERT_TRUE(cls.Open(stream, "cls.lvl"));
        CapturedLog log;
        ChunkCursor cursor(cls);
        PropertyRecord rec;
        // A null here means a refused record, not the end of the list: the cursor has already
        // moved past it, and the hash is left at 0 so that the record matches no name.
        EXPECT_EQ(cursor.ReadProperty(rec), nullptr) << c.name;
        EXPECT_EQ(rec.nameHash, 0u) << c.name;
        EXPECT_TRUE(log.Contains(c.warning)) << c.name << "\n" << log.All();
        EXPECT_TRUE(log.Contains("cls.lvl")) << c.name;
        ASSERT_TRUE(cursor.ReadProperty(rec)) << c.name;   // the walk goes on behind the bad record
        EXPECT_STREQ(rec.GetText(0), "fine") << c.name;
    }
}

}  // namespace
