// The script beam queue ("DrawBeamBetween"): at most 64 beams a frame, drawn
// by the particle renderer when render layer 6 comes (a batch per beam, then
// the renderer's flush) and then forgotten.
//
//   DrawAllBeamBetween::Get()->Activate(0xFFFFFFFFu);   // "ScriptCB_PostLoadHack"
//   DrawAllBeamBetween::Get()->Queue(beam);
#pragma once

#include <cstdint>

#include "Source/shell/ScriptDrawQueue.h"
#include "platform/d3d9/D3DXMath.h"

struct ScriptBeam {
    Vector3 from;
    Vector3 to;
    uint32_t texture = 0;   // name hash
    float width = 0.0f;
    uint32_t colour = 0;    // ARGB
    float extraA = 0.0f;    // the batch's blend mode (1 additive; anything else blended)
    float extraB = 1.0f;    // the width at the far end, as a share of the width

    bool IsFinite() const;
};

class DrawAllBeamBetween : public ScriptDrawQueue<DrawAllBeamBetween, ScriptBeam, 64> {
public:
    void Render(uint32_t passFlags) override;
};
