// A temporary data root for builder tests: files written into it, removed at the end.
//
//   TempDataDir dir;
//   dir.Write("classes/a.odf", "[GameObjectClass]\nClassLabel = prop\n");
//   LevelBuilder b(dir.Path());
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class TempDataDir {
public:
    TempDataDir() {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and is copied to path_ afterwards.
        char dir[] = "/tmp/sk_lvlbuild_XXXXXX";
        // ASSERT macros return from the function, which a constructor does not allow.
        if (mkdtemp(dir) == nullptr) ADD_FAILURE() << "mkdtemp";
        path_ = dir;
    }
    ~TempDataDir() {
        const std::string command = "rm -rf '" + path_ + "'";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
    }
    // A copy would remove the same folder a second time.
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string At(const std::string& relative) const { return path_ + "/" + relative; }

    // Writes a file, making its folders.
    void Write(const std::string& relative, const std::string& text) const {
        // For "a/b/c.odf" this makes "a", then "a/b". Results are ignored because a folder may
        // already exist; a real failure shows up when fopen fails.
        for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1))
            mkdir(At(relative.substr(0, slash)).c_str(), 0755);
        std::FILE* f = std::fopen(At(relative).c_str(), "wb");
        ASSERT_NE(f, nullptr) << relative;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // True for folders as well as files.
    bool Exists(const std::string& relative) const {
        struct stat st;
        return stat(At(relative).c_str(), &st) == 0;
    }

private:
    std::string path_;
};
