// The script beam queue ("DrawBeamBetween"): at most 64 beams a frame, drawn
// by the particle renderer when render layer 6 comes and then forgotten. A
// beam queued while 64 wait is dropped.
//
//   DrawAllBeamBetween::Get()->Queue(beam);   // the queue exists after "ScriptCB_PostLoadHack"
//
// The queue lives for the process (platform memory); a mission activates it
// and a level discard takes it out of its layer with its beams. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Renderable.h"
#include "platform/d3d9/D3DXMath.h"

struct ScriptBeam {
    Vector3 from;
    Vector3 to;
    uint32_t texture = 0;   // name hash
    float width = 0.0f;
    uint32_t colour = 0;    // ARGB
    float extraA = 0.0f;    // the batch's blend mode (0 blended, 1 additive; others blended)
    float extraB = 1.0f;    // the width at the far end, as a share of the width
};

class DrawAllBeamBetween : public Renderable {
public:
    static constexpr int kCapacity = 64;

    // The queue, made on first use; Activate(-1) joins it to layer 6.
    static DrawAllBeamBetween* Get();
    // Whether the queue exists and is active.
    static bool IsLive();
    // False (dropped) when 64 wait or a value is not finite.
    bool Queue(const ScriptBeam& beam);
    int GetQueuedCount() const { return count_; }
    void Clear() { count_ = 0; }
    void Render(uint32_t passFlags) override;

private:
    DrawAllBeamBetween() : Renderable(6) {}

    ScriptBeam beams_[kCapacity];
    int count_ = 0;
};
