// Stand-in for the flag items until they are built: flags a test places are listed with their team, carrier and position; dropping one lets go of its carrier and counts the drop. A carried flag's draw is counted and the game type kept; nothing is drawn, picked up, told to the AI or captured.
#include "Source/posts/FlagItem.h"

#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"

namespace {
FlagItem* s_flags[FlagItem::kMaxFlags] = {};
int s_count = 0;
int32_t s_gameType = 0;
}  // namespace

void FlagItem::SetGameType(int32_t type) { s_gameType = type; }
int32_t FlagItem::GetGameType() { return s_gameType; }

FlagItem::FlagItem() {
    if (s_count < kMaxFlags) s_flags[s_count++] = this;
}

FlagItem::~FlagItem() {
    for (int i = 0; i < s_count; ++i) {
        if (s_flags[i] != this) continue;
        for (int j = i + 1; j < s_count; ++j) s_flags[j - 1] = s_flags[j];
        s_flags[--s_count] = nullptr;
        return;
    }
}

void FlagItem::ResetAll() {}
void FlagItem::ReleaseAll() {}
int FlagItem::GetCount() { return s_count; }
FlagItem* FlagItem::Get(int index) { return index >= 0 && index < s_count ? s_flags[index] : nullptr; }

Controllable* FlagItem::GetCarrierObject() const {
    if (carrier_ == nullptr) return nullptr;
    return carrier_->GetVehicle() != nullptr ? carrier_->GetVehicle() : carrier_->GetUnit();
}

void FlagItem::Drop() {
    if (carrier_ == nullptr) return;
    if (Controllable* held = GetCarrierObject()) position_ = held->GetMatrix().Row(3);
    carrier_ = nullptr;
    ++drops_;
}

// The carrier's draw only counts it (no flag model is drawn yet).
void FlagItem::Render(const Matrix4&, float, uint32_t) { ++renders_; }
