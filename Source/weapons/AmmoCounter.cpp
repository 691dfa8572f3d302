#include "Source/weapons/AmmoCounter.h"

#include <cstdio>

bool AmmoData::SetProperty(uint32_t nameHash, const char* value) {
    if (nameHash != kPropClipSize) return false;
    int n = 0;
    if (value == nullptr || std::sscanf(value, "%d", &n) != 1) return true;
    if (n < 1) {
        clipSize = kUnlimited;
        shotShare = 0.0f;
    } else {
        clipSize = n;
        shotShare = 1.0f / (static_cast<float>(n) + 0.0001f);
    }
    return true;
}

AmmoCounter::AmmoCounter(const AmmoData* data, int32_t clipCount) : data_(data) {
    const float clips = clipCount == AmmoData::kUnlimited ? FLT_MAX : static_cast<float>(clipCount);
    capacity_ = maximum_ = stock_ = clips;
    Reload();
}

AmmoCounter* AmmoCounter::AddRef() {
    if (refCount_ == 0) return nullptr;
    ++refCount_;
    return this;
}

int32_t AmmoCounter::Release() {
    if (refCount_ == 0) return 0;
    if (refCount_ == 1) {
        refCount_ = 0;
        delete this;
        return 0;
    }
    return --refCount_;
}

int32_t AmmoCounter::GetMaxRounds() const {
    if (ClipSize() == AmmoData::kUnlimited || maximum_ == FLT_MAX) return AmmoData::kUnlimited;
    return static_cast<int32_t>(static_cast<float>(ClipSize()) * maximum_);
}

int32_t AmmoCounter::GetRounds() const {
    if (ClipSize() == AmmoData::kUnlimited || stock_ == FLT_MAX) return AmmoData::kUnlimited;
    return static_cast<int32_t>((clip_ + stock_) * static_cast<float>(ClipSize()));
}

void AmmoCounter::Consume(float shots) {
    clip_ -= ShotShare() * shots;
    if (clip_ < ShotShare()) clip_ = 0.0f;
}

void AmmoCounter::AddClips(float amount) {
    stock_ += amount;
    const float limit = clip_ >= ShotShare() ? maximum_ - 1.0f : maximum_;
    if (stock_ > limit) stock_ = limit;
}

void AmmoCounter::Unload() {
    if (stock_ != FLT_MAX) stock_ += clip_;
    clip_ = 0.0f;
}

void AmmoCounter::Reload() {
    if (stock_ == FLT_MAX) {
        clip_ = 1.0f;
    } else if (clip_ + stock_ >= 1.0f) {
        stock_ -= 1.0f - clip_;
        clip_ = 1.0f;
    } else {
        clip_ += stock_;
        stock_ = 0.0f;
    }
}
