// pcDynamicSprite: the render-side cell grid that the grass and leaf patch
// renderers switch on. One global instance, drawn first in render layer 2
// (it resets its cell cursor), with a companion drawn last in that layer
// that marks the viewports cleared. It draws nothing itself.
//
//   pcDynamicSprite::EnsureActive();            // when a grass or leaf renderer is made
//   pcDynamicSprite::Instance().GetCellCount(); // 128 x 128 cells of render target 0
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Renderable.h"

class pcDynamicSprite : public Renderable {
public:
    static constexpr uint32_t kLayer = 2;
    static constexpr int32_t kSpriteKey = -9999;
    static constexpr int32_t kCallbackKey = 9999;

    class ClearViewportsCallback : public Renderable {
    public:
        explicit ClearViewportsCallback(pcDynamicSprite* sprite) : Renderable(kLayer), sprite_(sprite) {}
        void Render(uint32_t passFlags) override;

    private:
        pcDynamicSprite* sprite_;
    };

    pcDynamicSprite();
    ~pcDynamicSprite() override;

    static pcDynamicSprite& Instance();
    static void EnsureActive();

    // Reads render-target texture 0 and links the sprite and its callback.
    RenderLayerList* Activate(uint32_t key) override;
    void Deactivate() override;
    void Render(uint32_t passFlags) override;

    int32_t GetCellCount() const { return cells_; }
    int32_t GetRowCount() const { return rows_; }
    float GetCellHeight() const { return cellHeight_; }
    float GetCellWidth() const { return cellWidth_; }
    int32_t GetCursor() const { return cursor_; }
    int32_t GetViewportsCleared() const { return viewportsCleared_; }

private:
    friend class ClearViewportsCallback;

    int32_t cells_ = 0;
    int32_t rows_ = 0;
    float cellHeight_ = 0.0f;
    float cellWidth_ = 0.0f;
    int32_t cursor_ = 0;
    int32_t viewportsCleared_ = 0;
    ClearViewportsCallback callback_{this};
};
