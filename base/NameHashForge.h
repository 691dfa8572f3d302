// Texts with a chosen NameHash: some words of the data formats are known only
// by their hash, while the files carry texts (hashed when read). FNV-1a
// steps are invertible, so a meet in the middle over nine letters from "a" to
// "p" appended to a prefix reaches a value (a further letter goes before them
// when none does).
//
//   std::string word = ForgeHashName("fromend_", 0x65DB4EC0u);   // HashName(word) == 0x65DB4EC0
//
// For the level builder and tests.
#pragma once

#include <cstdint>
#include <string>

// The prefix followed by lowercase letters, with HashName(result) == target (not 0).
std::string ForgeHashName(const std::string& prefix, uint32_t target);
