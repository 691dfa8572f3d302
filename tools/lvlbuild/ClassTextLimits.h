// The longest texts the game's readers take in each class chunk (characters,
// without the terminator): "entc" and "wpnc" names of the class to derive
// from and property values up to 255, class names up to 127; "ordc" and
// "expc" every text up to 127.
//
//   const ClassTextLimits limits = ClassTextLimitsOf(ChunkTag("ordc"));
#pragma once

#include <cstddef>
#include <cstdint>

struct ClassTextLimits {
    size_t type;
    size_t base;
    size_t value;
};

ClassTextLimits ClassTextLimitsOf(uint32_t tag);
