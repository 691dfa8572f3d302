// FoleyFXWalker: the foley set of a walker on one surface: the impact sound
// and six more, entry i set by the key "Walker<i>".
//
//   if (auto* w = static_cast<FoleyFXWalker*>(collider.GetFoleyFX(FoleyFXWalker::kTypeId))) w->Get(2).Play(...);
#pragma once

#include "Source/gamesound/FoleyFXImpact.h"

class FoleyFXWalker : public FoleyFXImpact {
public:
    static constexpr uint32_t kTypeId = HashName("FoleyFXWalker");
    static constexpr int kEntries = 6;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || FoleyFXImpact::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "FoleyFXWalker"; }
    bool SetProperty(uint32_t key, uint32_t value) override;
    const SoundRef& Get(int entry) const { return entries[entry >= 0 && entry < kEntries ? entry : 0]; }

    SoundRef entries[kEntries];
};
