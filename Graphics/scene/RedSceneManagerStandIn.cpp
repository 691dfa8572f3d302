// Stand-in for the scene manager until scene objects are built: it keeps the objects AddToScene files (at most 4,096, in filing order) and draws each in the near-scene pass at level 0 and alpha 1, unculled (objects that draw no reflection are left out of reflection passes); the far pass draws nothing.
#include "Graphics/scene/RedSceneManager.h"

#include "Graphics/scene/RedSceneObject.h"
#include "Graphics/scene/SceneObjectListLocal.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

constexpr uint32_t kFarScenePass = 0x40000;
constexpr uint32_t kReflectionPass = 0x200000;
constexpr uint32_t kMaxObjects = 4096;

// A fixed array: the list outlives the level heaps its objects come from.
RedSceneObject* s_objects[kMaxObjects];
uint32_t s_count = 0;
bool s_reportedFull = false;

void RemoveAt(uint32_t i) {
    for (; i + 1 < s_count; ++i) s_objects[i] = s_objects[i + 1];
    --s_count;
}

// Objects inside a discarded level heap are never destroyed: they leave the list.
void DropObjectsIn(const void* begin, const void* end) {
    const auto* b = static_cast<const char*>(begin);
    const auto* e = static_cast<const char*>(end);
    for (uint32_t i = s_count; i-- > 0;) {
        const auto* at = reinterpret_cast<const char*>(s_objects[i]);
        if (at >= b && at < e) RemoveAt(i);
    }
}

}  // namespace

void FileSceneObject(RedSceneObject* object) {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropObjectsIn);
    (void)s_hooked;
    if (s_count >= kMaxObjects) {
        if (!s_reportedFull) SK_LOG(LOG_WARNING, "scene: %u objects filed, further objects are not drawn", kMaxObjects);
        s_reportedFull = true;
        return;
    }
    s_objects[s_count++] = object;
}

void UnfileSceneObject(RedSceneObject* object) {
    for (uint32_t i = s_count; i-- > 0;)
        if (s_objects[i] == object) RemoveAt(i);
}

void RedSceneManager::SetCamera(RedCamera*) {}

void RedSceneManager::DrawScene(uint32_t passFlags, RedCamera*) {
    if ((passFlags & kFarScenePass) != 0) return;
    for (uint32_t i = 0; i < s_count; ++i) {
        RedSceneObject* o = s_objects[i];
        if ((passFlags & kReflectionPass) != 0 && !o->DrawsInReflection()) continue;
        o->Render(0, 1.0f, passFlags);
    }
}
