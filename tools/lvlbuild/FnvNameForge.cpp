/*
 * Finds a text with a wanted 32-bit name hash by meeting in the middle. Make tables the hash
 * states that four-letter continuations of the prefix lead to, then undoes four letters from the
 * target until it lands on a tabled state. ParseHashName is separate and only reads a written
 * hash.
 */
#include "tools/lvlbuild/FnvNameForge.h"

#include <cstdlib>
#include <unordered_map>

#include "base/NameHash.h"

namespace {

constexpr uint32_t kPrime = 0x01000193u;
constexpr uint32_t kPrimeInverse = 0x359C449Bu;   // kPrime * kPrimeInverse == 1 (mod 2^32)
static_assert(kPrime * kPrimeInverse == 1u);
constexpr char kLetters[33] = "abcdefghijklmnopqrstuvwxyz012345";
constexpr int kHalf = 4;
constexpr uint32_t kCombinations = 1u << (5 * kHalf);

// The four letters of index i (five bits each).
void Letters(uint32_t i, char* out) {
    for (int k = 0; k < kHalf; ++k) out[k] = kLetters[(i >> (5 * k)) & 31u];
}

}  // namespace

// There are 2^20 heads and 2^20 tails, so about 2^40 / 2^32 = 256 pairs can be expected to fit a
// target.
std::string FnvNameForge::Make(const std::string& prefix, uint32_t target) {
    const uint32_t start = HashName(prefix.c_str());
    std::unordered_map<uint32_t, uint32_t> forward;
    forward.reserve(kCombinations);
    char text[kHalf];
    for (uint32_t i = 0; i < kCombinations; ++i) {
        Letters(i, text);
        uint32_t h = start;
        for (char c : text) h = (h ^ static_cast<uint32_t>(static_cast<uint8_t>(c) | 0x20u)) * kPrime;
        // Of two heads reaching the same state, emplace keeps the first.
        forward.emplace(h, i);
    }
    for (uint32_t j = 0; j < kCombinations; ++j) {
        Letters(j, text);
        uint32_t h = target;
        // Undoes one forward step: the multiplication first, then the xor, from the last letter
        // back.
        for (int k = kHalf - 1; k >= 0; --k) h = (h * kPrimeInverse) ^ static_cast<uint32_t>(static_cast<uint8_t>(text[k]) | 0x20u);
        const auto it = forward.find(h);
        if (it == forward.end()) continue;
        char head[kHalf];
        Letters(it->second, head);
        std::string out = prefix + std::string(head, kHalf) + std::string(text, kHalf);
        // The loops repeat the hash step by hand, so HashName itself confirms the text.
        if (HashName(out.c_str()) == target) return out;
    }
    return std::string();
}

bool FnvNameForge::ParseHashName(const std::string& text, uint32_t* value) {
    // The length is fixed, so "0x1F" is refused and "0x0000001F" is read.
    if (text.size() != 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    for (size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    *value = static_cast<uint32_t>(std::strtoul(text.c_str() + 2, nullptr, 16));
    return true;
}
