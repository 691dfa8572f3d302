// "ReadDataFile" and "ReadDataFileInGame": which parts of a level file a
// script call reads, and the limits on its arguments.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Source/script/LevelDataFunctions.h"
#include "Source/script/ScriptRegistration.h"
#include "ScriptTestFixture.h"
#include "base/NameHash.h"
#include "platform/win32/Win32Files.h"
#include "sound/SoundFileThread.h"

namespace {

class LevelDataFunctions : public ScriptTest {
protected:
    static void SetUpTestSuite() {
        char dir[] = "/tmp/sk_readdata_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        s_dir = dir;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        s_oldCwd = cwd;
        ASSERT_EQ(mkdir((s_dir + "/data").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((s_dir + "/data/_lvl_pc").c_str(), 0755), 0);
        ASSERT_EQ(chdir(s_dir.c_str()), 0);
        PlatformFlushPathCache();
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
        SaveSections("sections.lvl");
        SaveSections("ingame.lvl");
    }
    static void TearDownTestSuite() {
        StopSoundFileThread();
        if (chdir(s_oldCwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << s_oldCwd;
        PlatformFlushPathCache();
        const std::string command = "rm -rf '" + s_dir + "'";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
    }
    void SetUp() override {
        ScriptTest::SetUp();
        RegisterScriptCallbacks();
    }

    // A script "top" outside any section (read with or without sections), and
    // sections "s0" to "s299", each holding a script of its own name.
    static void SaveSections(const char* file) {
        ChunkWriter w;
        w.Begin("ucfb");
        Script(w, "top");
        w.Begin("lvl_");
        for (int i = 0; i < kSections; ++i) {
            const std::string name = "s" + std::to_string(i);
            w.BeginSection(name.c_str());
            Script(w, name.c_str());
            w.End();
        }
        w.End();
        w.End();
        ASSERT_TRUE(w.SaveTo((s_dir + "/data/_lvl_pc/" + file).c_str())) << file;
    }
    static void Script(ChunkWriter& w, const char* name) {
        w.Begin("scr_");
        w.StringChunk("NAME", name);
        w.Chunk("BODY", "x = 1", 5);
        w.End();
    }

    // The held scripts among "top" and the given sections, as "top s1 s2 ".
    static std::string Held(std::initializer_list<int> sections) {
        std::string held;
        if (FindScriptChunk(HashName("top")) != nullptr) held += "top ";
        for (int i : sections)
            if (FindScriptChunk(HashName(("s" + std::to_string(i)).c_str())) != nullptr)
                held += "s" + std::to_string(i) + " ";
        return held;
    }

    static constexpr int kSections = 300;
    static std::string s_dir;
    static std::string s_oldCwd;
};

std::string LevelDataFunctions::s_dir;
std::string LevelDataFunctions::s_oldCwd;

TEST_F(LevelDataFunctions, NamesFromStringsAndTablesChooseTheSections) {
    struct Case {
        const char* call;
        std::string held;
    };
    const Case cases[] = {
        {"ReadDataFile('sections.lvl')", "top "},
        {"ReadDataFile('sections.lvl', 's1')", "top s1 "},
        {"ReadDataFile('sections.lvl', {'s1', 's2', 's3'})", "top s1 s2 s3 "},
        // Numbers are names too ("4" is none of the sections); nested tables are skipped.
        {"ReadDataFile('sections.lvl', 's1', {k = 's2'}, true, {{'s3'}}, 4)", "top s1 s2 "},
        // Nothing that reads as a name: the whole file.
        {"ReadDataFile('sections.lvl', {}, false)", "top "},
        {"ReadDataFile('sections.lvl;s2')", "top s2 "},
        {"ReadDataFile({'sections.lvl'}, 's1')", ""},
        {"ReadDataFile()", ""},
        {"ReadDataFile('absent.lvl', 's1')", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ClearScriptList();
        ASSERT_EQ(Run(c.call), 0) << lastError;
        EXPECT_EQ(Held({1, 2, 3, 4}), c.held);
    }
}

TEST_F(LevelDataFunctions, ArgumentAndNameLimits) {
    // 255 arguments are read; 256 do nothing.
    ASSERT_EQ(Run("names = {} for i = 1, 254 do names[i] = 's' .. (i - 1) end"), 0) << lastError;
    ASSERT_EQ(Run("ReadDataFile('sections.lvl', unpack(names))"), 0) << lastError;
    EXPECT_EQ(Held({0, 253}), "top s0 s253 ");
    ClearScriptList();
    ASSERT_EQ(Run("names[255] = 's254' ReadDataFile('sections.lvl', unpack(names))"), 0) << lastError;
    EXPECT_EQ(Held({0, 254}), "");

    // At most 256 names: a table of 300 reaches the first 256 only.
    ClearScriptList();
    ASSERT_EQ(Run("all = {} for i = 1, 300 do all[i] = 's' .. (i - 1) end ReadDataFile('sections.lvl', all)"), 0)
        << lastError;
    EXPECT_EQ(Held({0, 255, 256, 299}), "top s0 s255 ");
}

TEST_F(LevelDataFunctions, InGameInterfaceRunsItsScriptAfterTheRead) {
    const char body[] = "interfaceRan = gFinalBuild";
    ASSERT_TRUE(AddScriptChunk("game_interface", body, sizeof body - 1));
    ASSERT_EQ(Run("ReadDataFile('InGame.LVL', 's7')"), 0) << lastError;
    EXPECT_EQ(Held({7}), "top s7 ");
    EXPECT_EQ(Eval("gFinalBuild"), "true");
    EXPECT_EQ(Eval("interfaceRan"), "true");
    // The script bodies are given back once the interface ran.
    ASSERT_NE(FindScriptChunk(HashName("s7")), nullptr);
    EXPECT_EQ(FindScriptChunk(HashName("s7"))->body, nullptr);
}

TEST_F(LevelDataFunctions, InGameReadTakesTheWholeFile) {
    ASSERT_EQ(Run("ReadDataFileInGame('sections.lvl') ReadDataFileInGame() ReadDataFileInGame('absent.lvl')"), 0)
        << lastError;
    EXPECT_EQ(Held({1}), "top ");
}

}  // namespace
