/*
 * Pins the name hashes to fixed values, so a change to the algorithm that would alter existing ids
 * fails here. HashName ignores case and can be continued from an earlier result, NameHash wraps
 * such an id, and the CRC functions are a separate hash with its own folding rule.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/NameHash.h"

namespace {

// Checked by the compiler: the build fails if HashName stops being constexpr.
static_assert(HashName("Shell") == 0x11E1FC01u, "usable in constant expressions");

TEST(NameHashTest, KnownIdsOfWords) {
    struct Case {
        const char* text;
        uint32_t id;
    };
    // Case is ignored by setting bit 0x20 in each character, not just in letters: the underscore
    // in "a_b" (0x5F) enters as 0x7F.
    const Case cases[] = {
        {"Shell", 0x11E1FC01u},   {"shell", 0x11E1FC01u},      {"SHELL", 0x11E1FC01u},
        {"Mission", 0x8FF60339u}, {"MISSION", 0x8FF60339u},    {"Play", 0xC2CBD863u},
        {"play", 0xC2CBD863u},    {"abc", 0x1A47E90Bu},        {"a_b", 0x1B54B691u},
        {"A_B", 0x1B54B691u},     {"norender", 0x75E8450Eu},   {"nosound", 0xF4553EF1u},
        {"nomovies", 0xDABA84C3u}, {"nowait", 0xBC494AFFu},    {"fixedrate", 0x7AC8BB2Bu},
        {"resolution", 0x1D215C8Fu}, {"noai", 0x81BA46B8u},    {"fixedfunction", 0xF5DD1FBDu},
        {"lang", 0x70EA3B55u},    {"safemode", 0x0451542Bu},   {"", 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(HashName(c.text), c.id) << c.text;
    EXPECT_EQ(HashName(nullptr), 0u);
}

// The earlier hash serves as the seed, so a prefix can be extended without its text. A null text
// returns the seed unchanged.
TEST(NameHashTest, ContinueBuildsConcatenations) {
    EXPECT_EQ(HashNameContinue("_b", HashName("a")), HashName("a_b"));
    EXPECT_EQ(HashNameContinue("_B", HashName("A")), 0x1B54B691u);
    EXPECT_EQ(HashNameContinue("", 0x12345678u), 0x12345678u);
    EXPECT_EQ(HashNameContinue(nullptr, 0x12345678u), 0x12345678u);
    EXPECT_EQ(NameHash(HashName("a"), "_b"), NameHash("a_b"));
    EXPECT_FALSE(NameHash(""));
}

TEST(NameHashTest, HighBytesAreSignExtended) {
    // 0xE9 enters as 0xFFFFFFE9 | 0x20, unlike plain FNV-1a.
    const char text[] = {static_cast<char>(0xE9), 0};
    // Bit 0x20 is already set in 0xE9, so the OR changes nothing here; the sign extension makes
    // the difference.
    const uint32_t expected = (0x811C9DC5u ^ 0xFFFFFFE9u) * 0x01000193u;
    EXPECT_EQ(HashName(text), expected);
}

TEST(NameHashTest, CrcFoldsOnlyLettersAndMatchesCheckValue) {
    EXPECT_EQ(HashNameCrc("abc"), 0x648CBB73u);
    EXPECT_EQ(HashNameCrc("ABC"), 0x648CBB73u);
    EXPECT_EQ(HashNameCrc(""), 0u);
    EXPECT_EQ(HashNameCrc(nullptr), 0u);
    // Only A-Z fold: "[" (0x5B) and "{" (0x7B) stay different.
    EXPECT_NE(HashNameCrc("["), HashNameCrc("{"));

    const char* digits = "123456789";
    // This is the standard check value of the CRC-32 that shifts the high bit first, as in bzip2;
    // the reflected CRC of zlib gives another.
    EXPECT_EQ(Crc32Block(digits, 9, 0), 0xFC891918u);
    // Feeding the result of the first 4 bytes in as the seed for the other 5 equals one pass over
    // all 9.
    EXPECT_EQ(Crc32Block(digits + 4, 5, Crc32Block(digits, 4, 0)), 0xFC891918u);
    EXPECT_EQ(Crc32Block(nullptr, 9, 0xABCDu), 0xABCDu);
    EXPECT_EQ(Crc32Block("abc", 3, 0), HashNameCrc("abc"));
    EXPECT_NE(Crc32Block("ABC", 3, 0), Crc32Block("abc", 3, 0));
}

}  // namespace
