/*
 * Turns a keyword into a 32-bit id, either read from its hex digits or hashed.
 */
#include "base/KeywordHash.h"

#include <cstdlib>
#include <cstring>

#include "base/NameHash.h"

uint32_t KeywordHash(const char* keyword) {
    if (keyword == nullptr) return 0;
    // Exactly eight digits are required, so "0x12" is hashed as text.
    if (std::strlen(keyword) == 10 && keyword[0] == '0' && (keyword[1] == 'x' || keyword[1] == 'X') &&
        std::strspn(keyword + 2, "0123456789abcdefABCDEF") == 8)
        return static_cast<uint32_t>(std::strtoul(keyword + 2, nullptr, 16));
    return HashName(keyword);
}
