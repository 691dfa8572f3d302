/*
 * Formats build messages, keeps them in the order they arrive and joins them into one text.
 */
#include "tools/lvlbuild/BuildLog.h"

#include <cstdarg>
#include <cstdio>

void BuildLog::Error(const std::string& file, int line, const char* format, ...) {
    // Longer text is cut to 1023 characters; the file and line are added afterwards and do not
    // count.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string message = file;
    if (line > 0) message += ":" + std::to_string(line);
    message += ": ";
    message += text;
    messages_.push_back(message);
}

void BuildLog::Raw(const std::string& message) { messages_.push_back(message); }

std::string BuildLog::Text() const {
    std::string all;
    for (const std::string& m : messages_) all += m + "\n";
    return all;
}
