// The admin password as a salted digest and the /login limit of the administration interpreter.
#include "Source/net/AdminCommands.h"
#include "Source/net/AdminLoginLocal.h"

#include <cstring>
#include <random>

#include "base/Digest.h"

namespace {

constexpr int kPasswordChars = 15;
constexpr int kSaltBytes = 16;
constexpr int kFailuresAllowed = 5;
constexpr double kWindowSeconds = 60.0;
constexpr int kTracked = 32;

struct Password {
    bool set = false;
    uint8_t salt[kSaltBytes] = {};
    uint8_t digest[kSha512Bytes] = {};
    // Separate from set, so the salt outlives a cleared or replaced password.
    bool salted = false;
};
Password s_password;

struct Limit {
    int kind = 0;   // 0 free, 1 address, 2 slot
    uint32_t value = 0;
    int failures = 0;
    double windowStart = 0.0;
    // A block holds while now is below this value, so -1 leaves a new record open even at time 0.
    double blockedUntil = -1.0;
};
Limit s_limits[kTracked];

// Draws the salt only once. Redrawing it without digesting the password again would make the
// stored digest match no word.
void DrawSalt() {
    if (s_password.salted) return;
    std::random_device device;
    for (uint8_t& b : s_password.salt) b = static_cast<uint8_t>(device());
    s_password.salted = true;
}

// The word cut to 15 characters and folded to lower case, digested after the salt.
void Digest(const char* word, uint8_t out[kSha512Bytes]) {
    uint8_t buffer[kSaltBytes + kPasswordChars];
    std::memcpy(buffer, s_password.salt, kSaltBytes);
    int n = 0;
    // Only A to Z are folded: 'Q' (81) becomes 'q' (113), other bytes pass unchanged. A longer
    // word is compared by its first 15 characters alone.
    for (; word[n] != 0 && n < kPasswordChars; ++n) {
        const char c = word[n];
        buffer[kSaltBytes + n] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    Sha512Digest(buffer, static_cast<size_t>(kSaltBytes + n), out, false);
    std::memset(buffer, 0, sizeof buffer);
}

// Returns the record for this kind and value; without one, null unless create is set. A new source
// takes a free record, then an expired one.
Limit* FindLimit(int kind, uint32_t value, bool create, double now) {
    Limit* free = nullptr;
    Limit* oldest = &s_limits[0];
    for (Limit& l : s_limits) {
        if (l.kind == kind && l.value == value) return &l;
        if (l.kind == 0 && free == nullptr) free = &l;
        if (l.windowStart < oldest->windowStart) oldest = &l;
    }
    if (!create) return nullptr;
    // A record whose window and block are over may be taken by another source.
    if (free == nullptr)
        for (Limit& l : s_limits)
            if (now - l.windowStart > kWindowSeconds && now >= l.blockedUntil) {
                free = &l;
                break;
            }
    // With all 32 records in use and none expired, the one with the earliest windowStart gives
    // way, so create never yields null.
    Limit* l = free != nullptr ? free : oldest;
    *l = Limit{kind, value, 0, now, -1.0};
    return l;
}

bool Blocked(int kind, uint32_t value, double now) {
    const Limit* l = FindLimit(kind, value, false, now);
    return l != nullptr && now < l->blockedUntil;
}

void Count(int kind, uint32_t value, double now) {
    Limit* l = FindLimit(kind, value, true, now);
    // The window runs from its first counted failure and does not slide; a failure exactly 60 s
    // later still belongs to it.
    if (now - l->windowStart > kWindowSeconds) {
        l->windowStart = now;
        l->failures = 0;
    }
    // Failures at 0, 10, 20, 30 and 40 s set blockedUntil to 100; at 100 the source may try again,
    // with its count back at zero.
    if (++l->failures >= kFailuresAllowed) {
        l->blockedUntil = now + kWindowSeconds;
        l->failures = 0;
        l->windowStart = now;
    }
}

}  // namespace

void SetAdminPassword(const char* password) {
    DrawSalt();
    s_password.set = password != nullptr && password[0] != 0;
    if (s_password.set)
        Digest(password, s_password.digest);
    else
        std::memset(s_password.digest, 0, sizeof s_password.digest);
}

bool HasAdminPassword() { return s_password.set; }

bool AdminPasswordMatches(const char* word) {
    if (!s_password.set || word == nullptr) return false;
    uint8_t digest[kSha512Bytes];
    Digest(word, digest);
    uint8_t diff = 0;
    // Gathers the differences of all bytes with no early exit, so the time taken does not show
    // where the first mismatch lies.
    for (size_t i = 0; i < kSha512Bytes; ++i) diff |= static_cast<uint8_t>(digest[i] ^ s_password.digest[i]);
    return diff == 0;
}

bool IsAdminLoginBlocked(uint32_t ip, int slot, double now) {
    return (ip != 0 && Blocked(1, ip, now)) || (slot >= 0 && Blocked(2, static_cast<uint32_t>(slot), now));
}

// Address and slot are counted apart: five failures from one address spread over several slots
// block the address, though no slot reached five.
void CountAdminLoginFailure(uint32_t ip, int slot, double now) {
    if (ip != 0) Count(1, ip, now);
    if (slot >= 0) Count(2, static_cast<uint32_t>(slot), now);
}

void ResetAdminLoginLimits() {
    for (Limit& l : s_limits) l = Limit{};
}
