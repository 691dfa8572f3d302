// The debug line of the sound data readers.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "sound/SoundDataLocal.h"

namespace Snd {

void SoundDataLine(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    DebugPrint("%s", text);
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == '\n') text[--n] = 0;
    SK_LOG(LOG_WARNING, "%s", text);
}

}  // namespace Snd
