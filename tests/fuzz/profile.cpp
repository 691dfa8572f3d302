// Fuzz target: a stored profile record. The input fills the 4,352-byte record
// (short inputs are padded with zeros) and the record is repaired as a loaded
// one; afterwards the guards and must-be-zero areas hold 0, every volume is
// at most 10, the name and the texts are terminated, the factors are in range
// and the checksum matches.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "Source/core/PlayerProfile.h"

namespace {

template <size_t N>
void RequireZero(const uint8_t (&bytes)[N]) {
    for (uint8_t b : bytes)
        if (b != 0) std::abort();
}

void RequireTerminated(const char* text, size_t size) {
    if (std::memchr(text, 0, size) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlayerProfile p;
    std::memset(static_cast<void*>(&p), 0, sizeof(p));
    std::memcpy(static_cast<void*>(&p), data, size < sizeof(p) ? size : sizeof(p));
    p.Validate();
    if (p.guard0024 != 0 || p.guard065C != 0 || p.guard06A0 != 0 || p.guard06C4 != 0 || p.guard06FC != 0 ||
        p.guard100C != 0)
        std::abort();
    RequireZero(p.soundZero);
    RequireZero(p.onlineZero);
    RequireZero(p.toolTipZero);
    RequireZero(p.pcZero);
    RequireZero(p.tailZero);
    for (uint8_t v : {p.musicVolume, p.volumeB, p.volumeC, p.masterVolume, p.volumeD, p.tvVoiceVolume,
                      p.voiceRecordVolume, p.voicePlayVolume})
        if (v > 10) std::abort();
    if (p.name[0] == 0 || p.name[kProfileNameUnits - 1] != 0) std::abort();
    RequireTerminated(p.accountText1, sizeof(p.accountText1));
    RequireTerminated(p.accountText2, sizeof(p.accountText2));
    RequireTerminated(p.accountText3, sizeof(p.accountText3));
    RequireTerminated(p.filterText, sizeof(p.filterText));
    RequireTerminated(p.joinAddress, sizeof(p.joinAddress));
    for (float f : {p.video.colorCurve0, p.video.colorCurve1})
        if (!(f >= 0.2f && f <= 0.8f)) std::abort();
    for (float f : {p.video.viewDistance, p.video.farViewDistance, p.reticuleAlpha})
        if (!(f >= 0.0f && f <= 1.0f)) std::abort();
    for (float s : p.mouseSensitivity)
        if (!(s >= 1.0f && s <= 100.0f)) std::abort();
    if (!p.IsChecksumIntact() || p.GetDifficulty() < 1 || p.GetDifficulty() > 3) std::abort();
    return 0;
}
