/*
 * Maps hashed property keys to a class's event sounds: a key's index in the table plus one is its
 * entry number, and Entry turns that number into a slot in one of three arrays.
 */
#include "Source/gamesound/PlayableEntitySoundsClass.h"

const uint32_t PlayableEntitySoundsClass::kKeys[kEntryCount] = {
    0x150a38e9u, 0x8018b09du, 0x1d988641u, 0xe0999151u, 0x3b62b992u, 0x2512bb6du, 0xa473e5eau,
    0xf9d92705u, 0x45912faeu, 0x22987695u, 0x1aec5f13u, 0x7ef094d0u, 0xdf526f61u, 0xe0e7aa4fu,
    0xb2a1a19fu, 0x491b3917u, 0x47041bafu, 0x4efe8d94u, 0x5b7c85cbu, 0x5d42f4c8u, 0x6c89065fu,
    0xf260f2a4u, 0xa3d45943u, 0x981f3d5du, 0xd1f9b472u, 0xc27c316fu, 0x8e131444u, 0x60681218u};

namespace {

const SoundRef s_none;

}  // namespace

PlayableEntitySoundsClass::PlayableEntitySoundsClass(const PlayableEntitySoundsClass* parent) {
    if (parent == nullptr) return;
    for (int i = 0; i < kBankSize; ++i) {
        firstBank[i] = parent->firstBank[i];
        secondBank[i] = parent->secondBank[i];
    }
    extra[0] = parent->extra[0];
    extra[1] = parent->extra[1];
}

bool PlayableEntitySoundsClass::SetProperty(uint32_t nameHash, const char* value) {
    for (int i = 0; i < kEntryCount; ++i) {
        if (kKeys[i] != nameHash) continue;
        // i + 1 runs from 1 to 28, so Entry returns a member of this object here and the write
        // never reaches the shared s_none.
        SoundRef& ref = const_cast<SoundRef&>(Entry(i + 1));
        ref.SetFromName(value);
        return true;
    }
    return false;
}

const SoundRef& PlayableEntitySoundsClass::Entry(int entry) const {
    if (entry >= 1 && entry <= kBankSize) return firstBank[entry - 1];
    if (entry > kBankSize && entry <= 2 * kBankSize) return secondBank[entry - kBankSize - 1];
    // Entry 14 gives secondBank[0], 26 gives secondBank[12] and 27 gives extra[0].
    if (entry == 27 || entry == 28) return extra[entry - 27];
    return s_none;
}
