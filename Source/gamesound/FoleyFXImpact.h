// FoleyFXImpact: the foley set of a body striking a surface: one impact sound
// (key 0x1e71b297, "impact"). Base of the soldier and walker sets.
//
//   if (FoleyFX* fx = collider.GetFoleyFX(FoleyFXImpact::kTypeId)) fx->PlayOnce(position, velocity);
#pragma once

#include "Source/gamesound/FoleyFX.h"
#include "Source/gamesound/SoundRef.h"

class FoleyFXImpact : public FoleyFX {
public:
    static constexpr uint32_t kTypeId = HashName("FoleyFXImpact");
    static constexpr uint32_t kKeyImpact = 0x1E71B297u;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || FoleyFX::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "FoleyFXImpact"; }
    bool SetProperty(uint32_t key, uint32_t value) override;
    void PlayOnce(const Vector3& position, const Vector3& velocity) override { impact.Play(&position, &velocity); }

    SoundRef impact;
};
