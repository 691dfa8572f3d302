// Level-file loader: path rules, sections, tag filter, nested reads, memory
// copies, corrupt files and the asynchronous read with the wait hook.
//
// The fixture works in a temporary directory holding "Data/_LVL_PC/" (mixed
// case on disk; the loader asks for "data\_lvl_pc\...") and installs
// recording readers that log "<tag>:<first text of the data>", with a "*"
// in front while a section is read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/LevelReadingFlagLocal.h"
#include "Source/hud/LevelReadLists.h"
#include "support/CapturedLog.h"
#include "support/MemoryLevel.h"
#include "base/AnimationChunkWriter.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/KtlMemChunk.h"
#include "base/NameHash.h"
#include "platform/win32/Win32Files.h"
#include "sound/SoundFileThread.h"

namespace {

// The shared log of all the recording readers. The readers are plain functions without a context
// of their own, so they write to this static; SetUp empties it, and so do tests that read more
// than once.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// One string with single spaces between the events, so a whole read, order included, is checked
// with one comparison.
std::string Joined() {
    std::string all;
    for (const std::string& e : Events()) all += (all.empty() ? "" : " ") + e;
    return all;
}

std::string TagText(uint32_t tag) {
    // Four characters and the terminating zero. The text is copied into the returned string before
    // this buffer goes away.
    char t[5];
    return ChunkTagText(tag, t);
}

void Record(FileChunk& chunk, const char*) {
    // An empty chunk is recorded with an empty text, without a read. The star is decided at the
    // moment of the call, so it shows the loader's section state as a reader sees it.
    char text[64] = "";
    if (chunk.Size() > 0) chunk.ReadString(text, sizeof text);
    Events().push_back(std::string(IsOutsideLevelSection() ? "" : "*") + TagText(chunk.Tag()) + ":" + text);
}

// "scr_" with the text "nest" reads inner.lvl before it records itself.
void RecordAndNest(FileChunk& chunk, const char* context) {
    char text[64] = "";
    chunk.ReadString(text, sizeof text);
    if (std::strcmp(text, "nest") == 0) {
        // The events of the inner file land before this one, and the outer chunk is recorded last.
        // The line after it checks that the end of the inner read did not clear the reading flag
        // of the outer one.
        Events().push_back(ReadLevelFile("inner.lvl", nullptr, 0) ? "inner-read" : "inner-failed");
        Events().push_back(IsReadingLevelFile() ? "still-reading" : "flag-lost");
    }
    // ReadString above has moved the position; without going back to the start Record would log
    // what follows the text instead of the text.
    chunk.SeekData(0);
    Record(chunk, context);
}

// A private copy of what a memory reader was given. It has to be a copy because the dispatcher
// frees its block after the call.
struct MemoryCopy {
    uint32_t tag = 0;
    uint32_t size = 0;
    std::vector<uint8_t> block;   // header and data as handed over
};
std::vector<MemoryCopy>& Copies() {
    static std::vector<MemoryCopy> copies;
    return copies;
}

void RecordCopy(KtlMemChunk& chunk, const char*) {
    MemoryCopy c;
    c.tag = chunk.Tag();
    c.size = chunk.Size();
    // Starts 8 bytes before the data, where the tag and the size lie, so the test can see that the
    // header was handed over in front of the data.
    c.block.assign(chunk.Data() - 8, chunk.DataEnd());
    Copies().push_back(c);
    Events().push_back(TagText(chunk.Tag()) + ":copy");
}

// Set to true before a read and combined by "and" at each chunk, so a single chunk that finds the
// reading flag down leaves it false.
bool s_readingSeen = false;

// The order matters: saved_ holds the previous readers by the same index.
constexpr const char* kRecordedTags[] = {"tex_", "scr_", "modl", "wrld", "entc"};

// Shares one temporary folder and one file thread between all tests of the suite, and swaps the
// recording readers in and out around each test. The reader table belongs to the process, so a
// test that sets a reader for a tag outside kRecordedTags has to put it back itself.
class LevelLoader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char dir[] = "/tmp/sk_level_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        s_dir = dir;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        s_oldCwd = cwd;
        ASSERT_EQ(mkdir((s_dir + "/Data").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((s_dir + "/Data/_LVL_PC").c_str(), 0755), 0);
        // The loader builds paths relative to the working directory, so the process moves into the
        // folder for the whole suite; s_oldCwd keeps the way back.
        ASSERT_EQ(chdir(s_dir.c_str()), 0);
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
    }
    static void TearDownTestSuite() {
        // The file thread ends and the process leaves the folder before the folder is removed.
        // Both failures are reported without returning, so the removal is tried in any case.
        StopSoundFileThread();
        if (chdir(s_oldCwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << s_oldCwd;
        std::string command = "rm -rf '" + s_dir + "'";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
    }
    void SetUp() override {
        Events().clear();
        Copies().clear();
        // Setting a reader returns the one it replaces; they are kept in the order of
        // kRecordedTags for TearDown.
        for (const char* tag : kRecordedTags) saved_.push_back(SetLevelChunkReader(TagOf(tag), &Record));
        savedZaa_ = SetLevelMemChunkReader(ChunkTag("zaa_"), &RecordCopy);
        savedZaf_ = SetLevelMemChunkReader(ChunkTag("zaf_"), &RecordCopy);
    }
    void TearDown() override {
        // Runs over saved_, not over the tag list, so it does nothing once saved_ is empty. Tests
        // that want the game's own readers call TearDown, clear saved_ and call SetUp at the end.
        // Without the clear, SetUp would append five more entries and this loop would read past
        // the end of the five tags.
        for (size_t i = 0; i < saved_.size(); ++i) SetLevelChunkReader(TagOf(kRecordedTags[i]), saved_[i]);
        SetLevelMemChunkReader(ChunkTag("zaa_"), savedZaa_);
        SetLevelMemChunkReader(ChunkTag("zaf_"), savedZaf_);
        // One test turns the movie definitions off; they are on again for the next.
        SetMovieDefinitionsEnabled(true);
    }

    static uint32_t TagOf(const char* text) {
        // The first character becomes the lowest byte, as a little-endian file stores it: "tex_"
        // gives 0x5F786574. The cast to uint8_t keeps a character above 0x7F from spreading its
        // sign over the upper bytes.
        return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
               static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
    }
    static void Save(const std::string& name, const ChunkWriter& w) {
        ASSERT_TRUE(w.SaveTo((s_dir + "/Data/_LVL_PC/" + name).c_str())) << name;
    }
    static void SaveBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        // Writes the bytes untouched, for files no writer would produce. It truncates because the
        // corrupt cases all reuse one name.
        std::ofstream out(s_dir + "/Data/_LVL_PC/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Root: tex_ t1, lvl_ {a: scr_ sa, tex_ ta; b: scr_ sb}, BIN_ {NAME bin}, scr_ s1.
    static ChunkWriter SectionedLevel() {
        ChunkWriter w;
        w.Begin("ucfb");
        w.StringChunk("tex_", "t1");
        w.Begin("lvl_");
        w.BeginSection("a").StringChunk("scr_", "sa").StringChunk("tex_", "ta");
        w.End();
        w.BeginSection("b").StringChunk("scr_", "sb");
        w.End();
        w.End();
        w.Begin("BIN_").StringChunk("NAME", "bin").StringChunk("NAME", "bin2");
        w.End();
        w.StringChunk("scr_", "s1");
        w.End();
        return w;
    }

    static std::string s_dir;
    static std::string s_oldCwd;
    std::vector<LevelChunkReader> saved_;
    LevelMemChunkReader savedZaa_ = nullptr;
    LevelMemChunkReader savedZaf_ = nullptr;
};

std::string LevelLoader::s_dir;
std::string LevelLoader::s_oldCwd;

TEST_F(LevelLoader, SectionsChosenByPathListOrAllSectionsHash) {
    Save("x.lvl", SectionedLevel());
    const uint32_t a = HashName("a");
    const uint32_t b = HashName("b");
    // The events show that names match without regard to case and that sections are read in file
    // order: the list {b, a} still gives a first. Root chunks are read whichever sections are
    // asked for. BIN_ leaves no event because its reader is not one of the recording ones.
    struct Case {
        const char* path;
        std::vector<uint32_t> sections;
        const char* events;
    } cases[] = {
        {"x.lvl;a", {}, "tex_:t1 *scr_:sa *tex_:ta scr_:s1"},
        {"X.LVL;B", {}, "tex_:t1 *scr_:sb scr_:s1"},
        {"x.lvl", {b}, "tex_:t1 *scr_:sb scr_:s1"},
        {"x.lvl;a", {b}, "tex_:t1 *scr_:sb scr_:s1"},   // a given list wins over the path
        {"x.lvl", {b, a}, "tex_:t1 *scr_:sa *tex_:ta *scr_:sb scr_:s1"},
        {"x.lvl", {kAllLevelSections}, "tex_:t1 *scr_:sa *tex_:ta *scr_:sb scr_:s1"},
        {"x.lvl", {}, "tex_:t1 scr_:s1"},
        {"x.lvl;", {}, "tex_:t1 scr_:s1"},
        {"x.lvl;nothere", {}, "tex_:t1 scr_:s1"},   // missing sections: still true
        {"raw:Data/_LVL_PC/x.lvl;a", {}, "tex_:t1 *scr_:sa *tex_:ta scr_:s1"},
    };
    for (const Case& c : cases) {
        Events().clear();
        // An empty list is passed as null, so that the section named in the path counts; with a
        // list given, the path's section is ignored.
        EXPECT_TRUE(ReadLevelFile(c.path, c.sections.empty() ? nullptr : c.sections.data(),
                                  static_cast<int>(c.sections.size())))
            << c.path;
        EXPECT_EQ(Joined(), c.events) << c.path;
        EXPECT_FALSE(IsReadingLevelFile());
        EXPECT_TRUE(IsOutsideLevelSection());
    }
}

TEST_F(LevelLoader, TagFilterDispatchesOnlyListedChunksAtTopLevelAndInSections) {
    Save("x.lvl", SectionedLevel());
    // The filter holds for root chunks and for chunks in a section alike: t1 and ta both drop out,
    // and the three scr_ chunks remain.
    const uint32_t filter[] = {ChunkTag("scr_")};
    const uint32_t all = kAllLevelSections;
    EXPECT_TRUE(ReadLevelFileWithHeap("x.lvl", -1, filter, 1, &all, 1));
    EXPECT_EQ(Joined(), "*scr_:sa *scr_:sb scr_:s1");
    Events().clear();
    EXPECT_TRUE(ReadLevelFileWithHeap("x.lvl;b", -1, filter, 0, nullptr, 0));   // count 0: no filter
    EXPECT_EQ(Joined(), "tex_:t1 *scr_:sb scr_:s1");
}

TEST_F(LevelLoader, DispatcherResultCountsSectionsRead) {
    ChunkWriter w = SectionedLevel();
    const uint32_t a = HashName("a");
    // One of these two sections exists. The dispatcher reports false because not all were found,
    // whereas ReadLevelFile returns true when a section is missing.
    const uint32_t missing[] = {a, HashName("zz")};
    const uint32_t all = kAllLevelSections;
    struct Case {
        const uint32_t* sections;
        int count;
        bool result;
    } cases[] = {{nullptr, 0, true}, {&a, 1, true}, {missing, 2, false}, {&all, 1, true}};
    for (const Case& c : cases) {
        // A fresh buffer for each case, declared before the stream so that it outlives it; the
        // stream is opened on this memory.
        std::vector<uint8_t> bytes = w.Bytes();
        FileStream s;
        s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk root;
        ASSERT_TRUE(root.Open(s, "mem"));
        EXPECT_EQ(ReadLevelChunks("mem", root, nullptr, 0, c.sections, c.count), c.result) << c.count;
    }
}

TEST_F(LevelLoader, ReadLevelStreamDispatchesWithoutSections) {
    ChunkWriter w = SectionedLevel();
    std::vector<uint8_t> bytes = w.Bytes();
    EXPECT_TRUE(ReadMemoryLevel(bytes));
    EXPECT_EQ(Joined(), "tex_:t1 scr_:s1");
    FileStream empty;
    // Opened with length 0, so there is no root chunk. The warning names the source "Memory File",
    // as a stream in memory has no path.
    empty.OpenMemory(bytes.data(), 0);
    CapturedLog log;
    EXPECT_FALSE(ReadLevelStream(empty));
    EXPECT_TRUE(log.Contains("Memory File")) << log.All();
}

// A read names the sections it was asked for and did not find, and the
// chunks no reader took; its lists are gone once it ends.
TEST_F(LevelLoader, AReadNamesTheMissingSectionsAndTheChunksWithoutAReader) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.StringChunk("zzz_", "unread");
    w.Begin("lvl_");
    w.BeginSection("a").StringChunk("scr_", "sa");
    w.End();
    w.End();
    w.End();
    Save("y.lvl", w);
    // Sections are known by hash alone at this point, so the log names them in eight hexadecimal
    // digits and the test has to build the same text.
    const auto hex = [](uint32_t v) {
        char t[16];
        std::snprintf(t, sizeof t, "%08X", v);
        return std::string(t);
    };
    // "a" is asked for twice and found once; finding it must satisfy both entries, so that "gone"
    // is the only one reported.
    const uint32_t asked[] = {HashName("a"), HashName("gone"), HashName("a")};
    CapturedLog log;
    EXPECT_TRUE(ReadLevelFile("y.lvl", asked, 3));
    EXPECT_TRUE(log.Contains("'y.lvl': no section " + hex(HashName("gone")))) << log.All();
    EXPECT_FALSE(log.Contains("no section " + hex(HashName("a")))) << log.All();
    EXPECT_TRUE(log.Contains("chunks 'zzz_' have no reader")) << log.All();
    // The first read has logged a missing section; without this the check below would find that
    // old line.
    log.Clear();
    const uint32_t all = kAllLevelSections;
    EXPECT_TRUE(ReadLevelFile("y.lvl", &all, 1));
    EXPECT_FALSE(log.Contains("no section")) << "every section asked for: none is missing";
}

TEST(LevelReadListsTest, SectionsAreKeptOnceAndReleaseEmptiesEveryList) {
    // Ten more sections than the lists can hold, numbered from 1. Ask still succeeds and keeps
    // kMaxSections of them, number 3 among them.
    std::vector<uint32_t> many(LevelReadLists::kMaxSections + 10);
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint32_t>(i + 1);
    LevelReadLists lists;
    ASSERT_TRUE(lists.Ask(many.data(), static_cast<int>(many.size())));
    EXPECT_EQ(lists.askedCount, LevelReadLists::kMaxSections) << "held to the limit";
    lists.NoteFound(3);
    // A second find of the same section must not count again, and one that was never asked for
    // must not count at all: three calls give a count of 1.
    lists.NoteFound(3);
    lists.NoteFound(9999);   // not asked for
    EXPECT_EQ(lists.foundCount, 1);
    EXPECT_TRUE(lists.WasFound(3));
    // Twice as many notes as there is room for, with tags from 0 to 39; the count has to stop at
    // kMaxUnread.
    for (uint32_t tag = 0; tag < 2 * LevelReadLists::kMaxUnread; ++tag) lists.NoteUnread(tag % 40);
    EXPECT_EQ(lists.unreadCount, LevelReadLists::kMaxUnread);
    LevelReadLists::Release(lists);
    EXPECT_EQ(lists.asked, nullptr);
    EXPECT_EQ(lists.found, nullptr);
    EXPECT_EQ(lists.unread, nullptr);
    EXPECT_EQ(lists.askedCount + lists.foundCount + lists.unreadCount, 0);
    EXPECT_FALSE(lists.WasFound(3));
    // A null list with a negative count is taken as nothing asked for, not as an error. It needs
    // its own Release because the lists are made all the same.
    ASSERT_TRUE(lists.Ask(nullptr, -4));   // nothing asked: still lists for the tags
    EXPECT_EQ(lists.askedCount, 0);
    LevelReadLists::Release(lists);
    LevelReadLists::Release(lists);   // twice is harmless
}

// A file that cannot be opened gives false, unlike a missing section, which still gives true. A
// null path is refused in the same way, and the reading flag must be down after each failure or
// later code would believe a read was running.
TEST_F(LevelLoader, MissingFileYieldsFalseAndClearsTheFlag) {
    EXPECT_FALSE(ReadLevelFile("absent.lvl", nullptr, 0));
    EXPECT_FALSE(ReadLevelFile("raw:nowhere/absent.lvl;a", nullptr, 0));
    EXPECT_FALSE(ReadLevelFile(nullptr, nullptr, 0));
    EXPECT_FALSE(IsReadingLevelFile());
    EXPECT_TRUE(Events().empty());
}

TEST_F(LevelLoader, FilesTheLayoutCannotHoldAreRefused) {
    // 4 GiB + 552 bytes (sparse) would read as 552 bytes; a FIFO would block the open.
    const std::string big = s_dir + "/Data/_LVL_PC/big.lvl";
    Save("big.lvl", SectionedLevel());
    // Extends the saved file without writing data. The constant is 1ll because shifting a 32-bit
    // int by 32 is undefined. The low 32 bits of the new size are 552, so a size cut to 32 bits
    // would look like an ordinary small file.
    ASSERT_EQ(truncate(big.c_str(), (1ll << 32) + 552), 0);
    ASSERT_EQ(mkfifo((s_dir + "/Data/_LVL_PC/fifo.lvl").c_str(), 0600), 0);
    struct Case {
        const char* path;
        const char* logged;
    } const cases[] = {
        {"big.lvl", "does not fit in 32 bits"},
        {"fifo.lvl", nullptr},
        {"raw:Data/_LVL_PC/fifo.lvl", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new log for each case, so a message from the case before cannot satisfy the check.
        CapturedLog log;
        EXPECT_FALSE(ReadLevelFile(c.path, nullptr, 0));
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.All();
        }
        EXPECT_TRUE(Events().empty()) << Joined();
        EXPECT_FALSE(IsReadingLevelFile());
    }
    // The text belongs to the last failed open, so it depends on a FIFO being the last case in the
    // table.
    EXPECT_STREQ(PlatformLastOpenErrorText(), "not a regular file");
}

TEST_F(LevelLoader, OverLongPathPartsAreRefusedNotCut) {
    // The file a cut path would name exists: it must not be read.
    const std::string longName(300, 'a');
    // The data folder has 13 characters, so the name gets 242 and the full path 255, which just
    // fills a 256-byte buffer with its zero.
    const std::string cutName(255 - std::strlen(GetLevelDataFolder()), 'a');
    ChunkWriter w;
    w.Begin("ucfb").StringChunk("tex_", "wrong file");
    w.End();
    Save(cutName, w);
    Save("x.lvl", SectionedLevel());
    CapturedLog log;
    EXPECT_FALSE(ReadLevelFile(longName.c_str(), nullptr, 0));
    EXPECT_TRUE(log.Contains("refused")) << log.All();
    // 243 characters fit the buffer for the name, but with the folder they make 256 and leave no
    // room for the zero. Cut by one they would name the file saved above, so an event here would
    // mean that the wrong file was read.
    EXPECT_FALSE(ReadLevelFile((cutName + "a").c_str(), nullptr, 0));   // fits the part, not the full path
    EXPECT_FALSE(ReadLevelFile(("x.lvl;" + std::string(256, 's')).c_str(), nullptr, 0));
    EXPECT_TRUE(Events().empty()) << Joined();
    // 255 characters is the longest section name accepted. No such section exists, so just the
    // root chunks are read.
    EXPECT_TRUE(ReadLevelFile(("x.lvl;" + std::string(255, 's')).c_str(), nullptr, 0));
    EXPECT_EQ(Joined(), "tex_:t1 scr_:s1");
    EXPECT_FALSE(IsReadingLevelFile());
}

TEST(LevelPaths, LevelFilePathRules) {
    // Without a prefix a file goes below the data folder. "dc:" and, while an add-on is active,
    // the mission file go below the add-on's folder, and "raw:" takes the rest as it stands. A
    // ".." is refused as a whole path part with either slash, but names that merely contain two
    // dots pass.
    struct Case {
        const char* file;
        bool hasAddOn;
        const char* folder;
        bool ok;
        const char* path;
    } cases[] = {
        {"core.lvl", false, nullptr, true, "data\\_lvl_pc\\core.lvl"},
        {"side\\all.lvl", true, "AddOn/pack", true, "data\\_lvl_pc\\side\\all.lvl"},
        {"dc:all.lvl", true, "AddOn/pack", true, "AddOn/pack\\Data\\_lvl_pc\\all.lvl"},
        {"DC:all.lvl", true, "AddOn/pack", true, "AddOn/pack\\Data\\_lvl_pc\\all.lvl"},
        {"mission.lvl", true, "AddOn/pack", true, "AddOn/pack\\Data\\_lvl_pc\\mission.lvl"},
        {"MISSION.lvl", true, "AddOn/pack", true, "AddOn/pack\\Data\\_lvl_pc\\MISSION.lvl"},
        {"mission.lvl", false, nullptr, true, "data\\_lvl_pc\\mission.lvl"},
        {"raw:side/file.lvl", false, nullptr, true, "side/file.lvl"},
        {"raw:", false, nullptr, true, ""},
        // Nothing outside the working folder.
        {"raw:/etc/passwd", false, nullptr, false, ""},
        {"raw:\\etc\\passwd", false, nullptr, false, ""},
        {"raw:C:\\x.lvl", false, nullptr, false, ""},
        {"raw:..\\x.lvl", false, nullptr, false, ""},
        {"..\\..\\x", false, nullptr, false, ""},
        {"side/../../../x.lvl", false, nullptr, false, ""},
        {"MISSION\\../../x.lvl", false, nullptr, false, ""},
        {"dc:..\\x.lvl", true, "AddOn/pack", false, ""},
        {"raw:a..b/..c/d..", false, nullptr, true, "a..b/..c/d.."},
        {"dc:all.lvl", false, nullptr, false, ""},   // no add-on: never a path from the root
        {"dc:all.lvl", false, "", false, ""},
        {"mission.lvl", true, nullptr, false, ""},
    };
    for (const Case& c : cases) {
        // Starts as "junk" so that the refused cases prove that the buffer is emptied and not left
        // alone.
        char out[256] = "junk";
        EXPECT_EQ(BuildLevelFilePath(c.file, c.hasAddOn, c.folder, out, sizeof out), c.ok) << c.file;
        EXPECT_STREQ(out, c.path) << c.file;
    }
    // Room for 19 characters and the zero. The folder takes 13, so "abcdef" makes exactly 19 and
    // fits, while "abcdefgh.lvl" makes 25 and is refused with an empty result.
    char small[20];
    EXPECT_FALSE(BuildLevelFilePath("abcdefgh.lvl", false, nullptr, small, sizeof small));
    EXPECT_STREQ(small, "");
    EXPECT_TRUE(BuildLevelFilePath("abcdef", false, nullptr, small, sizeof small));   // exactly 19
}

TEST(LevelPaths, BuildDataPathKinds) {
    // An unknown kind leaves the buffer as it was, unlike BuildLevelFilePath, which empties it on
    // refusal.
    struct Case {
        int kind;
        bool ok;
        const char* path;
    } cases[] = {
        {kDataPathLevel, true, "data\\_lvl_pc\\tat2.lvl"},
        {kDataPathMovie, true, "data\\_lvl_pc\\movies\\tat2.bik"},
        {kDataPathOther, true, "data\\_lvl_pc\\tat2"},
        {3, false, "untouched"},
        {-1, false, "untouched"},
    };
    for (const Case& c : cases) {
        char out[64] = "untouched";
        EXPECT_EQ(BuildDataPath("tat2", c.kind, out, sizeof out, false), c.ok) << c.kind;
        EXPECT_STREQ(out, c.path) << c.kind;
    }
    // Eleven characters and the zero: the result is false, but the buffer holds the beginning of
    // the path. Callers have to go by the return value, not by the text.
    char small[12];
    EXPECT_FALSE(BuildDataPath("tat2", kDataPathMovie, small, sizeof small, false));
    EXPECT_STREQ(small, "data\\_lvl_p");   // cut and terminated at the last character
    char addOn[64] = "untouched";
    EXPECT_FALSE(BuildDataPath("shell\\eng\\shell.lvl", kDataPathOther, addOn, sizeof addOn, true));
    EXPECT_STREQ(addOn, "untouched");   // no add-on is current
    EXPECT_STREQ(GetLevelDataFolder(), "data\\_lvl_pc\\");
}

// A reader in a section of the outer file starts a read of a second file. The outer read has to go
// on where it was, with its reading flag and its section state unchanged.
TEST_F(LevelLoader, NestedReadKeepsTheOuterReadGoing) {
    ChunkWriter inner;
    inner.Begin("ucfb").StringChunk("tex_", "inner");
    inner.Begin("lvl_").BeginSection("a").StringChunk("tex_", "inner-a");
    inner.End();
    inner.End();
    inner.End();
    Save("inner.lvl", inner);
    ChunkWriter outer;
    outer.Begin("ucfb").StringChunk("tex_", "before");
    outer.Begin("lvl_").BeginSection("a").StringChunk("scr_", "nest").StringChunk("modl", "after-nest");
    outer.End();
    outer.End();
    outer.StringChunk("tex_", "last");
    outer.End();
    Save("outer.lvl", outer);
    // Replaces the recording reader of a tag that SetUp has saved, so TearDown restores the game's
    // reader without help from this test.
    SetLevelChunkReader(ChunkTag("scr_"), &RecordAndNest);
    EXPECT_TRUE(ReadLevelFile("outer.lvl;a", nullptr, 0));
    // The inner read asks for no section; the outer section stays "inside" after it.
    EXPECT_EQ(Joined(), "tex_:before *tex_:inner inner-read still-reading *scr_:nest *modl:after-nest tex_:last");
    EXPECT_FALSE(IsReadingLevelFile());
    EXPECT_TRUE(IsOutsideLevelSection());
}

TEST_F(LevelLoader, AnimationChunksArriveAsMemoryCopiesWithTheirHeader) {
    ChunkWriter w;
    w.Begin("ucfb");
    // Four bytes of number and three of text make a size of 7, not a multiple of four, so the copy
    // has to follow the size in the header and not the padded length.
    w.Begin("zaa_").U32(0x11223344u).Bytes("xyz", 3);
    w.End();
    w.Begin("lvl_").BeginSection("s");
    w.Begin("zaf_").Begin("NAME").String("inner");
    w.End();
    w.End();
    w.End();
    w.End();
    w.StringChunk("tex_", "after");
    w.End();
    Save("anim.lvl", w);
    EXPECT_TRUE(ReadLevelFile("anim.lvl;s", nullptr, 0));
    EXPECT_EQ(Joined(), "zaa_:copy zaf_:copy tex_:after");
    ASSERT_EQ(Copies().size(), 2u);
    // The tag, the size 7 and the number 0x11223344, the last two with their lowest byte first,
    // then the three letters. There is no padding at the end.
    const std::vector<uint8_t> zaa = {'z', 'a', 'a', '_', 7, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 'x', 'y', 'z'};
    EXPECT_EQ(Copies()[0].block, zaa);
    EXPECT_EQ(Copies()[1].tag, ChunkTag("zaf_"));
    // The child's header has 8 bytes and "inner" with its zero has 6, so the size is 14.
    EXPECT_EQ(Copies()[1].size, 8u + 6u);   // its NAME child
    // A memory reader removed: the tag falls back to its chunk reader, or is skipped.
    SetLevelMemChunkReader(ChunkTag("zaa_"), nullptr);
    SetLevelChunkReader(ChunkTag("zaa_"), &Record);
    Events().clear();
    EXPECT_TRUE(ReadLevelFile("anim.lvl", nullptr, 0));
    // The same seven bytes read as text: 0x44, 0x33 and 0x22 are the characters D, 3 and the
    // quotation mark. The chunk has no terminating zero, so the string ends where the chunk does.
    EXPECT_EQ(Joined(), "zaa_:D3\"\x11xyz tex_:after");
    // This tag had no chunk reader before, so null restores the table; the memory reader removed
    // above comes back in TearDown.
    SetLevelChunkReader(ChunkTag("zaa_"), nullptr);
}

TEST_F(LevelLoader, AnimationBanksReadFromALevelFileOutliveTheReadersCopies) {
    // Takes the recording readers out, because the banks have to pass through the real ones. SetUp
    // at the end puts them back for the fixture's own TearDown.
    TearDown();   // the game's readers
    saved_.clear();
    // The animation table belongs to the process. It is emptied here and again at the end, so no
    // bank crosses from one test to another.
    ClearAnimationTable();
    using W = AnimationChunkWriter;
    const uint32_t root = HashNameCrc("root"), hip = HashNameCrc("hip");
    // The hip is listed before its parent on purpose: the bank that was read must have the root as
    // joint 0.
    std::vector<W::Joint> joints = {{hip, root, {}, {0, 1, 0}}, {root, 0, {}, {}}};
    W::LinkJoints(joints);
    W::Animation idle{HashNameCrc("idle"), 31, {}};
    W::Channel c;
    c.joint = root;
    // Thirty-one frames with x growing by 0.1 each, so frame 30, the last, lies at 3.0, the value
    // sampled below.
    for (int f = 0; f < 31; ++f) {
        c.rotations.push_back(Quaternion());
        c.positions.push_back(Vector3(0.1f * f, 0, 0));
    }
    idle.channels = {c};
    ChunkWriter w;
    w.Begin("ucfb");
    W::SkeletonBank(w, "tst_trooper", joints);
    ASSERT_TRUE(W::AnimationBank(w, "tst_trooper", {idle}));
    w.End();
    Save("banks.lvl", w);
    ASSERT_TRUE(ReadLevelFile("banks.lvl", nullptr, 0));
    // The dispatcher freed its copies: what the bank holds is its own.
    const RedAnimation* bank = FindRedAnimation(HashName("tst_trooper"));
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(bank->GetSkeleton(), nullptr);
    EXPECT_EQ(bank->GetSkeleton()->GetJoint(0).name, root);
    const Animation* a = RedAnimation::FindAnimation(bank, "idle");
    ASSERT_NE(a, nullptr);
    Vector3 p;
    SampleChannelPosition(a->channels[0], &p, 30);
    EXPECT_NEAR(p.x, 3.0f, 1e-3f);
    ClearAnimationTable();
    EXPECT_EQ(FindRedAnimation(HashName("tst_trooper")), nullptr);
    SetUp();
}

TEST_F(LevelLoader, EveryTagOfTheTableHasADefaultReader) {
    const char* tags[] = {"TNLF", "SHDR", "tex_", "modl", "skel", "zaa_", "zaf_", "lght", "CLTH", "coll",
                          "prim", "wrld", "path", "tern", "bnd_", "prp_", "tsr_", "sky_", "port", "sanm",
                          "ordc", "wpnc", "expc", "comb", "plan", "plnp", "font", "mcfg", "hud_", "fx__",
                          "snd_", "V\"&^", "mus_", "ffx_", "entc", "gmod", "scr_", "Locl", "BIN_"};
    TearDown();   // the defaults, not the recording readers
    saved_.clear();
    ChunkWriter w;
    w.Begin("ucfb");
    for (const char* t : tags) {
        // Every chunk gets the same eight bytes, which fit no format in particular. The test asks
        // each reader to cope with them and the read to go on to the end.
        const uint32_t tag = TagOf(t);
        EXPECT_TRUE(GetLevelChunkReader(tag) != nullptr || GetLevelMemChunkReader(tag) != nullptr) << t;
        w.Begin(tag).U32(1).U32(2).End();
    }
    // A tag without a reader is passed over and does not turn the result to false.
    w.StringChunk("unkn", "skipped");
    w.End();
    Save("all.lvl", w);
    EXPECT_TRUE(ReadLevelFile("all.lvl", nullptr, 0));   // every reader given a chunk it cannot use
    EXPECT_FALSE(IsReadingLevelFile());
    EXPECT_TRUE(IsOutsideLevelSection());
    // Pairs with the TearDown above, so that the fixture finds its saved readers when the test
    // ends.
    SetUp();
    CapturedLog log;
    ReportChunkNotRead(TagOf("V\"&^"), 8);
    EXPECT_TRUE(log.Contains("V\"&^ chunk of 8 bytes not read (no reader yet)")) << log.All();
}

TEST_F(LevelLoader, MovieDefinitionsAreReadOnlyWhileEnabled) {
    ChunkWriter w;
    w.Begin("ucfb").StringChunk("mcfg", "m").StringChunk("tex_", "t");
    w.End();
    Save("movies.lvl", w);
    // Not among the recorded tags, so the previous reader is kept here and put back below;
    // TearDown would not restore it.
    const LevelChunkReader previous = SetLevelChunkReader(ChunkTag("mcfg"), &Record);
    EXPECT_TRUE(ReadLevelFile("movies.lvl", nullptr, 0));
    EXPECT_EQ(Joined(), "mcfg:m tex_:t");
    Events().clear();
    SetMovieDefinitionsEnabled(false);
    EXPECT_TRUE(ReadLevelFile("movies.lvl", nullptr, 0));
    EXPECT_EQ(Joined(), "tex_:t");
    SetLevelChunkReader(ChunkTag("mcfg"), previous);
}

TEST(LevelReaderTable, SetYieldsThePreviousReaderAndAddsNewTags) {
    const uint32_t tag = ChunkTag("new_");
    // Set returns the reader that was there before: null for a new tag, then Record when it is
    // removed. Removing a tag that was never set changes nothing and also gives null.
    EXPECT_EQ(GetLevelChunkReader(tag), nullptr);
    EXPECT_EQ(SetLevelChunkReader(tag, &Record), nullptr);
    EXPECT_EQ(GetLevelChunkReader(tag), &Record);
    EXPECT_EQ(SetLevelChunkReader(tag, nullptr), &Record);
    EXPECT_EQ(SetLevelChunkReader(ChunkTag("nope"), nullptr), nullptr);   // nothing added
    CapturedLog log;
    // The loader handles lvl_ itself to find the sections, so a reader for it is refused with a
    // log line and the table stays without one.
    EXPECT_EQ(SetLevelChunkReader(ChunkTag("lvl_"), &Record), nullptr);
    EXPECT_EQ(GetLevelChunkReader(ChunkTag("lvl_")), nullptr);
    EXPECT_TRUE(log.Contains("refused"));
    EXPECT_NE(GetLevelMemChunkReader(ChunkTag("zaa_")), nullptr);
}

// One damaged file and what reading it must give. The builder is a plain function pointer, so the
// lambdas in the table cannot capture; a null warning means that no log text is checked.
struct CorruptLevel {
    const char* name;
    std::vector<uint8_t> (*build)();
    bool result;
    const char* events;
    const char* warning;   // with the file and the offset
};

// Root "ucfb" at 0, first child "tex_" at 8 (data "t1\0", 3 bytes), next child at 20.
ChunkWriter TwoChunks() {
    // With these offsets the size fields lie at 4 for the root, 12 for tex_ and 24 for scr_; the
    // cases patch them there after the writer has filled them in. Changing the texts here would
    // move them.
    ChunkWriter w;
    w.Begin("ucfb").StringChunk("tex_", "t1").StringChunk("scr_", "s1");
    w.End();
    return w;
}

// Damage to the root gives false and no events. Damage further in gives true: what came before it
// has been read and stays read, and reading stops at the damaged chunk.
const CorruptLevel kCorrupt[] = {
    {"empty file", [] { return std::vector<uint8_t>(); }, false, "", "bad.lvl: truncated chunk header at offset 0x0"},
    {"truncated root header", [] { return std::vector<uint8_t>{'u', 'c', 'f', 'b', 1, 0}; }, false, "",
     "bad.lvl: truncated chunk header at offset 0x0"},
    {"truncated child header",
     [] {
         ChunkWriter w = TwoChunks();
         // A root size of 16 ends at offset 24, while the second header starts at 20 and needs 8
         // bytes. The file is cut at the same place, so the root itself still fits and only the
         // child is malformed.
         w.PatchU32(4, 12 + 4);   // the root ends 4 bytes into the second header
         w.Truncate(8 + 16);
         return w.Bytes();
     },
     true, "tex_:t1", "bad.lvl: malformed chunk at offset 0x14 inside 'ucfb'"},
    {"size past the parent",
     [] {
         ChunkWriter w = TwoChunks();
         w.PatchU32(24, 100);   // scr_ claims more than the root holds
         return w.Bytes();
     },
     true, "tex_:t1", "bad.lvl: malformed chunk at offset 0x14 inside 'ucfb'"},
    {"size past the end of the file",
     [] {
         ChunkWriter w = TwoChunks();
         // The root claims more than the file holds, so it is refused as a whole and not even the
         // intact first child is read.
         w.PatchU32(4, 1000);
         return w.Bytes();
     },
     false, "", "bad.lvl: no root chunk"},
    {"4 GB child size",
     [] {
         ChunkWriter w = TwoChunks();
         // Added to the data offset 16 in 32 bits this wraps round to 15, which would look like an
         // end inside the root. The size has to be compared with what is left instead.
         w.PatchU32(12, 0xFFFFFFFFu);
         return w.Bytes();
     },
     true, "", "bad.lvl: malformed chunk at offset 0x8 inside 'ucfb'"},
    {"4 GB root size",
     [] {
         ChunkWriter w = TwoChunks();
         // With the 8 bytes of the header this makes exactly 4 GiB, which is 0 in 32 bits; a plain
         // sum would pass as being inside the file.
         w.PatchU32(4, 0xFFFFFFF8u);
         return w.Bytes();
     },
     false, "", "bad.lvl: no root chunk"},
    {"zero-length root",
     [] {
         // An empty root is valid and gives true. The chunk behind it lies outside the root and
         // must not be read.
         ChunkWriter w;
         w.Begin("ucfb").End();
         w.StringChunk("tex_", "outside the root");
         return w.Bytes();
     },
     true, "", nullptr},
    {"sections chunk inside a section",
     [] {
         // Three headers of 8 bytes come before the inner lvl_, hence offset 0x18. It is skipped
         // although its section has the name asked for, and the script after it in the outer
         // section is still read.
         ChunkWriter w;
         w.Begin("ucfb").Begin("lvl_").BeginSection("a");
         w.Begin("lvl_").BeginSection("a").StringChunk("tex_", "deep");
         w.End();
         w.End();
         w.StringChunk("scr_", "sa");
         w.End();
         w.End();
         w.StringChunk("tex_", "t1");
         w.End();
         return w.Bytes();
     },
     true, "*scr_:sa tex_:t1", "bad.lvl: sections chunk at offset 0x18 inside a section skipped"},
    {"malformed chunk inside a section",
     [] {
         ChunkWriter w;
         // Align4 on the line above makes Size the start of the next header: the script ends at 35
         // and the tex_ chunk begins at 36, the 0x24 of the warning. Without it the patch would
         // miss the size field.
         w.Begin("ucfb").Begin("lvl_").BeginSection("a").StringChunk("scr_", "sa").Align4();
         const size_t bad = w.Size();
         w.StringChunk("tex_", "x");
         w.End();
         w.End();
         w.StringChunk("tex_", "never");
         w.End();
         // 64 bytes run past the end of the section. The root chunk "never" does not appear among
         // the events, so the damage ends the reading of the root as well.
         w.PatchU32(bad + 4, 64);
         return w.Bytes();
     },
     true, "*scr_:sa", "bad.lvl: malformed chunk at offset 0x24 inside '"},
};

TEST_F(LevelLoader, CorruptFilesFailCleanlyOrSkipWithFileAndOffset) {
    for (const CorruptLevel& c : kCorrupt) {
        // Every case overwrites the same file, so the warnings can all expect the name bad.lvl.
        // The flags are checked after each one because a read that ends early has to clear them
        // too.
        SaveBytes("bad.lvl", c.build());
        Events().clear();
        CapturedLog log;
        EXPECT_EQ(ReadLevelFile("bad.lvl;a", nullptr, 0), c.result) << c.name;
        EXPECT_EQ(Joined(), c.events) << c.name;
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.Contains(c.warning)) << c.name << "\n" << log.All();
        }
        EXPECT_FALSE(IsReadingLevelFile()) << c.name;
        EXPECT_TRUE(IsOutsideLevelSection()) << c.name;
    }
}

TEST_F(LevelLoader, FileThreadReadsWhileTheMainThreadPumps) {
    // 300 chunks of about 3 KB make some 900 KB, enough to keep the file thread working while the
    // chunks are being dispatched.
    constexpr int kChunks = 300;
    ChunkWriter w;
    w.Begin("ucfb");
    std::vector<uint8_t> payload(3000, 0x5A);
    // The name at the front ends with its own zero, so Record reads just "w0" to "w299"; this one
    // closes the filler.
    payload.back() = 0;
    for (int i = 0; i < kChunks; ++i) {
        w.Begin("wrld").String(("w" + std::to_string(i)).c_str()).Bytes(payload.data(), payload.size());
        w.End();
    }
    w.End();
    Save("big.lvl", w);
    s_readingSeen = true;
    // Without a capture, to serve as a plain reader function, hence the static flag. The tag is
    // one of the recorded ones, so TearDown restores it.
    SetLevelChunkReader(ChunkTag("wrld"), [](FileChunk& chunk, const char* context) {
        s_readingSeen = s_readingSeen && IsReadingLevelFile();
        Record(chunk, context);
    });
    // The pump counter runs on over all reads, so only its difference says something about this
    // one.
    const uint32_t pumpsBefore = GetLoadPumpCount();
    ASSERT_TRUE(ReadLevelFile("big.lvl", nullptr, 0));
    // An ASSERT, because front and back below may not be called on an empty list.
    ASSERT_EQ(Events().size(), static_cast<size_t>(kChunks));
    EXPECT_EQ(Events().front(), "wrld:w0");
    EXPECT_EQ(Events().back(), "wrld:w299");
    EXPECT_TRUE(s_readingSeen);
    EXPECT_FALSE(IsReadingLevelFile());
    // One pump per chunk, and more while the file layer waited for the file thread.
    EXPECT_GT(GetLoadPumpCount() - pumpsBefore, static_cast<uint32_t>(kChunks));
    // Once the read has ended, the wait hook is gone.
    const uint32_t pumpsAfter = GetLoadPumpCount();
    FileStream s;
    ASSERT_TRUE(s.Open("data\\_lvl_pc\\big.lvl", true, false, true));
    char bytes[64];
    EXPECT_EQ(s.Read(bytes, sizeof bytes), sizeof bytes);
    s.Close();
    EXPECT_EQ(GetLoadPumpCount(), pumpsAfter);
}

// Seed inputs of the "level" fuzz target; SK_WRITE_FUZZ_SEEDS=1 rewrites them.
TEST(LevelFuzzSeeds, CommittedSeedsMatchTheWriter) {
    struct Seed {
        const char* file;
        std::vector<uint8_t> bytes;
    };
    std::vector<Seed> seeds;
    {
        ChunkWriter w;   // mode byte 0: the stream reader
        // The mode byte is padded to four, so the level data that follows starts at offset 4.
        w.U8(0).Align4();
        w.Begin("ucfb").StringChunk("tex_", "t").StringChunk("scr_", "s");
        w.Begin("BIN_").StringChunk("NAME", "n");
        w.End();
        w.Begin("zaa_").StringChunk("NAME", "anim");
        w.End();
        w.End();
        seeds.push_back({"seed-stream.bin", w.Bytes()});
    }
    {
        ChunkWriter w;   // mode byte 1: sections "a" and all sections
        w.U8(1).Align4();
        w.Begin("ucfb").Begin("lvl_").BeginSection("a").StringChunk("scr_", "sa");
        w.Begin("lvl_").BeginSection("a").StringChunk("tex_", "deep");
        w.End();
        w.End();
        w.End();
        w.BeginSection("b").Begin("zaf_").U32(1);
        w.End();
        w.End();
        w.End();
        w.StringChunk("scr_", "s1");
        w.End();
        seeds.push_back({"seed-sections.bin", w.Bytes()});
    }
    {
        ChunkWriter w;   // mode byte 2: tag filter
        w.U8(2).Align4();
        w.Begin("ucfb").Begin("tex_").Bytes("abcde", 5);
        w.End();
        w.Align4();
        // Taken after the alignment: the five bytes of tex_ leave an odd end, and the patch below
        // has to hit the size field of the scr_ chunk that follows.
        const size_t last = w.Size();
        w.StringChunk("scr_", "s");
        w.End();
        w.PatchU32(last + 4, 40);   // the last chunk runs past its parent
        seeds.push_back({"seed-filter.bin", w.Bytes()});
    }
    {
        // Sound trigger data: a group, a set naming it and one read later, an unknown item, a record short of its
        // values and a header whose records run past the chunk.
        ChunkWriter w;   // mode byte 0: the stream reader
        w.U8(0).Align4();
        w.Begin("ucfb").Begin("tsr_");
        // The count byte is given apart from the values and is not checked against them, which
        // allows records that promise more than they hold, such as a count of 4 with one value.
        auto data = [&](uint32_t hash, uint8_t count, std::initializer_list<uint32_t> values) {
            w.Begin("DATA").U32(hash).U8(count);
            for (uint32_t v : values) w.U32(v);
            w.End();
        };
        data(0x5FB91E8Cu, 3, {});
        data(0x8D39BDE6u, 1, {HashName("g1")});
        data(0x581A579Bu, 1, {0x40A00000u});   // 5.0
        data(0x1D083CC0u, 1, {HashName("snd")});
        data(0x031AFE7Du, 3, {});
        data(0x8D39BDE6u, 1, {HashName("s1")});
        data(0x5FB91E8Cu, 1, {HashName("g1")});
        data(0x5FB91E8Cu, 1, {HashName("g2")});
        data(0x12345678u, 1, {});
        data(0x8D39BDE6u, 4, {1});
        data(0x5FB91E8Cu, 9, {});
        data(0x581A579Bu, 1, {0x7FC00000u});
        w.End();
        w.End();
        seeds.push_back({"seed-tsr.bin", w.Bytes()});
    }
    {
        // A level boundary: a block of path entries (one naming a path of the level, one none, one without its
        // value) beside a stray scope, and the path itself.
        ChunkWriter w;   // mode byte 0: the stream reader
        w.U8(0).Align4();
        w.Begin("ucfb").Begin("path");
        w.Property(0x84874D36u, {"bounds"});
        w.Begin("SCOP").Property(0x514E905Au, {3.0f}).Begin("SCOP");
        // Three corners of a triangle as x and z; each becomes a scope with a position at height
        // 0.
        const float corners[3][2] = {{0, 0}, {0, 10}, {10, 10}};
        for (const auto& c : corners) {
            w.Property(0xB1C14E0Du, {});
            w.Begin("SCOP").Property("Position", {c[0], 0.0f, c[1]}).End();
        }
        w.End();
        w.End();
        w.End();
        w.Begin("bnd_");
        w.Begin("SCOP").End();
        w.Property(0x54EACCA7u, {});
        w.Begin("SCOP");
        // Written by hand instead of through Property so that the count and the data can disagree:
        // the third entry claims 3 and has nothing behind it.
        w.Begin("PROP").U32(0x84874D36u).U8(1).U32(HashName("bounds")).U32(0).End();
        w.Begin("PROP").U32(0x84874D36u).U8(1).U32(HashName("none")).U32(0).End();
        w.Begin("PROP").U32(0x84874D36u).U8(3).End();
        w.End();
        w.End();
        w.End();
        seeds.push_back({"seed-bnd.bin", w.Bytes()});
    }
    const char* write = std::getenv("SK_WRITE_FUZZ_SEEDS");
    // Any value that does not begin with 1 counts as no, so the normal run compares and never
    // touches the source folder.
    const bool rewrite = write != nullptr && write[0] == '1';
    for (const Seed& s : seeds) {
        const std::string path = std::string(SK_SOURCE_DIR) + "/tests/fuzz/corpus/level/" + s.file;
        if (rewrite) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            ASSERT_TRUE(out) << path;
            out.write(reinterpret_cast<const char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
        } else {
            std::ifstream in(path, std::ios::binary);
            // A missing file reads as no bytes and so fails the comparison below like a stale one.
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes, s.bytes) << path << " is stale: rerun with SK_WRITE_FUZZ_SEEDS=1";
        }
    }
}

}  // namespace
