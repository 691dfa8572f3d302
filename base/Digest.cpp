#include "base/Digest.h"

#include <mbedtls/base64.h>
#include <mbedtls/sha512.h>
#include <mbedtls/version.h>

#include <cstring>

void Sha512Digest(const void* bytes, size_t length, uint8_t out[kSha512Bytes], bool sha384) {
    std::memset(out, 0, kSha512Bytes);
    const auto* in = static_cast<const unsigned char*>(length > 0 ? bytes : "");
#if MBEDTLS_VERSION_MAJOR >= 3
    mbedtls_sha512(in, length, out, sha384 ? 1 : 0);
#else
    mbedtls_sha512_ret(in, length, out, sha384 ? 1 : 0);
#endif
}

int Base64Encode(const void* bytes, size_t length, char* out, size_t capacity) {
    if (capacity > 0) out[0] = 0;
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
