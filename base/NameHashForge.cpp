#include "base/NameHashForge.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/NameHash.h"

namespace {

constexpr uint32_t kPrime = 16777619u;
constexpr uint32_t kPrimeInverse = 0x359C449Bu;   // kPrime x kPrimeInverse == 1 (mod 2^32)
constexpr int kForward = 4;
constexpr int kBackward = 5;
static_assert(kPrime * kPrimeInverse == 1u);

char Letter(uint32_t code, int i) { return static_cast<char>('a' + (code >> (4 * i) & 15u)); }

}  // namespace

std::string ForgeHashName(const std::string& prefix, uint32_t target) {
    if (target == 0) return std::string();
    for (std::string base = prefix;; base += 'q') {
        const uint32_t start = HashNameContinue(base.c_str(), 0x811C9DC5u);
        std::vector<std::pair<uint32_t, uint32_t>> forward;
        forward.reserve(1u << (4 * kForward));
        for (uint32_t code = 0; code < 1u << (4 * kForward); ++code) {
            uint32_t h = start;
            for (int i = 0; i < kForward; ++i) h = (h ^ static_cast<uint32_t>(Letter(code, i))) * kPrime;
            forward.emplace_back(h, code);
        }
        std::sort(forward.begin(), forward.end());
        for (uint32_t code = 0; code < 1u << (4 * kBackward); ++code) {
            // Undo the last letters, the last one first.
            uint32_t h = target;
            for (int i = kBackward - 1; i >= 0; --i) h = (h * kPrimeInverse) ^ static_cast<uint32_t>(Letter(code, i));
            const auto it = std::lower_bound(forward.begin(), forward.end(), std::make_pair(h, 0u));
            if (it == forward.end() || it->first != h) continue;
            std::string text = base;
            for (int i = 0; i < kForward; ++i) text += Letter(it->second, i);
            for (int i = 0; i < kBackward; ++i) text += Letter(code, i);
            if (HashName(text.c_str()) == target) return text;
        }
    }
}
