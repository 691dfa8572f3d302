// Renderable: the base of everything drawn outside the scene manager (sky,
// effects, decals, water, the first-person model, full-screen effects, debug
// shapes). Each belongs to one of ten render layers fixed at construction;
// Activate links it into that layer's list, kept sorted by key (equal keys
// by construction order), and the frame draws the layers in a fixed order.
//
//   class Sky : public Renderable {
//   public:
//       Sky() : Renderable(0) {}
//       void Render(uint32_t passFlags) override;   // queues primitives
//   };
//   sky.Activate(0); ... sky.Deactivate();
//   DrawLayer(0);                                   // Render(0) on each, in order
//
// A renderable that needs the reflection pre-pass also enters the reflection
// list (at most 50) while the shader path is in use. Destroying an active
// renderable unlinks it. Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"

class Renderable;

constexpr uint32_t kRenderLayers = 10;
constexpr uint32_t kMaxReflectionRenderables = 50;

// One layer's list, sorted by key then construction serial.
using RenderLayerList = KtlList<Renderable>;

class Renderable {
public:
    explicit Renderable(uint32_t layer = 3);
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;
    virtual ~Renderable();

    // Links into the own layer with the key (a new key moves it); the list it
    // is in afterwards (another list than its layer's: nothing changes).
    virtual RenderLayerList* Activate(uint32_t key);
    virtual void Deactivate();
    // Linked into its own layer; for a layer above 9, linked anywhere.
    virtual bool IsActive() const;
    virtual void Render(uint32_t passFlags) = 0;
    virtual bool DrawsInReflection() const { return true; }
    virtual bool NeedsReflectionPass() const { return false; }

    uint32_t GetLayer() const { return layer_; }
    uint32_t GetKey() const { return key_; }
    uint32_t GetSerial() const { return serial_; }

private:
    // Before the first member with a greater key, or an equal key made later.
    void LinkInto(RenderLayerList& list, uint32_t key);

    uint32_t layer_;
    uint32_t serial_;
    uint32_t key_ = 0;
    bool inReflectionList_ = false;
    RenderLayerList::Node link_;

    friend void EmptyRenderLayers();
};

// Render(0) on every renderable of the layer, first to last.
void DrawLayer(uint32_t layer);
// Render(flags | 0x200000) on those of the layer that draw in reflections.
void DrawLayerReflected(uint32_t layer, uint32_t flags);
uint32_t GetRenderLayerCount(uint32_t layer);
// The renderable at a position of the layer's order (null past the end).
Renderable* GetRenderLayerEntry(uint32_t layer, uint32_t index);
// Unlinks every member of every layer and empties the reflection list, calling none.
void EmptyRenderLayers();

uint32_t GetReflectionRenderableCount();
Renderable* GetReflectionRenderable(uint32_t index);
