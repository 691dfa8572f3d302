// The word lines of a builder source text, one at a time: comments cut, blank lines
// skipped, each line split into words (SourceText::Words). A line that does not
// split is logged and skipped, and the reader remembers the failure.
//
//   SourceLines in(text, file, log);
//   while (in.Next()) {
//       const std::vector<std::string>& words = in.Words();   // never empty
//       ... log.Error(file, in.LineNo(), ...) ...
//   }
//   ok = ok && !in.Failed();
#pragma once

#include <string>
#include <vector>

class BuildLog;

class SourceLines {
public:
    SourceLines(const std::string& text, const std::string& file, BuildLog& log);

    // Moves to the next line with words; false past the last line.
    bool Next();
    // 1-based number of the current line.
    int LineNo() const { return static_cast<int>(index_); }
    // The current line, trimmed and without its comment.
    const std::string& Line() const { return line_; }
    const std::vector<std::string>& Words() const { return words_; }
    // True when a line did not split into words.
    bool Failed() const { return failed_; }

private:
    std::vector<std::string> lines_;
    const std::string& file_;
    BuildLog& log_;
    size_t index_ = 0;
    std::string line_;
    std::vector<std::string> words_;
    bool failed_ = false;
};
