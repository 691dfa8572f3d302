// LightningBoltEffect: the manager of lightning-bolt classes ("LightningBolt",
// render layer 6). Each "fx__" record under its name makes a class
// (LightningBoltEffectClass.h), which updates its bolts as a task; the manager
// itself draws nothing.
//
//   class LightningBolt "tst_bolt" { color 200 220 255  width 1.5 }
//   auto* bolt = static_cast<LightningBoltEffectObject*>(OvEffectClass::Find(HashName("tst_bolt"))->CreateInstance());
//   MoveLightningBoltsToClientView();   // a host that also presents the game locally
//
// One instance per level, made and destroyed with the other managers
// (CreateLightningBoltEffect, EffectManagers.h). Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "base/KtlList.h"
#include "base/NameHash.h"

class LightningBoltEffectClass;

class LightningBoltEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = HashName("LightningBolt");
    static_assert(kNameHash == 0x1F678786u);

    LightningBoltEffect();
    static LightningBoltEffect* Get();

    OvEffectClass* CreateClass(ChunkCursor& scope) override;
    KtlList<LightningBoltEffectClass>& GetClasses() { return classes_; }

private:
    KtlList<LightningBoltEffectClass> classes_;
};

// Every class's task stops and starts again in the client view.
void MoveLightningBoltsToClientView();
