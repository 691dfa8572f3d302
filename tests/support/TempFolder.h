// A temporary folder under /tmp for tests, removed with everything in it when
// the object goes. Optionally entered as the working folder (left again at the
// end) with an empty "data/_lvl_pc/" for level loads.
//
//   TempFolder dir("sk_lvlbuild");
//   dir.Write("classes/a.odf", "[GameObjectClass]\n");   // folders made as needed
//   LevelBuilder b(dir.Path());
//
//   TempFolder level("sk_levelload", TempFolder::kEnterAsLevelRoot);
//   ASSERT_TRUE(level.Entered());
//   writer.SaveTo("data/_lvl_pc/mission.lvl");
//
// Failures to make, enter, leave or remove the folder fail the running test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/win32/PathResolver.h"

class TempFolder {
public:
    enum Mode { kStayOutside, kEnterAsLevelRoot };

    explicit TempFolder(const char* prefix = "sk_test", Mode mode = kStayOutside) {
        std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp " << pattern;
            return;
        }
        path_ = pattern;
        if (mode == kEnterAsLevelRoot) Enter();
    }
    ~TempFolder() {
        if (entered_) {
            if (chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldCwd_;
            PathResolver::Instance().Flush();
        }
        if (path_.empty()) return;
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        if (error) ADD_FAILURE() << "cannot remove " << path_ << ": " << error.message();
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string At(const std::string& relative) const { return path_ + "/" + relative; }
    bool Entered() const { return entered_; }

    // Writes a file, making its folders.
    void Write(const std::string& relative, const std::string& text) const {
        for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1))
            mkdir(At(relative.substr(0, slash)).c_str(), 0755);
        std::FILE* f = std::fopen(At(relative).c_str(), "wb");
        ASSERT_NE(f, nullptr) << relative;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    bool Exists(const std::string& relative) const {
        struct stat st;
        return stat(At(relative).c_str(), &st) == 0;
    }

private:
    void Enter() {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr) {
            ADD_FAILURE() << "getcwd";
            return;
        }
        oldCwd_ = cwd;
        if (chdir(path_.c_str()) != 0) {
            ADD_FAILURE() << "cannot enter " << path_;
            return;
        }
        entered_ = true;
        PathResolver::Instance().Flush();   // its listings are keyed by relative paths
        mkdir("data", 0755);
        mkdir("data/_lvl_pc", 0755);
    }

    std::string oldCwd_;
    std::string path_;
    bool entered_ = false;
};
