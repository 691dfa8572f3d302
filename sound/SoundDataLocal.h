// Private to the sound library's data readers: the debug line of a skipped
// record, property or sample, written to the debugger output and the log.
#pragma once

namespace Snd {

void SoundDataLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Snd
