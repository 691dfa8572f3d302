// The script sprite queue ("DrawParticleAt"): at most 128 sprites a frame,
// drawn by the particle renderer when render layer 6 comes and then
// forgotten. A sprite queued while 128 wait is dropped.
//
//   DrawAllParticleAt::Get()->Queue(sprite);   // the queue exists after "ScriptCB_PostLoadHack"
//
// The queue lives for the process (platform memory); a mission activates it
// and a level discard takes it out of its layer with its sprites. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Renderable.h"
#include "platform/d3d9/D3DXMath.h"

struct ScriptSprite {
    Vector3 position;
    uint32_t texture = 0;   // name hash
    float size = 0.0f;
    uint32_t colour = 0;    // ARGB
    float extra = 0.0f;     // the billboard's rotation in 1/512 turns
};

class DrawAllParticleAt : public Renderable {
public:
    static constexpr int kCapacity = 128;

    // The queue, made on first use; Activate(0) joins it to layer 6.
    static DrawAllParticleAt* Get();
    static bool IsLive();
    // False (dropped) when 128 wait or a value is not finite.
    bool Queue(const ScriptSprite& sprite);
    int GetQueuedCount() const { return count_; }
    void Clear() { count_ = 0; }
    void Render(uint32_t passFlags) override;

private:
    DrawAllParticleAt() : Renderable(6) {}

    ScriptSprite sprites_[kCapacity];
    int count_ = 0;
};
