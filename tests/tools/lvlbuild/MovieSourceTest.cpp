// The level builder's movie files and movie definitions, and the game's
// reading of hostile "mcfg" records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Graphics/interface/InterfaceChunkReaders.h"
#include "Graphics/interface/MovieDefinition.h"
#include "Graphics/interface/SubtitleSet.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/PngBytes.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/LevelBuilder.h"
#include "tools/lvlbuild/MovieConfigSource.h"

namespace {

// A failed parse is recorded with the log text but does not stop the function, so the caller still
// gets whatever bytes the writer produced. The bytes are copied out because the writer that holds
// them ends with this call.
std::vector<uint8_t> Compile(const std::string& text) {
    MovieConfigSource c;
    BuildLog log;
    EXPECT_TRUE(c.Parse(text, "t.mcfg", log)) << log.Text();
    ChunkWriter w;
    c.Write(w);
    return std::vector<uint8_t>(w.Bytes().begin(), w.Bytes().end());
}

// The bytes come in by value, so the buffer handed to OpenMemory lives until the stream and chunk
// are gone and the caller's vector stays as it was. False means either that the outer chunk did
// not open or that the definitions were refused.
bool Read(std::vector<uint8_t> bytes) {
    FileStream s;
    s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk c;
    return c.Open(s, "t") && ReadMovieDefinitions(c);
}

// Definitions and subtitle sets are found through static lookups, so what one test reads would
// still be there for the next if it were not freed here.
class MovieSourceTest : public ::testing::Test {
protected:
    void TearDown() override { FreeMovieDefinitions(); }
};

TEST_F(MovieSourceTest, DefinitionsCompileToTheSameBytesAndReadBack) {
    const std::string text =
        "# a comment\nmovie \"tst_menu\" fade 0.5 0.25 sequential {\n entry \"a\" 1 -1\n entry \"b\" 3 2\n}\n"
        "subtitles \"a\" font \"gamefont_small\" color 10 20 30 {\n line \"k2\" 2 1\n line \"k1\" 0.5 1\n}\n";
    const std::vector<uint8_t> bytes = Compile(text);
    // A second compile with its own source and writer must give the same bytes, so the output may
    // depend on nothing but the text.
    EXPECT_EQ(bytes, Compile(text));
    ASSERT_TRUE(Read(bytes));
    const MovieDefinition* d = MovieDefinition::Find(HashName("tst_menu"));
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->fadeIn, 0.5f);
    EXPECT_FLOAT_EQ(d->fadeOut, 0.25f);
    EXPECT_TRUE(d->flags & MovieDefinition::kSequential);
    ASSERT_EQ(d->EntryCount(), 2u);
    EXPECT_EQ(d->Entries()[0].segment, HashName("a"));
    EXPECT_EQ(d->Entries()[0].repeat, -1);
    EXPECT_EQ(d->Entries()[1].repeat, 2);
    // The weights 1 and 3 become shares of their sum 4, taken off from 1 downwards: "a" starts at
    // 1 - 1/4 = 0.75 and "b" at 0.75 - 3/4 = 0.
    EXPECT_FLOAT_EQ(d->Entries()[0].threshold, 0.75f);
    EXPECT_FLOAT_EQ(d->Entries()[1].threshold, 0.0f);
    const SubtitleSet* s = SubtitleSet::FindForSegment(HashName("a"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->font, HashName("gamefont_small"));
    // 10, 20 and 30 are 0A, 14 and 1E in hex. The text gives no alpha, and the top byte comes out
    // as FF.
    EXPECT_EQ(s->color, 0xFF0A141Eu);
    ASSERT_EQ(s->LineCount(), 2u);
    EXPECT_EQ(s->Line(0).key, HashName("k1"));   // sorted by start
    // The second number of a line is a duration, not an end: "k2" starts at 2 and lasts 1, so it
    // ends at 3.
    EXPECT_FLOAT_EQ(s->Line(1).end, 3.0f);
    EXPECT_EQ(s->LineAt(1.2f), 0);
    // "k1" runs from 0.5 to 1.5 and "k2" from 2 to 3, so 1.7 falls in the gap between them and no
    // line is shown.
    EXPECT_EQ(s->LineAt(1.7f), -1);
    EXPECT_EQ(s->LineAt(2.5f), 1);
}

TEST_F(MovieSourceTest, FaultsOfADefinitionFileNameTheirLine) {
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"movie \"a\" fade x 0 {\n}\n", "needs a number"},
        {"movie \"a\" fade 0 0 {\n entry \"s\" 1\n}\n", "repeat limit needs a number"},
        {"movie \"a\" fade 0 0 {\n entry \"s\" 1 1\n", "'}' expected"},
        {"subtitles \"s\" font \"f\" color 1 2 {\n}\n", "color needs a number"},
        {"film \"a\"\n", "'movie' or 'subtitles' expected"},
    };
    for (const Case& c : cases) {
        // Source and log are new for each case, so a message left by an earlier case cannot
        // satisfy the searches below.
        MovieConfigSource s;
        BuildLog log;
        EXPECT_FALSE(s.Parse(c.text, "t.mcfg", log)) << c.text;
        EXPECT_NE(log.Text().find(c.fault), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find("t.mcfg:"), std::string::npos) << log.Text();
    }
}

// Hostile records: non-finite floats, a colour of more than four floats,
// more than 256 lines, a list past its parent.
TEST_F(MovieSourceTest, HostileRecordsAreSkippedAndTheRestIsRead) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ChunkWriter w;
    w.Begin("mcfg");
    w.Begin("DATA").U32(HashName("movie")).End();
    // This body stays open across the properties and the list. The two bare End calls after the
    // entries close first the list and then the body, and the last End of the record closes
    // "mcfg".
    w.Begin("BODY");
    w.Begin("PROP").U32(HashName("name")).U8(1).U32(HashName("tst_hostile")).End();
    w.Begin("PROP").U32(HashName("fadeintime")).U8(1).Float(nan).End();
    w.Begin("PROP").U32(HashName("segmentlist")).End();
    w.Begin("LIST");
    w.Begin("ENTR").U32(HashName("segment")).U8(3).U32(HashName("bad")).Float(nan).Float(0).End();
    w.Begin("ENTR").U32(HashName("segment")).U8(3).U32(HashName("good")).Float(1).Float(0).End();
    // The entry announces three values but holds one, so a reader that trusted the count would run
    // past the end of the chunk.
    w.Begin("ENTR").U32(HashName("segment")).U8(3).U32(HashName("short")).End();
    w.End();
    w.End();
    w.Begin("DATA").U32(HashName("subtitles")).End();
    w.Begin("BODY");
    w.Begin("PROP").U32(HashName("segment")).U8(1).U32(HashName("good")).End();
    // The property's own count is 1, and the colour then brings a second count of 7 for the floats
    // that follow.
    w.Begin("PROP").U32(HashName("color")).U8(1).U8(7);
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}) w.Float(f);
    w.End();
    w.Begin("PROP").U32(HashName("subtitlelist")).End();
    w.Begin("LIST");
    for (int i = 0; i < 300; ++i)
        w.Begin("LINE").U32(HashName("subtitle")).U8(3).U32(i).Float(i == 5 ? INFINITY : float(i)).Float(0.5f).End();
    w.End();
    w.End();
    // No reader knows this hash, so the block and the body after it must be passed over without
    // failing the whole record.
    w.Begin("DATA").U32(0x12345678u).End();
    w.Begin("BODY").U32(1).End();
    w.End();
    std::vector<uint8_t> bytes(w.Bytes().begin(), w.Bytes().end());
    ASSERT_TRUE(Read(bytes));
    const MovieDefinition* d = MovieDefinition::Find(HashName("tst_hostile"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->fadeIn, 0.0f);
    ASSERT_EQ(d->EntryCount(), 1u);
    EXPECT_EQ(d->Entries()[0].segment, HashName("good"));
    const SubtitleSet* s = SubtitleSet::FindForSegment(HashName("good"));
    ASSERT_NE(s, nullptr);
    // The fourth float lands in the top byte as alpha, with 1, 2 and 3 below it as red, green and
    // blue.
    EXPECT_EQ(s->color, 0x04010203u);   // the first four, the rest skipped in the record
    EXPECT_EQ(s->LineCount(), SubtitleSet::kMaxLines);
    for (uint32_t i = 0; i < s->LineCount(); ++i) EXPECT_TRUE(std::isfinite(s->Line(int(i)).end));

    // The same bytes cut anywhere: no crash, never more than was whole.
    for (size_t cut = 0; cut < bytes.size(); cut += 37) {
        FreeMovieDefinitions();
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
        // Eight zero bytes follow the cut, so the reader meets a zero header rather than the end
        // of the buffer, and a cut at 0 still gives it a buffer that is not empty.
        part.resize(cut + 8, 0);
        // The result is ignored because a cut record may be read in part or refused. The bound of
        // 2 below is the one movie and the one subtitle set of the whole record.
        Read(part);
        EXPECT_LE(MovieDefinition::Count() + SubtitleSet::Count(), 2u);
    }
}

TEST_F(MovieSourceTest, AMovieBlockWritesItsFileBesideTheLevelOrNamesItsFault) {
    TempFolder dir("sk_movie_source");
    std::string row;
    // Eight pixels of three bytes make a row of 24 bytes, and the picture repeats that row eight
    // times.
    for (int x = 0; x < 8; ++x) row += {char(1), char(2), char(3)};
    dir.Write("a.png", testsupport::Png(8, 8, 8, 2, std::vector<std::string>(8, row)));
    dir.Write("junk.avi", "not a movie");
    struct Case {
        const char* text;
        const char* fault;   // null: builds
    };
    const Case cases[] = {
        {"movie \"m.mvs\" {\n segment \"a\" \"a.png\" 0.5\n}\n", nullptr},
        {"movie \"m.mvs\" {\n segment \"a\" \"a.png\" 0\n}\n", "more than 0"},
        {"movie \"m.mvs\" {\n segment \"a\" \"missing.png\"\n}\n", "cannot read"},
        {"movie \"m.mvs\" {\n segment \"a\" \"junk.avi\"\n}\n", "segment 'a' from 'junk.avi'"},
        {"movie \"../m.mvs\" {\n segment \"a\" \"a.png\"\n}\n", "stays beside the level"},
        {"movie \"m.mvs\" {\n}\n", "no segments"},
        {"movie \"m.mvs\" {\n segment \"a\" \"a.png\"\n", "missing its '}'"},
    };
    for (const Case& c : cases) {
        // Without this, a file left by an earlier case could be read below as if this case had
        // written it.
        std::remove(dir.At("m.mvs").c_str());
        LevelBuilder b(dir.Path());
        // A fault may show while the text is built or only when the level is saved. Either one
        // makes the case fail, and both write to the same log.
        const bool ok = b.BuildText(c.text, "t.lvl.txt") && b.Save(dir.At("t.lvl"));
        EXPECT_EQ(ok, c.fault == nullptr) << c.text << b.Log().Text();
        if (c.fault != nullptr) {
            EXPECT_NE(b.Log().Text().find(c.fault), std::string::npos) << b.Log().Text();
            continue;
        }
        std::string bytes;
        ASSERT_TRUE(LevelBuilder::ReadWholeFile(dir.At("m.mvs"), bytes));
        EXPECT_EQ(bytes.size() % 2048, 0u);
        // The segment, a Matroska stream, begins at the first whole sector after the table.
        EXPECT_EQ(bytes.substr(2048, 4), std::string("\x1A\x45\xDF\xA3", 4));
        std::string again;
        // The same builder runs the same text again, so nothing kept from the first build may
        // change the movie file.
        ASSERT_TRUE(b.BuildText(c.text, "t.lvl.txt") && b.Save(dir.At("t.lvl")));
        ASSERT_TRUE(LevelBuilder::ReadWholeFile(dir.At("m.mvs"), again));
        EXPECT_EQ(again, bytes);
    }
}

}  // namespace
