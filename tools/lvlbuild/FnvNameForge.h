// Texts with a chosen `HashName` value: some textures are known to the game
// only by their name hash, while a "tex_" chunk names its texture by text
// (hashed when read). FNV-1a undoes byte by byte, so eight letters met from
// both ends (four hashed on from the prefix, four undone from the target)
// reach any value.
//
//   std::string name = FnvNameForge::Make("tst_hash_", 0x0623B25A);   // HashName(name) == 0x0623B25A
#pragma once

#include <cstdint>
#include <string>

class FnvNameForge {
public:
    // The prefix followed by eight letters of a-z and 0-5, with HashName(result) == target;
    // empty when none was found. The prefix should hold no A-Z (folded when hashed).
    static std::string Make(const std::string& prefix, uint32_t target);
    // "0x" and eight hex digits: true and the value.
    static bool ParseHashName(const std::string& text, uint32_t* value);
};
