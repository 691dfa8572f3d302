// Diagnostics of one level build: "file:line: message" lines.
//
//   BuildLog log;
//   log.Error("data/a.odf", 3, "line without '='");
//   if (log.Failed()) std::fputs(log.Text().c_str(), stderr);
//
// Line 0 leaves the line number out ("file: message").
#pragma once

#include <string>
#include <vector>

class BuildLog {
public:
    void Error(const std::string& file, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // A message that already names its place (a Lua compiler message).
    void Raw(const std::string& message);

    bool Failed() const { return !messages_.empty(); }
    const std::vector<std::string>& Messages() const { return messages_; }
    // Every message, each followed by a line feed.
    std::string Text() const;

private:
    std::vector<std::string> messages_;
};
