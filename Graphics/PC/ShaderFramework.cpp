/*
 * Keeps one prototype per shader class, found by type hash or by registration index, and makes
 * instances by handing a filled ShaderCreateArgs to the prototype's Create. Registration has to
 * come first, since lookups, resets and releases see just what has been registered. Definitions
 * hang off the prototypes, so resetting or releasing them leaves the registry itself unchanged.
 */
#include "Graphics/PC/ShaderFramework.h"

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedShaderDef.h"
#include "base/IdTable.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

struct Registry {
    // Both hold the same prototypes: the table answers hash lookups, the array keeps registration
    // order for the walks. Entries 0 to count - 1 are non-null.
    IdTable<pcRedShader*, kShaderRegistryEntries> table;
    pcRedShader* order[kShaderRegistryEntries] = {};
    uint32_t count = 0;
};

Registry& GetRegistry() {
    // Built on first use, so registration works however early it is called.
    static Registry s_registry;
    return s_registry;
}

// Instances made for a level wait in their class's pending list; the level's
// heaps go without destroying them.
void DropPendingShadersIn(const void* begin, const void* end) {
    const Registry& r = GetRegistry();
    for (uint32_t i = 0; i < r.count; ++i)
        if (pcRedShaderDef* def = r.order[i]->GetDefinition()) def->DropPendingWithin(begin, end);
}

}  // namespace

uint32_t RegisterShaderPrototype(uint32_t typeHash, pcRedShader* prototype) {
    // A function-local static, so the hook is added on the first call alone, even if that call's
    // prototype is then refused.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropPendingShadersIn);
    (void)s_hooked;
    Registry& r = GetRegistry();
    if (typeHash == 0 || prototype == nullptr || r.table.Find(typeHash) != nullptr) return r.count;
    // The count is tested before Insert, so a full array cannot leave a prototype in the table
    // without a place in the order.
    if (r.count >= kShaderRegistryEntries || !r.table.Insert(typeHash, prototype)) return r.count;
    r.order[r.count++] = prototype;
    return r.count;
}

pcRedShader* FindShaderPrototype(uint32_t typeHash) { return GetRegistry().table.Find(typeHash); }

uint32_t CountShaderPrototypes() { return GetRegistry().count; }

pcRedShader* GetShaderPrototype(uint32_t index) {
    const Registry& r = GetRegistry();
    return index < r.count ? r.order[index] : nullptr;
}

pcRedShader* CreateShaderInstance(uint32_t typeHash, uint32_t vertexFormat, const uint32_t* textures,
                                  uint32_t textureCount, uint32_t materialFlags, const uint32_t* diffuse,
                                  const uint32_t* specular, float specularPower) {
    pcRedShader* prototype = FindShaderPrototype(typeHash);
    if (prototype == nullptr) return nullptr;
    ShaderCreateArgs args;
    args.vertexFormat = vertexFormat;
    // Pointer and count are cleared together: null textures with a count of 3 become null and 0.
    args.textures = textureCount != 0 ? textures : nullptr;
    args.textureCount = textures != nullptr ? textureCount : 0;
    args.materialFlags = materialFlags;
    if (diffuse != nullptr) args.diffuse = *diffuse;
    if (specular != nullptr) args.specular = *specular;
    args.specularPower = specularPower;
    return prototype->Create(args);
}

pcRedShader* CreateShaderInstance(const char* typeName, uint32_t vertexFormat) {
    return CreateShaderInstance(HashName(typeName), vertexFormat, nullptr, 0, 0, nullptr, nullptr, 32.0f);
}

void ReleaseShaderInstance(pcRedShader* shader) {
    if (shader != nullptr) shader->Release();
}

void ResetShaderClasses() {
    // Restarted before the loop, so ids taken while definitions are built count from the
    // beginning.
    RestartShaderTechniqueIds();
    const uint32_t level = GetGpuFeatures().pixelShaderLevel;
    const Registry& r = GetRegistry();
    for (uint32_t i = 0; i < r.count; ++i) {
        pcRedShader* prototype = r.order[i];
        prototype->ResetStatics();
        const pcRedShaderDef* def = prototype->GetDefinition();
        // Read after ResetStatics, so the test sees what that call left. Above level 0 a named
        // definition is kept; at level 0 it is built anew regardless.
        if (level == 0 || def == nullptr || def->NameHash() == 0) prototype->BuildDefaultDefinition();
    }
}

void ReleaseShaderDefinitions() {
    const Registry& r = GetRegistry();
    for (uint32_t i = 0; i < r.count; ++i)
        if (pcRedShaderDef* def = r.order[i]->GetDefinition()) def->Release();
    RestartShaderTechniqueIds();
}
