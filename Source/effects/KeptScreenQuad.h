// KeptScreenQuad: a screen effect's full-screen quad kept from frame to frame
// in a static vertex buffer of its own. A quad drawn with the same corners
// twice running is kept; while it stays the same it is submitted as it is,
// and corners that change (a resized view, another scale, views taking turns)
// are drawn as a one-off quad until two submits running repeat them. The
// quad goes with the level's vertex buffers.
//
//   KeptScreenQuad quad_;                                                   // an effect's member
//   if (!quad_.Submit(shader, kPixelQuadLayout, view, uv, colour)) return;   // no vertex memory
//   quad_.Drop();                                                           // in OnLevelUnloaded
//
// Layouts: kClipQuadLayout, kPixelQuadLayout, kTargetQuadLayout, written as
// SubmitClipQuad, SubmitPixelQuad and SubmitTargetQuad write them (a target
// quad is drawn white, as SubmitTargetQuad draws it). Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/ScreenEffectChain.h"

class KeptScreenQuad {
public:
    KeptScreenQuad() = default;
    ~KeptScreenQuad();
    KeptScreenQuad(const KeptScreenQuad&) = delete;
    KeptScreenQuad& operator=(const KeptScreenQuad&) = delete;

    // Draws the quad at once; false when the shader is null, the layout is
    // none of the three or no vertex memory could be had.
    bool Submit(pcRedShader* shader, uint32_t layout, const QuadRect& position, const QuadRect& uv,
                uint32_t colour = 0xFFFFFFFFu);
    // Lets the kept quad and its buffer go and forgets the last corners.
    void Drop();
    bool IsKept() const { return quad_ != nullptr; }

private:
    struct Corners {
        uint32_t layout = 0;
        QuadRect position{};
        QuadRect uv{};
    };
    static bool Same(const Corners& a, const Corners& b);
    pcRedPrimitive* Keep(const Corners& corners) const;
    void Release();

    pcRedPrimitive* quad_ = nullptr;
    uint32_t generation_ = 0;   // of the vertex buffers the quad was made in
    Corners kept_;
    Corners last_;             // of the last one-off quad
    bool lastOneOff_ = false;   // the last Submit drew last_ as a one-off quad
};
