/*
 * Steps through a text's lines, handing out those that hold words and remembering whether any
 * failed to split.
 */
#include "tools/lvlbuild/SourceLines.h"

#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceText.h"

SourceLines::SourceLines(const std::string& text, const std::string& file, BuildLog& log)
    : lines_(SourceText::Lines(text)), file_(file), log_(log) {}

bool SourceLines::Next() {
    while (index_ < lines_.size()) {
        // index_ moves on before the line is checked, so LineNo() is already right for the error
        // below.
        line_ = SourceText::Trim(SourceText::StripComment(lines_[index_++]));
        if (line_.empty()) continue;
        std::string error;
        if (!SourceText::Words(line_, words_, error)) {
            log_.Error(file_, LineNo(), "%s", error.c_str());
            failed_ = true;
            continue;
        }
        if (!words_.empty()) return true;
    }
    return false;
}
