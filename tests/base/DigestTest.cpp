#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/Digest.h"

namespace {

std::string Hex(const uint8_t* bytes, size_t n) {
    std::string s;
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
    ASSERT_EQ(sizeof text, 89u);
    ASSERT_EQ(Base64Encode(digest, sizeof digest, text, sizeof text), 88);
    EXPECT_STREQ(text, "3a81oZNherrMQXNJriBBMRLm+k6JqX6iCp7u5ktV05ohkpkqJ0/BqDa6PCOj/uu9RU1EI2Q86A4qmslPpUyknw==");
    uint8_t back[65];
    ASSERT_EQ(Base64Decode(text, back, sizeof back), 64);
    EXPECT_EQ(std::memcmp(back, digest, 64), 0);

    char small[88];
    EXPECT_EQ(Base64Encode(digest, sizeof digest, small, sizeof small), -1) << "no room for the terminator";
    EXPECT_STREQ(small, "");
    EXPECT_EQ(Base64Encode("", 0, small, sizeof small), 0);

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

}  // namespace
