// Fuzz target: arbitrary bytes as the children of a level root. "PROP"
// children (a property hash and its text) are cloth class properties, every
// "CLTH" chunk is read as a cloth shape; each shape read then gets a class of
// its name with those properties, and its cloth is stepped 30 frames on a
// moving owner (with and without a pose) and drawn on the null device.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "FuzzRenderDevice.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/objects/ClothData.h"
#include "Source/objects/EntityCloth.h"
#include "Source/objects/EntityClothClass.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/ObjectChunkReaders.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"

namespace {

// The NAME text of a "CLTH" chunk read again from its bytes (empty when none).
std::string ShapeName(const uint8_t* data, uint32_t size) {
    for (uint32_t at = 0; at + 8 <= size;) {
        uint32_t tag, length;
        std::memcpy(&tag, data + at, 4);
        std::memcpy(&length, data + at + 4, 4);
        if (length > size - at - 8) break;
        if (tag == ChunkTag("NAME")) return std::string(reinterpret_cast<const char*>(data + at + 8), strnlen(reinterpret_cast<const char*>(data + at + 8), length));
        at += 8 + ((length + 3) & ~3u);
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    EnsureFuzzRenderDevice();
    std::vector<uint8_t> bytes(data, data + size);
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    if (!root.Open(stream, "fuzz")) return 0;

    ResetClothForLoad();
    SetClothEnabled(true);
    ConfigureClothMemory(0x20000, 0x40000);
    std::vector<std::pair<uint32_t, std::string>> properties;
    std::vector<std::string> names;
    FileChunk child;
    int budget = 64;
    while (--budget > 0 && root.NextChild(child)) {
        if (child.Tag() == ChunkTag("CLTH")) {
            const uint32_t start = child.DataStart(), length = child.Size();
            if (ReadClothChunk(child)) names.push_back(ShapeName(bytes.data() + start, length));
        } else if (child.Tag() == ChunkTag("PROP") && child.Remaining() >= 4 && properties.size() < 32) {
            const uint32_t hash = child.ReadU32();
            char text[256];
            if (child.ReadString(text, sizeof text) != nullptr) properties.emplace_back(hash, text);
        }
    }

    EntityClothClass root_class(HashName("cloth"));
    std::vector<EntityClass*> classes;
    std::vector<Entity*> cloths;
    for (const std::string& name : names) {
        EntityClass* cls = root_class.CreateDerivedClass(HashName(name.c_str()));
        if (cls == nullptr) continue;
        classes.push_back(cls);
        for (const auto& [hash, text] : properties) cls->SetProperty(hash, text.c_str());
        const ClothData* shape = FindClothData(HashName(name.c_str()));
        if (shape == nullptr) __builtin_trap();   // a shape read is entered under its name
        for (uint32_t i = 0; i < 3 * shape->triangleCount; ++i)
            if (shape->triangles[i] >= shape->particleCount) __builtin_trap();
        EntityDesc desc;
        if (Entity* e = cls->CreateObject(desc)) cloths.push_back(e);
    }
    BoneMatrixTable pose;
    const Matrix4 bone = At(Vector3(0, 1.5f, 0));
    pose.SetBone(HashNameCrc("bone_a"), bone);
    for (int frame = 0; frame < 30; ++frame) {
        BeginFrame();
        const Matrix4 owner = At(Vector3(0.3f * static_cast<float>(frame), 0, frame % 7 == 0 ? 50.0f : 0.0f));
        for (Entity* e : cloths) {
            auto* cloth = static_cast<EntityCloth*>(e);
            cloth->Run(1.0f / 30.0f);
            cloth->UpdateAttached(owner, frame % 2 == 0 ? &pose : nullptr, 0xFFFFFFFFu,
                                  frame % 3 == 0 ? 0u : 0x80000000u, 1 + frame % 5);
            for (uint32_t i = 0; cloth->HasSimulation() && i < cloth->GetParticleCount(); ++i) {
                const Vector3& n = cloth->GetNormals()[i];
                if (n.x != n.x || n.y != n.y || n.z != n.z) __builtin_trap();   // normals stay numbers
            }
        }
        FlushDrawQueues();
        EndFrame();
    }
    for (Entity* e : cloths) delete e;
    ShutDownCloth();
    ClearClothDataTable();
    for (EntityClass* c : classes) delete c;
    return 0;
}
