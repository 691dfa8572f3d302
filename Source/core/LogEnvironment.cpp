/*
 * Installs the stderr writer and the levels only after the variable passes its check.
 */
#include "Source/core/LogEnvironmentLocal.h"

#include <cstdio>
#include <cstdlib>

#include "base/Log.h"

namespace {

void WriteToStderr(const char* line) {
    std::fputs(line, stderr);
    std::fflush(stderr);
}

}  // namespace

bool ApplyLogEnvironment() {
    const char* text = std::getenv("SK_LOG_LEVEL");
    // Exactly one digit passes: "3" gives level 3, "6" and "12" fail.
    if (text == nullptr || text[0] < '0' || text[0] > '5' || text[1] != 0) return false;
    LogSetCallback(WriteToStderr);
    LogSetLevels(1u << 3, text[0] - '0');
    return true;
}
