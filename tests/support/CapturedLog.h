// Captures the debug log's user-callback output for the lifetime of the object.
//
//   CapturedLog log;
//   DoSomethingThatWarns();
//   EXPECT_TRUE(log.Contains("offset 0x18"));
#pragma once

#include <string>
#include <vector>

#include "base/Log.h"

// Log lines are collected in one static list, which the constructor empties before it installs the
// callback and which the query methods read. The list and the log settings are shared by all
// objects, so only one may live at a time. Destruction sets a fixed level and no callback.
class CapturedLog {
public:
    CapturedLog() {
        Lines().clear();
        LogSetCallback(&Append);
        LogSetLevels(1u << 3, 0);
    }
    ~CapturedLog() {
        LogSetLevels(1u << 3, 6);
        LogSetCallback(nullptr);
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    bool Contains(const std::string& fragment) const {
        for (const std::string& line : Lines())
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }
    size_t Count() const { return Lines().size(); }
    std::string All() const {
        std::string all;
        for (const std::string& line : Lines()) all += line + "\n";
        return all;
    }
    void Clear() { Lines().clear(); }

private:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    // A null line is kept as an empty one, since building a std::string from null is undefined.
    static void Append(const char* line) { Lines().emplace_back(line != nullptr ? line : ""); }
};
