/*
 * Works out how many whole 128-pixel cells fit render target 0 and resets per-frame state through
 * two renderables. Activate measures the target and links the callback and the sprite; the
 * sprite's Render clears the cursor and the flag, and the callback's Render sets the flag.
 */
#include "Graphics/interface/pcDynamicSprite.h"

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"

pcDynamicSprite::pcDynamicSprite() : Renderable(kLayer) {}

pcDynamicSprite::~pcDynamicSprite() { Deactivate(); }

pcDynamicSprite& pcDynamicSprite::Instance() {
    static pcDynamicSprite s_sprite;
    return s_sprite;
}

void pcDynamicSprite::EnsureActive() {
    pcDynamicSprite& sprite = Instance();
    // An active sprite keeps the grid it measured, so a new target size is read after a
    // Deactivate.
    if (!sprite.IsActive()) sprite.Activate(static_cast<uint32_t>(kSpriteKey));
}

RenderLayerList* pcDynamicSprite::Activate(uint32_t) {
    const RedTexture* target = GetRenderTargetTexture(0);
    const int32_t w = target != nullptr ? static_cast<int32_t>(target->width) : 0;
    const int32_t h = target != nullptr ? static_cast<int32_t>(target->height) : 0;
    // Partial cells are dropped: 1280 x 720 gives 5 rows of 10, so 50 cells, each 0.1 of the width
    // and about 0.178 of the height. Without a target all are 0.
    rows_ = h / 128;
    cells_ = rows_ * (w / 128);
    cellHeight_ = h > 0 ? 128.0f / static_cast<float>(h) : 0.0f;
    cellWidth_ = w > 0 ? 128.0f / static_cast<float>(w) : 0.0f;
    cursor_ = 0;
    viewportsCleared_ = 0;
    callback_.Activate(static_cast<uint32_t>(kCallbackKey));
    return Renderable::Activate(static_cast<uint32_t>(kSpriteKey));
}

void pcDynamicSprite::Deactivate() {
    callback_.Deactivate();
    Renderable::Deactivate();
    cells_ = rows_ = cursor_ = viewportsCleared_ = 0;
}

void pcDynamicSprite::Render(uint32_t) {
    cursor_ = 0;
    viewportsCleared_ = 0;
}

void pcDynamicSprite::ClearViewportsCallback::Render(uint32_t) { sprite_->viewportsCleared_ = 1; }
