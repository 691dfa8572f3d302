// KeywordHash: the HashName of a keyword a script or a file gives, where a
// keyword of "0x" and eight hex digits is the hash itself (for names whose
// text is not known).
//
//   uint32_t id = KeywordHash("0xC10B9CDC");   // 0xC10B9CDC
//   uint32_t other = KeywordHash("mission");   // HashName("mission")
#pragma once

#include <cstdint>

uint32_t KeywordHash(const char* keyword);   // 0 for null
