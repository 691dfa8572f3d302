/*
 * Matches a property key against the hashes of "Walker0" to "Walker5", built once on the first
 * call, and resolves the value into the entry of that index; other keys go to the impact base
 * class.
 */
#include "Source/gamesound/FoleyFXWalker.h"

#include <cstdio>

namespace {
struct WalkerKeys {
    uint32_t hash[FoleyFXWalker::kEntries] = {};
    WalkerKeys() {
        char text[16];
        for (int i = 0; i < FoleyFXWalker::kEntries; ++i) {
            std::snprintf(text, sizeof text, "Walker%d", i);
            hash[i] = HashName(text);
        }
    }
};
}  // namespace

bool FoleyFXWalker::SetProperty(uint32_t key, uint32_t value) {
    static const WalkerKeys s_keys;
    for (int i = 0; i < kEntries; ++i)
        if (s_keys.hash[i] == key) {
            entries[i].Resolve(value);
            return true;
        }
    return FoleyFXImpact::SetProperty(key, value);
}
