// The script sprite queue ("DrawParticleAt"): at most 128 sprites a frame,
// drawn by the particle renderer when render layer 6 comes (a batch per
// sprite, then the renderer's flush) and then forgotten.
//
//   DrawAllParticleAt::Get()->Activate(0);   // "ScriptCB_PostLoadHack"
//   DrawAllParticleAt::Get()->Queue(sprite);
#pragma once

#include <cstdint>

#include "Source/shell/ScriptDrawQueue.h"
#include "platform/d3d9/D3DXMath.h"

struct ScriptSprite {
    Vector3 position;
    uint32_t texture = 0;   // name hash
    float size = 0.0f;
    uint32_t colour = 0;    // ARGB
    float extra = 0.0f;     // the billboard's rotation in 1/512 turns

    bool IsFinite() const;
};

class DrawAllParticleAt : public ScriptDrawQueue<DrawAllParticleAt, ScriptSprite, 128> {
public:
    void Render(uint32_t passFlags) override;
};
