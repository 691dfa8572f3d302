/*
 * Wraps mbed TLS hashing and Base64, picking the call names that fit the library's major version.
 * An MD5 runs through Md5Init, any number of Md5Update calls and Md5Final, with the library's
 * context living inside the caller's opaque bytes; Md5HexDigest makes that whole pass itself. The
 * Base64 functions turn library errors into -1.
 */
#include "base/Digest.h"

#include <mbedtls/base64.h>
#include <mbedtls/md5.h>
#include <mbedtls/platform_util.h>
#include <mbedtls/sha512.h>
#include <mbedtls/version.h>

#include <cstdio>
#include <cstring>
#include <new>

void Sha512Digest(const void* bytes, size_t length, uint8_t out[kSha512Bytes], bool sha384) {
    // Clearing all 64 bytes first leaves the last 16 zero when SHA-384 writes only 48.
    std::memset(out, 0, kSha512Bytes);
    // An empty input may come with a null pointer; the library still gets a valid one.
    const auto* in = static_cast<const unsigned char*>(length > 0 ? bytes : "");
#if MBEDTLS_VERSION_MAJOR >= 3
    mbedtls_sha512(in, length, out, sha384 ? 1 : 0);
#else
    mbedtls_sha512_ret(in, length, out, sha384 ? 1 : 0);
#endif
}

// Stops the build if the library's context outgrows the opaque storage it is placed in.
static_assert(sizeof(mbedtls_md5_context) <= sizeof(Md5Context) && alignof(mbedtls_md5_context) <= alignof(Md5Context));

namespace {
mbedtls_md5_context* Md5Of(Md5Context* context) {
    return std::launder(reinterpret_cast<mbedtls_md5_context*>(context->opaque));
}
}  // namespace

void Md5Init(Md5Context* context) {
    std::memset(context, 0, sizeof *context);
    mbedtls_md5_context* md5 = new (context->opaque) mbedtls_md5_context;
    mbedtls_md5_init(md5);
#if MBEDTLS_VERSION_MAJOR >= 3
    mbedtls_md5_starts(md5);
#else
    mbedtls_md5_starts_ret(md5);
#endif
}

void Md5Update(Md5Context* context, const void* bytes, size_t length) {
    if (length == 0) return;
#if MBEDTLS_VERSION_MAJOR >= 3
    mbedtls_md5_update(Md5Of(context), static_cast<const unsigned char*>(bytes), length);
#else
    mbedtls_md5_update_ret(Md5Of(context), static_cast<const unsigned char*>(bytes), length);
#endif
}

void Md5Final(uint8_t digest[kMd5Bytes], Md5Context* context) {
    mbedtls_md5_context* md5 = Md5Of(context);
#if MBEDTLS_VERSION_MAJOR >= 3
    mbedtls_md5_finish(md5, digest);
#else
    mbedtls_md5_finish_ret(md5, digest);
#endif
    mbedtls_md5_free(md5);   // zeroes the library's context
    // Unlike a plain memset, this wipe is not optimized away. The context needs Md5Init before it
    // is used again.
    mbedtls_platform_zeroize(context, sizeof *context);
}

void Md5HexDigest(const void* bytes, size_t length, char out[kMd5HexSize]) {
    Md5Context context;
    Md5Init(&context);
    Md5Update(&context, bytes, length);
    uint8_t digest[kMd5Bytes];
    Md5Final(digest, &context);
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < kMd5Bytes; ++i) {
        // High half first: the byte 0x3f becomes "3f".
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 15];
    }
    out[2 * kMd5Bytes] = 0;
}

int Base64Encode(const void* bytes, size_t length, char* out, size_t capacity) {
    if (capacity > 0) out[0] = 0;
    // 64 bytes need (64 + 2) / 3 * 4 + 1 = 89 characters. The size is at least 1, so a capacity of
    // 0 always ends here and the writes to out[0] below have room.
    if (capacity < Base64EncodedSize(length)) return -1;
    size_t written = 0;
    if (mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out), capacity, &written,
                              static_cast<const unsigned char*>(bytes), length) != 0) {
        out[0] = 0;
        return -1;
    }
    out[written] = 0;
    return static_cast<int>(written);
}

int Base64Decode(const char* text, uint8_t* out, size_t capacity) {
    if (text == nullptr) return -1;
    const size_t n = std::strlen(text);
    // mbed TLS also takes line breaks and spaces; a lobby value is one plain text.
    if (n % 4 != 0 || std::strpbrk(text, " \t\r\n") != nullptr) return -1;
    size_t written = 0;
    if (mbedtls_base64_decode(out, capacity, &written, reinterpret_cast<const unsigned char*>(text), n) != 0) return -1;
    return static_cast<int>(written);
}
