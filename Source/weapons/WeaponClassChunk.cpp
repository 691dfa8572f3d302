// Reader of the "wpnc" level chunk: weapon classes derived from the labels or from each other, with their
// display names and charge levels.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Source/weapons/ClassChunkReaderLocal.h"
#include "Source/weapons/WeaponChunkReaders.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/Localize.h"

namespace {

// "weapons.a_b_c_d" becomes the key "weapons.a.b.c_d"; no name when the key does not fit.
const char16_t* LookUpDisplayName(const char* name) {
    char key[160];
    const int n = std::snprintf(key, sizeof key, "weapons.%s", name);
    if (n < 0 || n >= static_cast<int>(sizeof key)) return nullptr;
    for (int i = 0; i < 2; ++i)
        if (char* underscore = std::strchr(key, '_')) *underscore = '.';
    return Localize(HashName(key), true);
}

struct WeaponTraits {
    using Class = WeaponClass;
    static Class* Find(uint32_t hash) { return FindWeaponClass(hash); }
    static Class* Clone(Class* from, uint32_t hash) { return from->CreateDerivedClass(hash); }
    static void Named(Class* made, const char* name) {
        // At most 31 characters of the name.
        const size_t n = std::min(std::strlen(name), sizeof made->className - 1);
        std::memcpy(made->className, name, n);
        made->className[n] = 0;
        made->displayName = LookUpDisplayName(name);
    }
    static Class* NextLevel(Class* current) {
        WeaponClass* next = current->GetNextChargeLevel();
        return next != nullptr && next != current ? next : current;
    }
    // Every level is finished in chain order; the last one then points at itself.
    static void Done(Class* made) {
        WeaponClass* level = made;
        for (;;) {
            level->Finish();
            WeaponClass* next = level->GetNextChargeLevel();
            if (next == nullptr || next == level) break;
            level = next;
        }
        level->SetNextChargeLevel(level);
    }
};

}  // namespace

bool LoadWeaponClasses(FileChunk& chunk) {
    static constexpr ClassChunkRules kRules = {"weapon", 256, 128, 256, true};
    return ReadClassChunk<WeaponTraits>(chunk, kRules);
}
