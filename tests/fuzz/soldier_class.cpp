// Fuzz target: soldier class property lines, then Finish, then one soldier
// made and destroyed. The input is records of a 32-bit little-endian hash
// (below 0x80 it picks one of the soldier class's own hashes) and a
// zero-terminated text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Source/objects/EntityDesc.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kHashes[] = {
    0x86df0364u, 0xc415d23au, 0x47bf39c1u, 0x3403b139u, 0x2cdb588au, 0xdc697015u, 0x4adc9acdu, 0xd0329e80u,
    0x6f332041u, 0x2afc405bu, 0x16472328u, 0x9e84bc86u, 0xdc19bd13u, 0xec868761u, 0x8585bb8au, 0xf9d1e755u,
    0x9455a446u, 0x942ed301u, 0x082eaf37u, 0x0b4a7fd4u, 0x54a7aedfu, 0xbaca6bf1u, 0xc3e3dcfcu, 0xc64a53abu,
    0x4f90c3a1u, 0xb199e320u, 0x33ab42bau, 0x71735cf7u, 0xe8888b42u, 0x94272331u, 0x5ea04066u, 0x406d2b75u,
    0x26996daeu, 0x91fabb5cu, 0x268dac2du, 0xc372b928u, 0xe0359276u, 0x087a4dc9u, 0xf7ab24f5u, 0x28adda49u,
    0x65a920bau, 0x99257468u, 0xf5b46be4u, 0x6363d774u, 0x02bb1fe0u, 0xe85d5895u, 0x2fa0ba9du, 0x0c2425eau,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EntitySoldierClass root(HashName("soldier"));
    std::unique_ptr<EntitySoldierClass> cls(static_cast<EntitySoldierClass*>(root.CreateDerivedClass(HashName("fuzz"))));
    size_t at = 0;
    while (at + 4 <= size) {
        uint32_t hash = 0;
        std::memcpy(&hash, data + at, 4);
        at += 4;
        if (hash < 0x80) hash = kHashes[hash % (sizeof kHashes / sizeof kHashes[0])];
        const size_t end = at;
        size_t n = 0;
        while (end + n < size && data[end + n] != 0) ++n;
        const std::string text(reinterpret_cast<const char*>(data + at), n);
        at += n + 1;
        cls->SetProperty(hash, text.c_str());
    }
    cls->Finish();
    EntityDesc desc;
    delete static_cast<EntitySoldier*>(cls->CreateObject(desc));
    return 0;
}
