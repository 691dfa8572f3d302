// Movie definitions and subtitle sets from a text file, compiled into one
// "mcfg" chunk (the same bytes every run).
//
//   movie "tst_shell" fade 0.5 0.5 sequential {
//       entry "tst_shell" 1.0 -1          // segment, weight, repeat limit (-1: no limit)
//   }
//   subtitles "tst_shell" font "gamefont_small" color 223 223 32 {
//       line "shell.movie.line1" 1.0 2.5  // localisation key, start, length (seconds)
//   }
//
// '#' or "//" start a comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BuildLog;
class ChunkWriter;

class MovieConfigSource {
public:
    struct Entry {
        std::string segment;
        float weight = 1.0f;
        float repeat = -1.0f;
    };
    struct Movie {
        std::string name;
        float fadeIn = 0.0f, fadeOut = 0.0f;
        bool sequential = false;
        std::vector<Entry> entries;
    };
    struct Line {
        std::string key;
        float start = 0.0f, length = 0.0f;
    };
    struct Subtitles {
        std::string segment, font;
        float color[3] = {223.0f, 223.0f, 32.0f};
        std::vector<Line> lines;
    };

    std::vector<Movie> movies;
    std::vector<Subtitles> subtitles;

    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& w) const;
};
