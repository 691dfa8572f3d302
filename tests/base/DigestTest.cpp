/*
 * Checks the SHA-512, SHA-384, MD5 and Base64 helpers against published vectors, fixed texts and,
 * for MD5, the mbedTLS one-shot function. Output buffers are often prefilled with a visible
 * pattern or sized to the exact limit, so a missing terminator, an untouched tail or a write that
 * does not fit shows up. The streaming MD5 test follows the required order of init, any number of
 * updates, then final.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Digest.h"

#include <mbedtls/md5.h>
#include <vector>

namespace {

std::string Hex(const uint8_t* bytes, size_t n) {
    std::string s;
    // Room for two digits and the terminator that snprintf adds.
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        s += two;
    }
    return s;
}

TEST(Digest, Sha512AndSha384MatchTheStandardVectors) {
    struct Case {
        const char* text;
        bool sha384;
        const char* hex;
    } cases[] = {
        {"", false,
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
         "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
        {"abc", false,
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         false,
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
         "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
        {"abc", true,
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
         "8086072ba1e7cc2358baeca134c825a7"},
    };
    for (const Case& c : cases) {
        uint8_t out[kSha512Bytes];
        // The fill makes the tail check below meaningful: SHA-384 yields 48 bytes, and the
        // remaining 16 must be set to zero instead of keeping 0xAA.
        std::memset(out, 0xAA, sizeof out);
        Sha512Digest(c.text, std::strlen(c.text), out, c.sha384);
        const size_t n = c.sha384 ? 48 : 64;
        EXPECT_EQ(Hex(out, n), c.hex) << c.text;
        for (size_t i = n; i < kSha512Bytes; ++i) EXPECT_EQ(out[i], 0) << "byte " << i << " of " << c.text;
    }
}

TEST(Digest, Base64RoundTripsWithPaddingAndRefusesMalformedOrOversizedText) {
    uint8_t digest[kSha512Bytes];
    Sha512Digest("abc", 3, digest, false);
    char text[Base64EncodedSize(kSha512Bytes)];
    // 64 bytes make 22 groups of four characters, 88 in total, and the size includes one more for
    // the terminator. The encoder's return value leaves the terminator out.
    ASSERT_EQ(sizeof text, 89u);
    ASSERT_EQ(Base64Encode(digest, sizeof digest, text, sizeof text), 88);
    EXPECT_STREQ(text, "3a81oZNherrMQXNJriBBMRLm+k6JqX6iCp7u5ktV05ohkpkqJ0/BqDa6PCOj/uu9RU1EI2Q86A4qmslPpUyknw==");
    uint8_t back[65];
    ASSERT_EQ(Base64Decode(text, back, sizeof back), 64);
    EXPECT_EQ(std::memcmp(back, digest, 64), 0);

    // One byte short: the 88 characters would fit but the terminator would not, so the call
    // returns -1 and leaves an empty string instead of a cut one.
    char small[88];
    EXPECT_EQ(Base64Encode(digest, sizeof digest, small, sizeof small), -1) << "no room for the terminator";
    EXPECT_STREQ(small, "");
    EXPECT_EQ(Base64Encode("", 0, small, sizeof small), 0);

    // bytes is the decoded length, or -1 for refused text. Refusals cover an incomplete group,
    // padding before the end, blanks or line breaks, a foreign character and too much padding.
    struct Case {
        const char* text;
        int bytes;
    } cases[] = {{"", 0},        {"QQ==", 1},      {"QUI=", 2},    {"QUJD", 3},     {"QUJ", -1},
                 {"QU==QUJD", -1}, {"QUJ\nQUJD", -1}, {"QU JDQ==", -1}, {"QUJ*", -1},     {"Q===", -1}};
    for (const Case& c : cases) {
        uint8_t out[8];
        EXPECT_EQ(Base64Decode(c.text, out, sizeof out), c.bytes) << c.text;
    }
    uint8_t two[2];
    EXPECT_EQ(Base64Decode("QUJD", two, sizeof two), -1) << "three bytes do not fit in two";
    EXPECT_EQ(Base64Decode(nullptr, two, sizeof two), -1);
}

TEST(Digest, Md5HexTextMatchesTheStandardVectorsAndKeepsLeadingZeros) {
    struct Case {
        const char* text;
        const char* hex;
    } cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                 {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                 {"a", "0cc175b9c0f1b6a831c399e269772661"},
                 {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                 {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                  "57edf4a22be3c955ac49da2e2107b67a"}};
    for (const Case& c : cases) {
        char out[kMd5HexSize];
        // Without the fill, a digest written without its terminator could pass by luck. The vector
        // for "a" begins with 0c, which catches a formatter that drops leading zeros.
        std::memset(out, 'x', sizeof out);
        Md5HexDigest(c.text, std::strlen(c.text), out);
        EXPECT_STREQ(out, c.hex) << c.text;
        EXPECT_EQ(std::strlen(out), 32u);
    }
}

TEST(Digest, Md5InStepsEqualsTheLibrarysOneShotAndWipesItsContext) {
    std::vector<uint8_t> block(1 << 20);
    // i * 131 repeats every 256 bytes in its low byte; adding i >> 9 changes the pattern every 512
    // bytes, so swapped or repeated blocks would alter the digest.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 131u + (i >> 9));
    uint8_t expected[16];
    ASSERT_EQ(mbedtls_md5_ret(block.data(), block.size(), expected), 0);

    Md5Context context;
    Md5Init(&context);
    // Uneven pieces cross the 64-byte blocks at every offset.
    size_t at = 0;
    // The piece size runs from 1 to 97 and then starts again at 1, since 97 % 97 + 1 is 1.
    for (size_t piece = 1; at < block.size(); piece = piece % 97 + 1) {
        // The last piece is cut to what remains of the block.
        const size_t n = std::min(piece, block.size() - at);
        Md5Update(&context, block.data() + at, n);
        at += n;
    }
    uint8_t digest[kMd5Bytes];
    Md5Final(digest, &context);
    EXPECT_EQ(std::memcmp(digest, expected, sizeof digest), 0);
    for (unsigned char b : context.opaque) ASSERT_EQ(b, 0) << "the finished context is wiped";

    char hex[kMd5HexSize];
    Md5HexDigest(block.data(), block.size(), hex);
    EXPECT_EQ(hex, Hex(expected, 16));
}

}  // namespace
