/*
 * Keeps one key-sorted list per render layer and a fixed array of the renderables that want a
 * reflection pass, all in one shared state object. Activate inserts a renderable's own link node
 * into its layer's list and may enter it in the array; Deactivate undoes both. The draw functions
 * walk a list from front to back and call Render. Nothing here owns or deletes a renderable.
 */
#include "Graphics/scene/Renderable.h"

#include "Graphics/PC/RenderDevice.h"
#include "base/Log.h"

namespace {

struct LayerState {
    RenderLayerList lists[kRenderLayers];
    Renderable* reflections[kMaxReflectionRenderables] = {};
    uint32_t reflectionCount = 0;
    uint32_t nextSerial = 1;
};

// Built on the first call. The Renderable constructor calls it for a serial, so even a renderable
// with static storage finds the state ready, and the state is destroyed after it.
LayerState& S() {
    static LayerState s_layers;
    return s_layers;
}

RenderLayerList* ListOf(uint32_t layer) { return layer < kRenderLayers ? &S().lists[layer] : nullptr; }

bool ShaderPath() { return GetShaderSupport() != 0; }

}  // namespace

Renderable::Renderable(uint32_t layer) : layer_(layer), serial_(S().nextSerial++) {}

// The derived part is already gone here, so an override of Deactivate does not run; only the base
// unlinking does.
Renderable::~Renderable() {
    // Owners should deactivate first; a linked renderable must not stay in a list.
    if (link_.IsListed() || inReflectionList_) Renderable::Deactivate();
}

// The first loop skips smaller keys, the second skips equal keys with lower serials. With key 0
// and serial 4 going into a list of key 0 serials 2 and 5, it passes 2 and lands before 5. Key
// 0xFFFFFFFF counts as -1 and lands before both. The node must be unlinked on entry.
void Renderable::LinkInto(RenderLayerList& list, uint32_t key) {
    key_ = key;
    RenderLayerList::Node* at = list.First();
    // Keys compare signed: a negative key draws before the default 0.
    while (at != list.Head() && static_cast<int32_t>(at->object->key_) < static_cast<int32_t>(key)) at = at->next;
    while (at != list.Head() && at->object->key_ == key && at->object->serial_ < serial_) at = at->next;
    list.InsertBefore(at, &link_, this);
}

RenderLayerList* Renderable::Activate(uint32_t key) {
    RenderLayerList* own = ListOf(layer_);
    if (link_.list != nullptr && link_.list != own) return link_.list;
    if (own == nullptr) {
        DebugPrint("Renderable: layer %u is not one of the %u render layers\n", layer_, kRenderLayers);
        return nullptr;
    }
    // Already linked: only the position can change. Returning before the reflection step keeps a
    // renderable from entering that array twice.
    if (link_.list == own) {
        if (key_ == key) return own;
        own->Remove(&link_);
        LinkInto(*own, key);
        return own;
    }
    LinkInto(*own, key);
    // Asked only when newly linked, so a later change of shader support has no effect until the
    // renderable is deactivated and activated again. With the array full it still draws in its
    // layer.
    if (NeedsReflectionPass() && ShaderPath()) {
        LayerState& s = S();
        if (s.reflectionCount < kMaxReflectionRenderables) {
            s.reflections[s.reflectionCount++] = this;
            inReflectionList_ = true;
        } else {
            DebugPrint("Renderable: the reflection list holds %u renderables; no reflection pass for one more\n",
                       kMaxReflectionRenderables);
        }
    }
    return own;
}

void Renderable::Deactivate() {
    if (link_.list != nullptr) link_.list->Remove(&link_);
    if (inReflectionList_) {
        LayerState& s = S();
        for (uint32_t i = 0; i < s.reflectionCount; ++i)
            if (s.reflections[i] == this) {
                // The last entry fills the gap, so the array stays dense but not in order:
                // removing index 1 of 4 moves entry 3 to 1 and nulls slot 3.
                s.reflections[i] = s.reflections[--s.reflectionCount];
                s.reflections[s.reflectionCount] = nullptr;
                break;
            }
        inReflectionList_ = false;
    }
}

bool Renderable::IsActive() const {
    // ListOf gives null for such a layer, which would equal the null list of an unlinked
    // renderable and report it active.
    if (layer_ >= kRenderLayers) return link_.IsListed();
    return link_.list == ListOf(layer_);
}

void DrawLayer(uint32_t layer) {
    RenderLayerList* list = ListOf(layer);
    if (list == nullptr) return;
    // The next link is taken first: a renderable may deactivate itself while it draws.
    for (RenderLayerList::Node* at = list->First(); at != list->Head();) {
        RenderLayerList::Node* next = at->next;
        at->object->Render(0);
        at = next;
    }
}

// Walks the layer's list, not the reflection array, and asks DrawsInReflection anew on every pass.
void DrawLayerReflected(uint32_t layer, uint32_t flags) {
    RenderLayerList* list = ListOf(layer);
    if (list == nullptr) return;
    for (RenderLayerList::Node* at = list->First(); at != list->Head();) {
        RenderLayerList::Node* next = at->next;
        if (at->object->DrawsInReflection()) at->object->Render(flags | 0x200000u);
        at = next;
    }
}

uint32_t GetRenderLayerCount(uint32_t layer) {
    const RenderLayerList* list = ListOf(layer);
    return list != nullptr ? list->Count() : 0;
}

Renderable* GetRenderLayerEntry(uint32_t layer, uint32_t index) {
    RenderLayerList* list = ListOf(layer);
    if (list == nullptr) return nullptr;
    RenderLayerList::Iterator it(*list);
    for (uint32_t i = 0; it.Get() != nullptr && i < index; ++i) it.Next();
    return it.Get();
}

// Bypasses the virtual Deactivate, so the array flags are cleared by hand. Serials stay, so
// renderables activated again keep their order among equal keys.
void EmptyRenderLayers() {
    LayerState& s = S();
    for (RenderLayerList& list : s.lists)
        while (!list.IsEmpty()) list.Remove(list.First());
    for (uint32_t i = 0; i < s.reflectionCount; ++i) {
        s.reflections[i]->inReflectionList_ = false;
        s.reflections[i] = nullptr;
    }
    s.reflectionCount = 0;
}

uint32_t GetReflectionRenderableCount() { return S().reflectionCount; }

Renderable* GetReflectionRenderable(uint32_t index) {
    return index < S().reflectionCount ? S().reflections[index] : nullptr;
}
