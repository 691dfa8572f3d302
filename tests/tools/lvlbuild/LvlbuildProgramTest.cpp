// The lvlbuild program: a good description gives the level file; a bad
// source gives "file:line: message" on stderr, exit code 1 and no output
// (an earlier output stays as it was).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tools/lvlbuild/LevelBuilder.h"
#include "support/TempFolder.h"

namespace {

// Runs lvlbuild with the arguments; yields the exit code and the output of stderr.
int RunLvlbuild(const std::string& args, std::string& errors) {
    const std::string command = std::string("'") + SK_LVLBUILD_EXE + "' " + args + " 2>&1";
    std::FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return -1;
    errors.clear();
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) errors.append(buffer, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LvlbuildProgram, BuildsTheLevelOrFailsWithoutOutput) {
    TempFolder dir{"sk_lvlbuild"};
    dir.Write("scripts/m.lua", "function ScriptInit() end\n");
    dir.Write("_lvl_pc/m.lvl.txt", "section \"m\" {\n    script \"scripts/m.lua\"\n}\n");
    const std::string args = "--root '" + dir.Path() + "' -o '" + dir.At("m.lvl") + "' '" + dir.At("_lvl_pc/m.lvl.txt") + "'";
    std::string errors;
    ASSERT_EQ(RunLvlbuild(args, errors), 0) << errors;
    std::string built;
    ASSERT_TRUE(LevelBuilder::ReadWholeFile(dir.At("m.lvl"), built));
    LevelBuilder same(dir.Path());
    ASSERT_TRUE(same.BuildFile(dir.At("_lvl_pc/m.lvl.txt")));
    EXPECT_EQ(built, std::string(same.Output().Bytes().begin(), same.Output().Bytes().end()));

    // A syntax error in the script: message with file and line, the old output stays.
    dir.Write("scripts/m.lua", "function ScriptInit()\n\n  if then\nend\n");
    EXPECT_EQ(RunLvlbuild(args, errors), 1);
    EXPECT_NE(errors.find("scripts/m.lua:3:"), std::string::npos) << errors;
    std::string after;
    ASSERT_TRUE(LevelBuilder::ReadWholeFile(dir.At("m.lvl"), after));
    EXPECT_EQ(after, built);

    // No output at all when the first build fails; no temporary file is left.
    const std::string fresh = "--root '" + dir.Path() + "' -o '" + dir.At("n.lvl") + "' '" + dir.At("_lvl_pc/m.lvl.txt") + "'";
    EXPECT_EQ(RunLvlbuild(fresh, errors), 1);
    EXPECT_FALSE(dir.Exists("n.lvl"));
    std::string listing;
    std::FILE* ls = popen(("ls -A '" + dir.Path() + "'").c_str(), "r");
    ASSERT_NE(ls, nullptr);
    char buffer[1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, ls)) > 0) listing.append(buffer, n);
    pclose(ls);
    EXPECT_EQ(listing.find(".tmp"), std::string::npos) << listing;

    EXPECT_EQ(RunLvlbuild("--dump '" + dir.At("m.lvl") + "'", errors), 0);
    EXPECT_NE(errors.find("section 0x"), std::string::npos) << errors;
    EXPECT_EQ(RunLvlbuild("", errors), 2);
}

}  // namespace
