// What the weather tests share: the effect managers made as a level load
// makes them, and "effect" records for a manager read through the level reader.
//
//   ReadEffect("Wind", {{WindEffect::kVelocityKey, {V(1), V(0), V(0)}}, {kEnableKey, {V(1)}}});
//   Step(10, 0.1f);   // the effect thread's frames
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffect.h"
#include "Source/effects/OvEffectThread.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "support/MemoryLevel.h"

namespace weather_test {

using V = ChunkWriter::Value;
struct Prop {
    uint32_t key;
    std::vector<V> values;
};

// One "fx__" chunk with an "effect" record naming the manager.
inline std::vector<uint8_t> EffectLevel(const char* manager, const std::vector<Prop>& props) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("tst_weather"));
    w.Property("effect", {V(manager)});
    w.Begin("SCOP");
    for (const Prop& p : props) w.Property(p.key, p.values.data(), p.values.size());
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

class EffectsLevel {
public:
    void Create() { CreateAllEffects(); }
    void Destroy() {
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
    }
    bool ReadEffect(const char* manager, const std::vector<Prop>& props) {
        levels_.push_back(EffectLevel(manager, props));
        return ReadMemoryLevel(levels_.back());
    }
    static void Step(int frames, float dt) {
        for (int i = 0; i < frames; ++i) OvEffectThread::Instance().Run(dt);
    }

private:
    std::vector<std::vector<uint8_t>> levels_;
};

}  // namespace weather_test
