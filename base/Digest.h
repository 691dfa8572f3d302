// Digests and text encodings over the mbed TLS library: the one-shot SHA-512
// digest (with its SHA-384 switch), MD5 (RFC 1321) in steps and as hex text,
// and standard Base64 with "=" padding.
//
//   uint8_t digest[kSha512Bytes];
//   Sha512Digest(text, std::strlen(text), digest, false);
//   char encoded[Base64EncodedSize(kSha512Bytes)];
//   Base64Encode(digest, sizeof digest, encoded, sizeof encoded);   // 88 characters
//   char key[kMd5HexSize];
//   Md5HexDigest(idText, std::strlen(idText), key);                  // 32 lower-case digits
//
// Pure functions: any thread.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kSha512Bytes = 64;
constexpr size_t kMd5Bytes = 16;
constexpr size_t kMd5HexSize = 2 * kMd5Bytes + 1;   // with the terminating zero

// An MD5 context (88 bytes: state, bit count, input block). Md5Final wipes it.
struct alignas(8) Md5Context {
    unsigned char opaque[88];
};
void Md5Init(Md5Context* context);
void Md5Update(Md5Context* context, const void* bytes, size_t length);
void Md5Final(uint8_t digest[kMd5Bytes], Md5Context* context);
// The MD5 of `length` bytes as 32 lower-case hex digits, first byte first, and a zero.
// A digest is an identifier (an admin key matches a player by it), never a proof of who sent it.
void Md5HexDigest(const void* bytes, size_t length, char out[kMd5HexSize]);

// The SHA-512 digest of `length` bytes (SHA-384 when `sha384`: the first 48
// bytes of `out` are then the digest, the rest zero).
void Sha512Digest(const void* bytes, size_t length, uint8_t out[kSha512Bytes], bool sha384);

// Characters of the Base64 form of `length` bytes, with the terminating zero.
constexpr size_t Base64EncodedSize(size_t length) { return (length + 2) / 3 * 4 + 1; }

// Writes the Base64 form of the bytes and a terminating zero; the text's
// length, or -1 (and an empty text when there is room for one) when it does
// not fit in `capacity`.
int Base64Encode(const void* bytes, size_t length, char* out, size_t capacity);

// Decodes a whole Base64 text (padded to a multiple of four characters, no
// spaces or line breaks); the number of bytes, or -1 for a malformed text or
// one that does not fit in `capacity`.
int Base64Decode(const char* text, uint8_t* out, size_t capacity);
