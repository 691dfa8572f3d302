// A temporary working folder holding an empty "data/_lvl_pc/" for level-load
// tests: made and entered on construction; left and removed on destruction.
//
//   TempLevelFolder folder("sk_levelload");
//   ASSERT_TRUE(folder.Entered());
//   writer.SaveTo("data/_lvl_pc/mission.lvl");
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/PathResolver.h"

class TempLevelFolder {
public:
    // Failures are recorded with ADD_FAILURE and end the construction early, because the ASSERT
    // macros cannot be used in a constructor. The caller learns of them through Entered().
    explicit TempLevelFolder(const char* prefix) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr) {
            ADD_FAILURE() << "getcwd";
            return;
        }
        oldCwd_ = cwd;
        std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable string. dir_ is set once this
        // succeeds, which keeps the destructor from removing a folder that was not made here.
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp " << pattern;
            return;
        }
        dir_ = pattern;
        if (chdir(dir_.c_str()) != 0) {
            ADD_FAILURE() << "cannot enter " << dir_;
            return;
        }
        entered_ = true;
        PathResolver::Instance().Flush();   // its listings are keyed by relative paths
        mkdir("data", 0755);
        mkdir("data/_lvl_pc", 0755);
    }
    ~TempLevelFolder() {
        if (entered_) {
            // Leaves the folder before removing it, then flushes the listings gathered under the
            // same relative paths.
            if (chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldCwd_;
            PathResolver::Instance().Flush();
        }
        if (dir_.empty()) return;
        const std::string rm = "rm -rf " + dir_;
        if (std::system(rm.c_str()) != 0) ADD_FAILURE() << rm;
    }
    // A copy would return and remove the same folder a second time.
    TempLevelFolder(const TempLevelFolder&) = delete;
    TempLevelFolder& operator=(const TempLevelFolder&) = delete;

    bool Entered() const { return entered_; }

private:
    std::string oldCwd_;
    std::string dir_;
    bool entered_ = false;
};
