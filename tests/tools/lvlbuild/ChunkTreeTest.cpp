// The generic chunk-tree description: every item kind writes the expected
// bytes, sections gather into "lvl_" chunks, faults name file and line, and
// built bytes dumped back to a description rebuild to the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/ChunkTreeDump.h"
#include "tools/lvlbuild/LevelBuilder.h"
#include "support/TempFolder.h"

namespace {

class ChunkTree : public ::testing::Test {
protected:
    bool Build(const std::string& text) {
        builder_ = std::make_unique<LevelBuilder>(dir.Path());
        return builder_->BuildText(text, "tree.txt");
    }
    const std::vector<uint8_t>& Bytes() const { return builder_->Output().Bytes(); }
    std::string Errors() const { return builder_->Log().Text(); }

    // Dumps the bytes, rebuilds the dump and expects the same bytes and the same dump.
    void ExpectRoundTrip(const std::vector<uint8_t>& bytes) {
        std::string text;
        ASSERT_TRUE(ChunkTreeDump::Dump(bytes.data(), bytes.size(), text));
        ASSERT_TRUE(Build(text)) << Errors() << "\n" << text;
        EXPECT_EQ(Bytes(), bytes) << text;
        std::string again;
        ASSERT_TRUE(ChunkTreeDump::Dump(Bytes().data(), Bytes().size(), again));
        EXPECT_EQ(again, text);
    }

    TempFolder dir{"sk_lvlbuild"};
    std::unique_ptr<LevelBuilder> builder_;
};

TEST_F(ChunkTree, PayloadKindsAndTagForms) {
    dir.Write("raw.bin", std::string("\x01\x02\x03", 3));
    ASSERT_TRUE(Build("DATA {\n"
                      "    u8 1 0xFF  u16 0x1234  u32 7 4294967295  i32 -2  f32 1.5 -0.25\n"
                      "    str \"ab\" \"\"  text \"cd\"  wstr \"\\xc3\\xa9\"\n"
                      "    hash \"Mission\"  crc \"bone\"  bytes 0a0B ff  zeros 3  align  blob \"raw.bin\"\n"
                      "}\n"
                      "\"a b \" { }  0x01020304 { }  text { str \"tag text\" }\n"))
        << Errors();
    ChunkWriter e;
    e.Begin("ucfb");
    e.Begin("DATA");
    e.U8(1).U8(0xFF).U16(0x1234).U32(7).U32(0xFFFFFFFFu).I32(-2).Float(1.5f).Float(-0.25f);
    e.String("ab").String("").Text("cd").WideString(u"\u00e9");
    e.U32(HashName("Mission")).U32(HashNameCrc("bone")).U8(0x0A).U8(0x0B).U8(0xFF).Zeros(3).Align4();
    e.Bytes("\x01\x02\x03", 3);
    e.End();
    e.Chunk(ChunkTag("a b "), nullptr, 0);
    e.Chunk(0x01020304u, nullptr, 0);
    e.StringChunk("text", "tag text");
    e.End();
    EXPECT_EQ(Bytes(), e.Bytes());
}

TEST_F(ChunkTree, SectionsGatherIntoLevelSectionChunks) {
    ASSERT_TRUE(Build("section \"a\" { NAME { str \"1\" } }\n"
                      "section 0x12345678 { }\n"
                      "NAME { str \"between\" }\n"
                      "section \"b\" { }\n"
                      "lvl_ { section \"c\" { } }\n"
                      "root { }\n"))   // "root" followed by '{' is a tag
        << Errors();
    ChunkWriter e;
    e.Begin("ucfb");
    e.Begin("lvl_");
    e.BeginSection("a").StringChunk("NAME", "1").End();
    e.Begin(0x12345678u).End();
    e.End();
    e.StringChunk("NAME", "between");
    e.Begin("lvl_").BeginSection("b").End();
    e.End();
    e.Begin("lvl_").BeginSection("c").End();
    e.End();
    e.Chunk("root", nullptr, 0);
    e.End();
    EXPECT_EQ(Bytes(), e.Bytes());

    ASSERT_TRUE(Build("root \"RIFF\"\nNAME { }")) << Errors();
    ChunkWriter r;
    r.Begin("RIFF").Chunk("NAME", nullptr, 0).End();
    EXPECT_EQ(Bytes(), r.Bytes());
}

TEST_F(ChunkTree, IncludesReadTheirItemsInPlace) {
    dir.Write("parts/inner.chk", "NAME { str \"inner\" }\n");
    dir.Write("parts/loop.chk", "include \"parts/loop.chk\"\n");
    ASSERT_TRUE(Build("section \"s\" { include \"parts/inner.chk\" }")) << Errors();
    ChunkWriter e;
    e.Begin("ucfb").Begin("lvl_").BeginSection("s").StringChunk("NAME", "inner").End();
    e.End();
    e.End();
    EXPECT_EQ(Bytes(), e.Bytes());

    EXPECT_FALSE(Build("include \"parts/loop.chk\""));
    EXPECT_NE(Errors().find("parts/loop.chk:1: includes nested deeper than 16"), std::string::npos) << Errors();
}

TEST_F(ChunkTree, HostileNestingAndIncludeFanOutStayLinear) {
    // 100000 open chunks once overflowed the stack; the 65th level is refused
    // and the rest is skipped.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += i % 2 ? "section \"s\" { " : "gmod { ";
    deep += std::string(100000, '}');
    EXPECT_FALSE(Build(deep));
    EXPECT_NE(Errors().find("tree.txt:1: chunks nested deeper than 64"), std::string::npos) << Errors();

    std::string sixtyFour;
    for (int i = 0; i < 63; ++i) sixtyFour += "gmod { ";
    EXPECT_TRUE(Build(sixtyFour + std::string(63, '}'))) << Errors();

    // A file that includes itself eight times at every level asked for 8^16
    // builds of itself.
    dir.Write("parts/fan.chk", "NAME { u8 1 }\ninclude \"parts/fan.chk\" \"parts/fan.chk\" \"parts/fan.chk\" "
                               "\"parts/fan.chk\" \"parts/fan.chk\" \"parts/fan.chk\" \"parts/fan.chk\" "
                               "\"parts/fan.chk\"\n");
    EXPECT_FALSE(Build("gmod { include \"parts/fan.chk\" }"));
    EXPECT_NE(Errors().find("parts/fan.chk:2: more than 1024 included descriptions in one build"), std::string::npos)
        << Errors().substr(0, 2000);
    EXPECT_LE(builder_->Sources().size(), 1100u);

    // A level file nested 100000 deep once overflowed the dump's stack; past
    // what the builder opens, chunks print as their bytes and rebuild exactly.
    ChunkWriter w;
    w.Begin("ucfb");
    for (int i = 0; i < 100000; ++i) w.Begin("gmod");
    w.U32(7);
    for (int i = 0; i <= 100000; ++i) w.End();
    ExpectRoundTrip(w.Bytes());
}

TEST_F(ChunkTree, FaultsNameFileAndLine) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"\nfoo 1", "tree.txt:2: unknown item 'foo'"},
        {"NAME {\n u8 300\n}", "tree.txt:2: '300' is not a number for u8"},
        {"NAME {\n i32 2147483648 }", "tree.txt:2: '2147483648' is not a number for i32"},
        {"NAME {\n f32 1.5x }", "tree.txt:2: '1.5x' is not a float"},
        {"TOOLONG { }", "tree.txt:1: 'TOOLONG' is not a chunk tag"},
        {"NAME {\n\n str \"x\"\n", "tree.txt:4: missing '}' at the end of the file"},
        {"NAME { }\n}", "tree.txt:2: '}' without an open chunk"},
        {"NAME { bytes 0a0 }", "tree.txt:1: '0a0': hex bytes need an even number of digits"},
        {"NAME { str \"a\\q\" }", "tree.txt:1: unknown escape \\q"},
        {"NAME { str \"a\n\" }", "tree.txt:1: line feed inside a quoted text"},
        {"section { }", "tree.txt:1: expected a section name"},
        {"NAME { u32 }", "tree.txt:1: 'u32' needs numbers"},
        {"NAME { str }", "tree.txt:1: 'str' needs quoted texts"},
        {"NAME { }\nroot \"RIFF\"", "tree.txt:2: 'root' must be the first item"},
        {"NAME { u8 1 }\n\nNAME { u8 999 }\nNAME { u8 1 }", "tree.txt:3:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(Build(c.text));
        EXPECT_NE(Errors().find(c.expected), std::string::npos) << Errors();
    }
    // A NUL byte between words once made the lexer spin on an empty word.
    EXPECT_FALSE(Build(std::string("NAME {\n u8 1 \0 }", 16)));
    EXPECT_NE(Errors().find("tree.txt:2: a NUL byte"), std::string::npos) << Errors();
}

TEST_F(ChunkTree, DumpsRebuildToTheSameBytes) {
    // Odd sizes with padding between siblings, a trailing pad inside a parent,
    // texts with and without terminators, binary leaves, non-printable tags,
    // sections by hash and a root of another tag.
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("lvl_");
    w.BeginSection("tst1");
    w.Begin("scr_").StringChunk("NAME", "tst1");
    const std::string body = "print(\"a\\tb\")\nx = 1\n\n";
    w.Chunk("BODY", body.data(), body.size());
    w.End();
    w.End();
    w.Begin(0xDEADBEEFu).End();
    w.End();
    w.Chunk("ODD5", "\x01\x02\x03\x04\x05", 5);
    w.Chunk("NEXT", "\xff\xfe", 2);
    w.Begin("PAD_").Chunk("KID_", "abc", 3).Align4().End();
    w.Begin("PROP").U32(0x19971F1Bu).String("2000.0").End();
    w.FloatsChunk("XFRM", {1.0f, -0.5f, 0.0f, 3.25e6f});
    w.Begin("WIDE").WideString(u"Hi").End();
    w.Chunk(0x00000001u, "\0\0\0", 3);
    w.StringChunk("UTF8", "D\xC3\xA9j\xC3\xA0");
    w.Begin("NEST");
    w.Begin("BIN1").U32(0);
    w.End();
    w.End();
    w.End();
    ExpectRoundTrip(w.Bytes());

    ChunkWriter other;
    other.Begin("RIFF").U32(5).End();
    ExpectRoundTrip(other.Bytes());

    // A leaf whose data happens to look like a chunk still rebuilds exactly.
    ChunkWriter tricky;
    tricky.Begin("ucfb").Begin("LEAF").Chunk("INNR", "x", 1);
    tricky.End();
    tricky.End();
    ExpectRoundTrip(tricky.Bytes());

    std::string text;
    const uint8_t truncated[] = {'u', 'c', 'f', 'b', 9, 0, 0, 0, 1};
    EXPECT_FALSE(ChunkTreeDump::Dump(truncated, sizeof truncated, text));
}

}  // namespace
