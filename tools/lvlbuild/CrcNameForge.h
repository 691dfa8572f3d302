// Texts with a chosen CRC name hash: some bones are known to the game only
// by their `HashNameCrc` value, while a "skel" chunk names its bones by text
// (hashed when read). CRC-32 is affine in the message bits, so eleven letters
// from "h" to "o" (three free bits each) appended to a prefix reach any value.
//
//   std::string name = CrcNameForge::Make("tst_hip_", 0xB70E2184);   // HashNameCrc(name) == 0xB70E2184
#pragma once

#include <cstdint>
#include <string>

class CrcNameForge {
public:
    // The prefix followed by letters, with HashNameCrc(result) == target (target not 0).
    // The prefix should hold no A-Z (folded when hashed) and no NUL.
    static std::string Make(const std::string& prefix, uint32_t target);
};
