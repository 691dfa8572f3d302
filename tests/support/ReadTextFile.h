// The whole text of a file ("" when it cannot be read): logs of child runs.
//   EXPECT_NE(ReadTextFile(logPath).find("ScriptPostLoad"), std::string::npos);
#pragma once

#include <cstdio>
#include <string>

inline std::string ReadTextFile(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}
