/*
 * Keeps a few bitmap sprites in one screen group and hands them out in order through nextSprite_.
 * MakeSprites registers the group hidden; ShowFrame fills the next sprite, and BeginSprites shows
 * the group if any was filled, blanks the rest and rewinds, so it must follow the frame's
 * ShowFrame calls.
 */
#include "Graphics/interface/RedMoviePlayerRenderer.h"

#include "Graphics/PC/RedTexture.h"
#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/scene/RenderViews.h"

namespace {
constexpr uint32_t kFirstSpriteZ = 253;
constexpr uint32_t kGroupZ = 255;
}  // namespace

RedMoviePlayerRenderer::~RedMoviePlayerRenderer() { DeleteSprites(); }

bool RedMoviePlayerRenderer::MakeSprites(uint32_t count) {
    // Runs before the check, so a refused count also leaves no sprites.
    DeleteSprites();
    if (count == 0 || count > kMaxSprites) return false;
    for (uint32_t i = 0; i < count; ++i) {
        sprites_[i] = new RedBitmapElement;
        sprites_[i]->SetZOrder(kFirstSpriteZ + (i < 2 ? i : 1));
        sprites_[i]->SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f, false);
        sprites_[i]->SetVisible(false);
        group_.AddChild(sprites_[i]);
    }
    spriteCount_ = count;
    nextSprite_ = 0;
    group_.SetZOrder(kGroupZ);
    group_.SetVisible(false);
    AddScreenElement(&group_, 0.0f, 0.0f, false);
    return true;
}

void RedMoviePlayerRenderer::DeleteSprites() {
    if (spriteCount_ == 0) return;
    // The group leaves the screen before its sprites are deleted.
    RemoveScreenElement(&group_);
    for (uint32_t i = 0; i < spriteCount_; ++i) {
        group_.RemoveChild(sprites_[i]);
        delete sprites_[i];
        sprites_[i] = nullptr;
    }
    spriteCount_ = 0;
    nextSprite_ = 0;
}

bool RedMoviePlayerRenderer::ShowFrame(const RedTexture* frame, float x, float y, float w, float h, uint32_t alpha) {
    if (frame == nullptr || nextSprite_ >= spriteCount_) return false;
    RedBitmapElement* s = sprites_[nextSprite_++];
    s->SetTexture(frame->name);
    s->SetTexCoords(0.0f, 0.0f, 1.0f, 1.0f, false);
    s->SetRect(x, y, x + w, y + h);
    // Alpha fills the top byte over white: 128 gives 0x80FFFFFF.
    s->SetColor((alpha > 255 ? 255u : alpha) << 24 | 0x00FFFFFFu);
    s->SetVisible(true);
    return true;
}

void RedMoviePlayerRenderer::BeginSprites() {
    group_.SetVisible(nextSprite_ > 0);
    for (uint32_t i = nextSprite_; i < spriteCount_; ++i) {
        sprites_[i]->SetVisible(false);
        // An idle sprite then no longer names a texture that may be released.
        sprites_[i]->SetTexture(0);
        sprites_[i]->SetRect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    nextSprite_ = 0;
}

void RedMoviePlayerRenderer::HideSprites() {
    for (uint32_t i = 0; i < spriteCount_; ++i) sprites_[i]->SetVisible(false);
    group_.SetVisible(false);
    nextSprite_ = 0;
}
