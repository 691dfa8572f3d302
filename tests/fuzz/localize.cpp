// Fuzz target: the "Locl" reader and the lookups over what it loaded. The
// input is a chunk whose children are read as a locale chunk's children.
#include <cstddef>
#include <cstdint>

#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/Localize.h"
#include "base/NameHash.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLanguageOverride(LANGUAGE_ENGLISH);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFF0u) return 0;
    FileStream stream;
    stream.OpenMemory(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    FileChunk root;
    if (root.Open(stream, "fuzz")) {
        SetLocaleSkipCount(static_cast<int>(size & 1u));
        ReadLocaleChunk(root);
        static const char* const kKeys[] = {"k0", "k1", "k2", "k3", "common.ok"};
        for (const char* key : kKeys) {
            const char16_t* text = Localize(HashName(key));
            while (*text != 0) ++text;
            char16_t buffer[8];
            LocalizeToBuffer(buffer, sizeof buffer, HashName(key));
        }
    }
    ClearLocale();
    SetLocaleSkipCount(0);
    return 0;
}
