// Fuzz target: the "ffx_" foley reader over arbitrary bytes (the input is the
// chunk), then a contact on every group it made: each group chosen twice by
// colliders of kind 0, "soldier" and "walker", its sets asked for each set
// kind and played, and the terrain, water, solid and refused contact kinds.
// The sets and groups are deleted after each input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Source/gamesound/FoleyFX.h"
#include "Source/gamesound/FoleyFXCollidee.h"
#include "Source/gamesound/FoleyFXCollideeClass.h"
#include "Source/gamesound/FoleyFXCollider.h"
#include "Source/gamesound/FoleyFXColliderClass.h"
#include "Source/gamesound/FoleyFXGroup.h"
#include "Source/gamesound/FoleyFXImpact.h"
#include "Source/gamesound/FoleyFXSoldier.h"
#include "Source/gamesound/FoleyFXWalker.h"
#include "Source/gamesound/GameSoundChunkReaders.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "platform/d3d9/D3DXMath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> copy(data, data + size);
    FileStream stream;
    stream.OpenMemory(copy.data(), static_cast<uint32_t>(copy.size()));
    FileChunk root;
    if (root.Open(stream, "fuzz")) LoadFoleyChunk(root);

    // Colliders of kind 0 and of two named kinds.
    FoleyFXColliderClass soldier, walker;
    soldier.SetProperty(FoleyFXColliderClass::kPropColliderKind, "soldier");
    walker.SetProperty(FoleyFXColliderClass::kPropColliderKind, "walker");
    const FoleyFXColliderClass* colliderClasses[] = {nullptr, &soldier, &walker};
    const Vector3 at(0.0f, 1.0f, 0.0f), still(0.0f, 0.0f, 0.0f);
    for (const FoleyFXGroup* g = FirstFoleyFXGroup(); g != nullptr; g = g->next) {
        FoleyFXCollideeClass surface;
        const FoleyFXCollidee collidee(&surface);
        for (const FoleyFXColliderClass* cls : colliderClasses) {
            FoleyFXCollider collider(cls);
            collider.SelectGroup(g);
            collider.SelectGroup(g);   // the same group again
            for (uint32_t type : {FoleyFXImpact::kTypeId, FoleyFXSoldier::kTypeId, FoleyFXWalker::kTypeId})
                if (FoleyFX* fx = collider.GetFoleyFX(type)) fx->PlayOnce(at, still);
            for (uint32_t contact : {0u, 1u, 64u, 128u, 256u, 512u, 0xFFFFFFFFu}) collider.SelectForContact(contact, &collidee, at);
        }
    }
    DeleteAllFoleyFXGroups();
    DeleteAllFoleyFX();
    return 0;
}
