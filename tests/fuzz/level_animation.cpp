// Fuzz target: arbitrary bytes as the children of a level root; every "anim",
// "anmg" and "anmh" chunk is read into the level-animation tables, every slot,
// hierarchy root and child gets an object, every group plays and 30 frames
// run (the last ten with the groups' times set back and a stop time). The
// pools keep to their sizes and the level's discard empties them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Source/collision/CollisionObject.h"
#include "Source/world/LevelAnimationReaders.h"
#include "Source/world/LevelAnimations.h"
#include "Source/world/PAAnimation.h"
#include "Source/world/PAAnimationGroup.h"
#include "Source/world/PAHierarchy.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

namespace {

class Moved : public CollisionObject {
public:
    Moved() : CollisionObject(0, nullptr, nullptr, nullptr) {}
    const Vector3& GetPosition() const override { return *reinterpret_cast<const Vector3*>(&matrix_.m[3][0]); }
    const Matrix4& GetMatrix() const override { return matrix_; }
    void SetMatrix(const Matrix4& m) override { matrix_ = m; }

private:
    Matrix4 matrix_ = Matrix4::Identity();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    if (!root.Open(stream, "fuzz")) return 0;
    FileChunk child;
    int budget = 64;
    while (--budget > 0 && root.NextChild(child)) {
        if (child.Tag() == ChunkTag("anim")) ReadAnimationChunk(child);
        else if (child.Tag() == ChunkTag("anmg")) ReadAnimationGroupChunk(child);
        else if (child.Tag() == ChunkTag("anmh")) ReadAnimationHierarchyChunk(child);
    }
    if (PAAnimation::GetKeyCount() > PAAnimation::kMaxKeys || PAAnimationGroup::GetCount() > PAAnimationGroup::kMaxGroups ||
        PAHierarchy::GetCount() > PAHierarchy::kMaxHierarchies)
        __builtin_trap();

    std::vector<std::unique_ptr<Moved>> objects;
    auto bind = [&objects](uint32_t id) {
        if (objects.size() >= 600) return;
        objects.push_back(std::make_unique<Moved>());
        BindAnimatedObject(id, objects.back().get(), Matrix4::Identity());
    };
    for (int i = 0; i < PAHierarchy::GetCount(); ++i) {
        const PAHierarchy* h = PAHierarchy::Get(i);
        for (int k = 0; k < h->GetChildCount(); ++k) bind(h->GetChild(k)->name);
        bind(h->GetRootName());
    }
    for (int i = 0; i < PAAnimationGroup::GetCount(); ++i) {
        PAAnimationGroup* g = PAAnimationGroup::Get(i);
        for (int k = 0; k < g->GetSlotCount(); ++k) bind(g->GetSlot(k)->object);
        g->Play();
    }
    for (int frame = 0; frame < 30; ++frame) {
        if (frame == 20)
            for (int i = 0; i < PAAnimationGroup::GetCount(); ++i) {
                PAAnimationGroup* g = PAAnimationGroup::Get(i);
                g->Pause();
                g->SetTime(0.25f);
                g->SetStopTime(0.5f);
                g->Play();
            }
        PAAnimationGroup::RunAll(1.0f / 30.0f);
    }
    for (auto& o : objects) UnbindAnimatedObject(o.get());
    ClearLevelAnimations();
    if (PAAnimation::GetKeyCount() != 0 || PAAnimationGroup::GetCount() != 0 || PAHierarchy::GetCount() != 0)
        __builtin_trap();
    return 0;
}
