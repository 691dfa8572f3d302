// Chunk readers over memory and streams, fed by the chunk writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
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
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

constexpr uint32_t kRoot = ChunkTag("ucfb");

// Reads four bytes as a little-endian word without needing alignment. The top byte is cast before
// its shift, since a value of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A stream over a copy of the writer's output.
struct MemoryFile {
    // The bytes are declared before the stream, so they are filled before it opens on them and
    // destroyed after it.
    explicit MemoryFile(const ChunkWriter& w) : bytes(w.Bytes()) {
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    std::vector<uint8_t> bytes;
    FileStream stream;
};

}  // namespace

// A chunk's size field counts its data without the padding behind it, while the parent's size
// includes that padding: "aaaa" says 5, and the root says 28 for 8 + 5 + 3 + 12.
TEST(ChunkReaders, OddSizedChildPutsItsSiblingOnTheNextBoundary) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("aaaa").Bytes("abcde", 5);
    w.End();
    w.U32Chunk("bbbb", 7);
    w.End();
    // root header 0, a header 8, a data 16..20, padding, b header 24
    ASSERT_EQ(w.Size(), 36u);
    EXPECT_EQ(WordAt(w.Bytes(), 12), 5u);
    EXPECT_EQ(WordAt(w.Bytes(), 24), ChunkTag("bbbb"));
    EXPECT_EQ(WordAt(w.Bytes(), 4), 28u);

    KtlMemChunk root(w.Data(), w.Size());
    KtlMemChunk a, b;
    ASSERT_TRUE(root.NextChild(a));
    EXPECT_EQ(a.Size(), 5u);
    ASSERT_TRUE(root.NextChild(b));
    // From data at 16 to data at 32: 5 bytes, 3 of padding and the sibling's 8-byte header.
    EXPECT_EQ(b.Data(), a.Data() + 16);
    EXPECT_EQ(b.ReadU32(), 7u);
    EXPECT_FALSE(root.HasMoreChildren());

    MemoryFile f(w);
    FileChunk froot, fa, fb;
    ASSERT_TRUE(froot.Open(f.stream));
    ASSERT_TRUE(froot.NextChild(fa));
    ASSERT_TRUE(froot.NextChild(fb));
    EXPECT_EQ(fb.DataStart(), fa.DataStart() + 16);
    // Opening a child leaves the stream at the start of its data, ready for reading.
    EXPECT_EQ(f.stream.Tell(), fb.DataStart());
    EXPECT_EQ(fb.ReadU32(), 7u);
    EXPECT_FALSE(froot.HasMoreChildren());
}

// Rounding up may carry the position beyond the parent's end, so the end test has to be "at or
// past", not "equal". Otherwise the 5-byte case would go on to look for another header and leave a
// "!" in the walk.
TEST(ChunkReaders, DataEndOnTheAlignedPositionEndsTheChildren) {
    // Root data of 13 bytes: after the 5-byte child the aligned position (24)
    // lies past the data end (21); with a 4-byte child it equals it.
    for (size_t n : {4u, 5u}) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("aaaa").Zeros(n);
        w.End();
        w.End();
        EXPECT_EQ(WalkMemory(w.Bytes(), {kRoot}), "ucfb{aaaa[" + std::to_string(n) + "]}");
        EXPECT_EQ(WalkStream(w.Bytes(), {kRoot}), "ucfb{aaaa[" + std::to_string(n) + "]}");
    }
}

// One output is read three ways, from memory, as a stream and from a file, so the writer and the
// readers have to agree on every field. INFO starts with a single byte, which puts the values
// behind it on odd addresses.
TEST(ChunkReaders, WriterRoundTripsThroughMemoryStreamAndFile) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("lvl_");
    // A section's tag is the hash of its name, so the readers below look for HashName("forest")
    // rather than for four letters.
    w.BeginSection("forest");
    w.StringChunk("NAME", "tree");
    w.End();
    w.End();
    w.Begin("INFO").U8(0xAB).U16(0xBEEF).U32(0xDEADBEEF).I32(-5).Float(1.5f).String("hello").WideString(u"hi");
    w.End();
    w.FloatsChunk("XFRM", {1.0f, -2.0f, 0.25f});
    w.End();
    EXPECT_EQ(w.OpenDepth(), 0);

    const uint32_t forest = HashName("forest");
    char forestTag[5];
    ChunkTagText(forest, forestTag);
    // INFO's 27 bytes are 1 + 2 + 4 + 4 + 4, then 6 for "hello" with its terminator and 6 for the
    // two wide characters with theirs. The section's tag goes through ChunkTagText because the
    // bytes of a hash need not be printable.
    const std::string expected =
        std::string("ucfb{lvl_{") + forestTag + "{NAME[5]}} INFO[27] XFRM[12]}";
    const auto containers = {kRoot, ChunkTag("lvl_"), forest};
    EXPECT_EQ(WalkMemory(w.Bytes(), containers), expected);
    EXPECT_EQ(WalkStream(w.Bytes(), containers), expected);

    // Payload values through the memory reader.
    KtlMemChunk root(w.Data(), w.Size());
    KtlMemChunk lvl, section, name, info, xfrm;
    ASSERT_TRUE(root.NextChild(lvl));
    ASSERT_TRUE(lvl.NextChild(section));
    EXPECT_EQ(section.Tag(), forest);
    ASSERT_TRUE(section.NextChild(name));
    char text[16];
    EXPECT_STREQ(name.ReadString(text, sizeof text), "tree");
    ASSERT_TRUE(root.NextChild(info));
    EXPECT_EQ(info.ReadU8(), 0xABu);
    EXPECT_EQ(info.ReadU16(), 0xBEEFu);
    EXPECT_EQ(info.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(static_cast<int32_t>(info.ReadU32()), -5);
    EXPECT_EQ(info.ReadFloat(), 1.5f);
    EXPECT_STREQ(info.ReadString(text, sizeof text), "hello");
    EXPECT_EQ(info.ReadU16(), u'h');
    EXPECT_EQ(info.ReadU16(), u'i');
    // The wide text ends in a 16-bit zero, which uses up the chunk exactly; Remaining() and
    // Overrun() confirm it.
    EXPECT_EQ(info.ReadU16(), 0u);
    EXPECT_EQ(info.Remaining(), 0u);
    EXPECT_FALSE(info.Overrun());
    ASSERT_TRUE(root.NextChild(xfrm));
    EXPECT_EQ(xfrm.ReadFloat(), 1.0f);
    EXPECT_EQ(xfrm.ReadFloat(), -2.0f);
    EXPECT_EQ(xfrm.ReadFloat(), 0.25f);

    // The same through a file on disk.
    const std::string path = std::string(SK_BINARY_DIR) + "/chunk_roundtrip.lvl";
    ASSERT_TRUE(w.SaveTo(path.c_str()));
    FileStream file;
    ASSERT_TRUE(file.Open(path.c_str(), false, false, true));
    EXPECT_EQ(file.GetSize(), w.Size());
    FileChunk froot, finfo, fxfrm, skipped;
    ASSERT_TRUE(froot.Open(file, path.c_str()));
    // Peeking does not consume: the next call to NextChild still returns this same chunk.
    EXPECT_EQ(froot.PeekChildTag(), ChunkTag("lvl_"));
    ASSERT_TRUE(froot.NextChild(skipped));   // the section is not read: the next child comes behind it
    ASSERT_TRUE(froot.NextChild(finfo));
    EXPECT_EQ(finfo.Tag(), ChunkTag("INFO"));
    EXPECT_EQ(finfo.ReadU8(), 0xABu);
    EXPECT_EQ(finfo.ReadU16(), 0xBEEFu);
    EXPECT_EQ(finfo.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(static_cast<int32_t>(finfo.ReadU32()), -5);
    EXPECT_EQ(finfo.ReadFloat(), 1.5f);
    EXPECT_STREQ(finfo.ReadString(text, sizeof text), "hello");
    // The wide text, 6 bytes, is still unread here. The next child is found from the chunk's size,
    // not from where reading stopped.
    ASSERT_TRUE(froot.NextChild(fxfrm));
    EXPECT_EQ(fxfrm.ReadFloat(), 1.0f);
    EXPECT_FALSE(froot.HasMoreChildren());
    // A tag of 0 stands for "no more children".
    EXPECT_EQ(froot.PeekChildTag(), 0u);
    // Closed before removal, since some systems refuse to delete an open file.
    file.Close();
    std::remove(path.c_str());
}

// "abc" takes 4 bytes with its terminator: a buffer of 4 is just enough and one of 3 is refused,
// not filled with a cut text.
TEST(ChunkReaders, ReadStringNeedsRoomForTheTerminator) {
    ChunkWriter w;
    w.StringChunk("NAME", "abc");
    char buffer[4];

    KtlMemChunk m4(w.Data(), w.Size());
    EXPECT_EQ(m4.ReadString(buffer, 4), buffer);
    EXPECT_STREQ(buffer, "abc");
    // A second reader on the same bytes, because the first has already consumed the text.
    KtlMemChunk m3(w.Data(), w.Size());
    EXPECT_EQ(m3.ReadString(buffer, 3), nullptr);
    EXPECT_EQ(m3.Remaining(), 0u);   // advanced past the bytes read

    MemoryFile f(w);
    FileChunk c;
    ASSERT_TRUE(c.Open(f.stream));
    EXPECT_EQ(c.ReadString(buffer, 4), buffer);
    // Goes back to the start of the data, so the same chunk can be read again with the smaller
    // size.
    c.SeekData(0);
    EXPECT_EQ(c.ReadString(buffer, 3), nullptr);
    EXPECT_EQ(f.stream.Tell(), c.DataEnd());
}

// The copy includes the 8-byte header, hence Size() + 8: 20 bytes for three words. The block is
// then a complete chunk in its own right and can be opened by the memory reader.
TEST(ChunkReaders, ReadDataCopiesHeaderAndDataIntoARecord) {
    ChunkWriter w;
    w.Begin("zaa_").U32(1).U32(2).U32(3);
    w.End();
    MemoryFile f(w);
    FileChunk c;
    ASSERT_TRUE(c.Open(f.stream));
    std::vector<uint8_t> block(c.Size() + 8);
    ASSERT_TRUE(c.ReadData(block.data(), static_cast<uint32_t>(block.size())));
    EXPECT_EQ(block, w.Bytes());
    KtlMemChunk m(block.data(), block.size());
    EXPECT_EQ(m.Tag(), ChunkTag("zaa_"));
    EXPECT_EQ(m.ReadU32(), 1u);

    // Rewound first, so that the block being one byte short is the only reason to refuse.
    c.SeekData(0);
    CapturedLog log;
    EXPECT_FALSE(c.ReadData(block.data(), static_cast<uint32_t>(block.size() - 1)));
    EXPECT_TRUE(log.Contains("do not fit"));
}

TEST(PropertyRecords, OneTextValueLaysOutAsInTheFile) {
    ChunkWriter w;
    w.Begin("clas");
    w.U32Chunk("TYPE", 0x1234);
    w.Property("Geometry", {"abc"});
    w.End();
    // Record data: hash, count 1, offset 4, text length 4, "abc\0".
    const size_t data = 8 + 12 + 8;
    EXPECT_EQ(WordAt(w.Bytes(), data), HashName("Geometry"));
    EXPECT_EQ(w.Bytes()[data + 4], 1u);
    EXPECT_EQ(WordAt(w.Bytes(), data + 5), 4u);
    EXPECT_EQ(WordAt(w.Bytes(), data + 9), 4u);
    EXPECT_EQ(std::memcmp(&w.Bytes()[data + 13], "abc", 4), 0);

    MemoryFile f(w);
    FileChunk cls;
    ASSERT_TRUE(cls.Open(f.stream));
    ChunkCursor cursor(cls);
    // The cursor has taken the leading TYPE chunk itself and keeps its value as Extra(), so the
    // first ReadProperty already meets a PROP.
    EXPECT_EQ(cursor.Extra(), 0x1234u);
    PropertyRecord rec;
    ASSERT_EQ(cursor.ReadProperty(rec), &rec);
    EXPECT_EQ(rec.nameHash, HashName("Geometry"));
    EXPECT_EQ(rec.valueCount, 1u);
    EXPECT_EQ(rec.words[0], 4u);
    // Offsets count in bytes from the first value word. With one value the text begins at 4,
    // directly behind it: the length word that stands between them in the file is not kept in the
    // record.
    EXPECT_EQ(rec.GetText(0), reinterpret_cast<const char*>(&rec.words[0]) + 4);
    EXPECT_STREQ(rec.GetText(0), "abc");
    EXPECT_FALSE(cursor.HasMore());
    EXPECT_EQ(cursor.ReadProperty(rec), nullptr);
}

// The same record object takes a long text, then three values, then a short one. Its storage has
// to grow for the first, and nothing of the older contents may show through in the last.
TEST(PropertyRecords, RecordsAreAsLongAsTheirChunkAndTheBufferIsReused) {
    const std::string longText(3000, 'q');
    const std::string values[] = {"a", "bb", longText};
    ChunkWriter w;
    w.Begin("clas");
    w.U32Chunk("TYPE", 0);
    w.Property("Long", {longText.c_str()});
    w.Property("Three", {values[0].c_str(), values[1].c_str(), values[2].c_str()});
    w.Property("Short", {"x"});
    w.End();
    MemoryFile f(w);
    FileChunk cls;
    ASSERT_TRUE(cls.Open(f.stream));
    ChunkCursor cursor(cls);
    PropertyRecord rec;
    ASSERT_EQ(cursor.ReadProperty(rec), &rec);
    EXPECT_EQ(rec.GetText(0), longText);
    ASSERT_EQ(cursor.ReadProperty(rec), &rec);
    ASSERT_EQ(rec.valueCount, 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(rec.GetText(i), values[i]) << i;
    ASSERT_EQ(cursor.ReadProperty(rec), &rec);   // a shorter record in the grown buffer
    EXPECT_STREQ(rec.GetText(0), "x");
    // The record before had a text at index 1; the new count of 1 must hide it.
    EXPECT_EQ(rec.GetText(1), nullptr);
}

// A record's value words carry no type: a word is either a float or an offset into the text.
// GetText has to tell them apart by whether the word is a possible offset.
TEST(PropertyRecords, CountZeroTextFollowsTheCountAndFloatsAreNoTexts) {
    ChunkWriter w;
    w.Begin("clas");
    w.U32Chunk("TYPE", 0);
    // Without value words the text stands at the very start of the words. It is reached through
    // TextBlock(), as there is no value for GetText to index.
    w.Begin("PROP").U32(HashName("Label")).U8(0).U32(3).Bytes("hi", 3);
    w.End();
    w.Property("Color", {1.0f, "red", 0.5f, "x"});
    w.End();

    MemoryFile f(w);
    FileChunk cls;
    ASSERT_TRUE(cls.Open(f.stream));
    ChunkCursor cursor(cls);
    PropertyRecord rec;
    ASSERT_TRUE(cursor.ReadProperty(rec));
    EXPECT_EQ(rec.valueCount, 0u);
    EXPECT_EQ(rec.TextBlock(), reinterpret_cast<const char*>(rec.words.data()));
    EXPECT_STREQ(rec.TextBlock(), "hi");
    EXPECT_EQ(rec.GetText(0), nullptr);

    ASSERT_TRUE(cursor.ReadProperty(rec));
    EXPECT_EQ(rec.valueCount, 4u);
    EXPECT_EQ(rec.GetFloat(0), 1.0f);
    EXPECT_STREQ(rec.GetText(1), "red");
    EXPECT_EQ(rec.GetFloat(2), 0.5f);
    // The bits of 0.5f read as an integer are 0x3F000000, about a thousand million, far behind the
    // end of this short text.
    EXPECT_EQ(rec.GetText(2), nullptr);   // 0.5f is no offset into the text
    EXPECT_STREQ(rec.GetText(3), "x");
    EXPECT_TRUE(rec.GetBool(0));
    // Index 4 equals the count and is the first one out of range.
    EXPECT_EQ(rec.GetText(4), nullptr);
}

// The cursors here share one stream, so each has to keep its own place: reading through an inner
// one must not disturb where the outer one goes on.
TEST(ChunkCursors, ScopesNestAndTheOuterWalkContinuesBehindThem) {
    ChunkWriter w;
    w.Begin("clas");
    w.U32Chunk("TYPE", 77);
    w.Property("a", {1.0f});
    w.Begin("SCOP");
    w.Property("b", {2.0f});
    w.Begin("SCOP");
    w.Property("c", {3.0f});
    w.End();
    w.End();
    w.Begin("junk").Zeros(3);   // not read: skipped
    w.End();
    w.Property("d", {4.0f});
    w.End();

    MemoryFile f(w);
    FileChunk cls;
    ASSERT_TRUE(cls.Open(f.stream));
    ChunkCursor cursor(cls);
    EXPECT_EQ(cursor.Extra(), 77u);
    PropertyRecord rec;
    ASSERT_TRUE(cursor.ReadProperty(rec));
    EXPECT_EQ(rec.nameHash, HashName("a"));
    EXPECT_EQ(cursor.PeekTag(), ChunkTag("SCOP"));

    ChunkCursor scope;
    // Entering moves the outer cursor past the whole scope at once, however much of the scope is
    // read later. The scope has no TYPE chunk of its own and takes over the outer Extra().
    ASSERT_TRUE(cursor.EnterScope(scope));
    EXPECT_EQ(scope.Extra(), 77u);
    ASSERT_TRUE(scope.ReadProperty(rec));
    EXPECT_EQ(rec.nameHash, HashName("b"));
    ChunkCursor inner;
    ASSERT_TRUE(scope.EnterScope(inner));
    ChunkCursor copy(inner);   // copies keep walking their own state
    ASSERT_TRUE(copy.ReadProperty(rec));
    EXPECT_EQ(rec.GetFloat(0), 3.0f);
    // The copy has read the only property, while the cursor it was made from still has it ahead.
    // The middle scope is finished, because entering the nested scope consumed its last child.
    EXPECT_FALSE(copy.HasMore());
    EXPECT_TRUE(inner.HasMore());
    EXPECT_FALSE(scope.HasMore());

    EXPECT_EQ(cursor.PeekTag(), ChunkTag("junk"));
    // "junk" has 3 bytes of data, so the skip must also cross the padding to land on the next
    // header.
    ASSERT_TRUE(cursor.SkipChild());
    ASSERT_TRUE(cursor.ReadProperty(rec));
    EXPECT_EQ(rec.nameHash, HashName("d"));
    EXPECT_EQ(rec.GetFloat(0), 4.0f);
    EXPECT_FALSE(cursor.HasMore());

    // Assign without keeping the parent walks the other's parent from a copy.
    ChunkCursor again(0, cls);
    // Assigned with false, the cursor becomes its own parent: Parent() points at the chunk held
    // inside it. With true it goes on pointing at cls, which then has to outlive it.
    ChunkCursor assigned;
    assigned.Assign(again, false);
    EXPECT_EQ(assigned.Parent(), &assigned.Chunk());
    EXPECT_FALSE(assigned.HasMore());
    assigned.Assign(again, true);
    EXPECT_EQ(assigned.Parent(), &cls);
}

TEST(ChunkReaders, FileTextsOfAnyLengthEndAtTheirTerminator) {
    // Texts shorter and longer than the reader's block, each followed by a word.
    for (size_t length : {0u, 1u, 254u, 255u, 256u, 600u}) {
        const std::string text(length, 'x');
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("INFO").String(text.c_str()).U32(0xCAFEF00Du);
        w.End();
        w.End();
        MemoryFile file(w);
        FileChunk root, info;
        ASSERT_TRUE(root.Open(file.stream));
        ASSERT_TRUE(root.NextChild(info));
        std::vector<char> out(length + 1);
        ASSERT_NE(info.ReadString(out.data(), static_cast<uint32_t>(out.size())), nullptr) << length;
        EXPECT_EQ(std::string(out.data()), text);
        // This word is right only if the stream stands directly behind the terminator, not at the
        // end of what was read ahead in search of it.
        EXPECT_EQ(info.ReadU32(), 0xCAFEF00Du) << length;
        // A buffer one short of the text refuses it but still consumes it.
        FileChunk root2, info2;
        MemoryFile again(w);
        ASSERT_TRUE(root2.Open(again.stream));
        ASSERT_TRUE(root2.NextChild(info2));
        // An empty text is left out here, as one byte less than its terminator would be a buffer
        // of size 0.
        if (length > 0) {
            EXPECT_EQ(info2.ReadString(out.data(), static_cast<uint32_t>(length)), nullptr);
            EXPECT_EQ(info2.ReadU32(), 0xCAFEF00Du) << length;
        }
    }
}
