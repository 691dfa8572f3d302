// RedMoviePlayerRenderer: the frame display of a movie player, a few bitmap
// sprites in one screen group on the global interface root. Each rendered
// frame the player shows up to one frame a sprite, then BeginSprites hides
// the sprites it did not use.
//
//   r.MakeSprites(2);                          // z 253, 254 in a group at 255, AddScreenElement
//   r.ShowFrame(texture, 0, 0, 640, 480, 255);
//   r.BeginSprites();                          // after drawing
//   r.DeleteSprites();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedScreenGroupElement.h"

class RedBitmapElement;
struct RedTexture;

class RedMoviePlayerRenderer {
public:
    static constexpr uint32_t kMaxSprites = 4;

    RedMoviePlayerRenderer() = default;
    ~RedMoviePlayerRenderer();
    RedMoviePlayerRenderer(const RedMoviePlayerRenderer&) = delete;
    RedMoviePlayerRenderer& operator=(const RedMoviePlayerRenderer&) = delete;

    bool MakeSprites(uint32_t count);
    void DeleteSprites();
    // False when every sprite of this frame is in use.
    bool ShowFrame(const RedTexture* frame, float x, float y, float w, float h, uint32_t alpha);
    void BeginSprites();
    void HideSprites();
    uint32_t SpritesUsed() const { return nextSprite_; }
    uint32_t SpriteCount() const { return spriteCount_; }
    RedBitmapElement* Sprite(uint32_t i) const { return i < spriteCount_ ? sprites_[i] : nullptr; }
    RedScreenGroupElement& Group() { return group_; }

private:
    RedBitmapElement* sprites_[kMaxSprites] = {};
    uint32_t spriteCount_ = 0;
    uint32_t nextSprite_ = 0;
    RedScreenGroupElement group_;
};
