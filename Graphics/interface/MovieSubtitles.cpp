/*
 * Keeps one program-wide flag behind a setter and a getter.
 */
#include "Graphics/interface/MovieSubtitles.h"

namespace {
bool s_subtitles = true;
}

void SetSubtitlesEnabled(bool on) { s_subtitles = on; }
bool AreSubtitlesEnabled() { return s_subtitles; }
