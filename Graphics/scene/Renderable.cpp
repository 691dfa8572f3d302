#include "Graphics/scene/Renderable.h"

#include "Graphics/PC/pcRedRenderer.h"
#include "base/Log.h"

namespace {

constexpr uint32_t kSentinelKey = 0x7FFFFFFFu;

struct LayerState {
    RenderLayerList lists[kRenderLayers];
    Renderable* reflections[kMaxReflectionRenderables] = {};
    uint32_t reflectionCount = 0;
    uint32_t nextSerial = 1;

    LayerState() {
        for (RenderLayerList& l : lists) l.sentinel.next = l.sentinel.prev = &l.sentinel;
    }
};

LayerState& S() {
    static LayerState s_layers;
    return s_layers;
}

RenderLayerList* ListOf(uint32_t layer) { return layer < kRenderLayers ? &S().lists[layer] : nullptr; }

bool ShaderPath() { return GetShaderSupport() != 0; }

// Out of its list, the list's count with it.
void Unlink(RenderLayerLink& link) {
    --link.owner->count;
    link.prev->next = link.next;
    link.next->prev = link.prev;
    link.next = link.prev = nullptr;
    link.owner = nullptr;
}

// Before the first link with a greater key, or an equal key made later.
void Insert(RenderLayerList& list, RenderLayerLink& link, uint32_t key, uint32_t serial) {
    list.sentinel.key = kSentinelKey;
    link.key = key;
    RenderLayerLink* at = list.sentinel.next;
    while (at != &list.sentinel && at->key < key) at = at->next;
    while (at != &list.sentinel && at->key == key && at->renderable->GetSerial() < serial) at = at->next;
    link.next = at;
    link.prev = at->prev;
    at->prev->next = &link;
    at->prev = &link;
    link.owner = &list;
    ++list.count;
}

}  // namespace

Renderable::Renderable(uint32_t layer) : layer_(layer), serial_(S().nextSerial++) { link_.renderable = this; }

Renderable::~Renderable() {
    // Owners should deactivate first; a linked renderable must not stay in a list.
    if (link_.owner != nullptr || inReflectionList_) Renderable::Deactivate();
}

RenderLayerList* Renderable::Activate(uint32_t key) {
    RenderLayerList* own = ListOf(layer_);
    if (link_.owner != nullptr && link_.owner != own) return link_.owner;
    if (own == nullptr) {
        DebugPrint("Renderable: layer %u is not one of the %u render layers\n", layer_, kRenderLayers);
        return nullptr;
    }
    if (link_.owner == own) {
        if (link_.key == key) return own;
        Unlink(link_);
        Insert(*own, link_, key, serial_);
        return own;
    }
    Insert(*own, link_, key, serial_);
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
    if (link_.owner != nullptr) Unlink(link_);
    if (inReflectionList_) {
        LayerState& s = S();
        for (uint32_t i = 0; i < s.reflectionCount; ++i)
            if (s.reflections[i] == this) {
                s.reflections[i] = s.reflections[--s.reflectionCount];
                s.reflections[s.reflectionCount] = nullptr;
                break;
            }
        inReflectionList_ = false;
    }
}

bool Renderable::IsActive() const {
    if (layer_ >= kRenderLayers) return link_.owner != nullptr;
    return link_.owner == ListOf(layer_);
}

void DrawLayer(uint32_t layer) {
    RenderLayerList* list = ListOf(layer);
    if (list == nullptr) return;
    // The next link is taken first: a renderable may deactivate itself while it draws.
    for (RenderLayerLink* at = list->sentinel.next; at != &list->sentinel;) {
        RenderLayerLink* next = at->next;
        at->renderable->Render(0);
        at = next;
    }
}

void DrawLayerReflected(uint32_t layer, uint32_t flags) {
    RenderLayerList* list = ListOf(layer);
    if (list == nullptr) return;
    for (RenderLayerLink* at = list->sentinel.next; at != &list->sentinel;) {
        RenderLayerLink* next = at->next;
        if (at->renderable->DrawsInReflection()) at->renderable->Render(flags | 0x200000u);
        at = next;
    }
}

uint32_t GetRenderLayerCount(uint32_t layer) {
    const RenderLayerList* list = ListOf(layer);
    return list != nullptr ? list->count : 0;
}

Renderable* GetRenderLayerEntry(uint32_t layer, uint32_t index) {
    RenderLayerList* list = ListOf(layer);
    if (list == nullptr) return nullptr;
    RenderLayerLink* at = list->sentinel.next;
    for (uint32_t i = 0; at != &list->sentinel && i < index; ++i) at = at->next;
    return at != &list->sentinel ? at->renderable : nullptr;
}

void EmptyRenderLayers() {
    LayerState& s = S();
    for (RenderLayerList& list : s.lists) {
        for (RenderLayerLink* at = list.sentinel.next; at != &list.sentinel;) {
            RenderLayerLink* next = at->next;
            at->next = at->prev = nullptr;
            at->owner = nullptr;
            at = next;
        }
        list.sentinel.next = list.sentinel.prev = &list.sentinel;
        list.count = 0;
    }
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
