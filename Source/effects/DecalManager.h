// DecalManager: the effect manager of decals ("Decal"). It makes a DecalClass
// from each "Decal" record of the level's "fx__" chunks, ages the decals of
// every class each frame and draws, per view, all visible decals of a class
// within 100 units as one triangle strip, fading them over their last 50.
// Its "effect" record's "Enable" takes it out of its render layer (0) or puts
// it back; its decals go on ageing either way.
//
//   CreateDecalManager();   // with the other managers (EffectManagers.h)
//   DecalManager::Get()->Update(dt);
//
// Render layer 5. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "base/KtlList.h"
#include "base/NameHash.h"

class DecalClass;

class DecalManager : public OvEffect {
public:
    static constexpr uint32_t kNameHash = HashName("Decal");
    static constexpr float kDrawDistance = 100.0f;
    static constexpr float kFadeDistance = 50.0f;
    static constexpr uint32_t kDrawFlags = 528;   // drawn at once, without the light set

    DecalManager();
    ~DecalManager() override;

    static DecalManager* Get();
    // The draw's eight-lane loop where the processor has it (the default), else the four-lane one; the strips are
    // the same byte for byte. True when the eight-lane loop is in use.
    static bool SelectEightLanes(bool wanted);
    // Lists a class that has a render state (its constructor calls it).
    static void List(DecalClass* cls);

    void OnLevelLoaded() override;
    void Update(float dt) override;
    void Render(uint32_t flags) override;
    void SetProperty(ChunkCursor& scope) override;
    OvEffectClass* CreateClass(ChunkCursor& scope) override;

    // Whether the "Enable" setting keeps it in its layer.
    bool IsDrawing() const { return drawing_; }
    uint32_t GetClassCount() const { return classes_.Count(); }

private:
    KtlList<DecalClass> classes_;
    bool drawing_ = true;
};
