/*
 * Tracks ammunition as fractions of a clip, so a shot takes a small share off the loaded clip and
 * a reload moves fill over from the stock. FLT_MAX as stock or maximum and kUnlimited as clip size
 * stand for no limit, and the round counts and network fields test for them before multiplying.
 * Whole shots appear only in those two places. Reader and writer each derive the field widths from
 * their own clip size and maximum, so these must agree before a read.
 */
#include "Source/weapons/AmmoCounter.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Source/objects/EntityClass.h"
#include "base/MemoryPool.h"

namespace {

MemoryPool s_pool("AmmoCounter", sizeof(AmmoCounter));

// A count of rounds: kTooManyRounds beyond the int range (never negative).
int32_t Rounds(float value) {
    // Negated so that NaN also gives 0 and never reaches the cast.
    if (!(value > 0.0f)) return 0;
    return value < 2147483648.0f ? static_cast<int32_t>(value) : AmmoCounter::kTooManyRounds;
}

// Shots of a clip amount for the replicated form, 0 up to 2^32 - 1.
uint32_t NetShots(float clips, int32_t clipSize) {
    const double v = std::trunc(static_cast<double>(clips) * clipSize);
    if (!(v > 0.0)) return 0;
    return v < 4294967295.0 ? static_cast<uint32_t>(v) : 0xFFFFFFFFu;
}

// Bits of a non-zero value (0 for 0), so 30 takes 5 and 2^32 - 1 takes 32.
int BitLength(uint32_t value) { return static_cast<int>(std::bit_width(value)); }

// The bit length of the stock field: that of the maximum in shots, at most 32.
int StockBits(float maximum, int32_t clipSize) { return BitLength(NetShots(maximum, clipSize)); }

}  // namespace

MemoryPool& GetAmmoCounterPool() { return s_pool; }

bool AmmoData::SetProperty(uint32_t nameHash, const char* value) {
    if (nameHash != kPropClipSize) return false;
    int32_t n = 0;
    if (!ParsePropertyInt(value, &n)) return true;
    if (n < 1) {
        clipSize = kUnlimited;
        shotShare = 0.0f;
    } else {
        clipSize = n;
        // The addend makes the share slightly less than 1/n as a margin against float rounding.
        // With 30 rounds, 29 shots leave about 0.033337, still above the share of 0.033333; the
        // 30th leaves a crumb that Consume clears.
        shotShare = 1.0f / (static_cast<float>(n) + 0.0001f);
    }
    return true;
}

void* AmmoCounter::operator new(size_t size, const std::nothrow_t&) noexcept {
    // With a null result the nothrow new expression skips the constructor and yields null.
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void AmmoCounter::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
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
    return Rounds(static_cast<float>(ClipSize()) * maximum_);
}

int32_t AmmoCounter::GetRounds() const {
    if (ClipSize() == AmmoData::kUnlimited || stock_ == FLT_MAX) return AmmoData::kUnlimited;
    return Rounds((clip_ + stock_) * static_cast<float>(ClipSize()));
}

void AmmoCounter::Consume(float shots) {
    clip_ -= ShotShare() * shots;
    if (clip_ < ShotShare()) clip_ = 0.0f;
}

void AmmoCounter::AddClips(float amount) {
    stock_ += amount;
    // A loaded clip counts against the maximum: with a maximum of 4 the stock stops at 3, or at 4
    // while the clip is empty.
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
        // Takes only the missing part: clip 0.4 and stock 3 become clip 1 and stock 2.4.
        stock_ -= 1.0f - clip_;
        clip_ = 1.0f;
    } else {
        clip_ += stock_;
        stock_ = 0.0f;
    }
}

AmmoCounter::NetFields AmmoCounter::GetNetFields() const {
    NetFields f;
    const int32_t size = ClipSize();
    if (size == AmmoData::kUnlimited) return f;
    f.clipBits = BitLength(static_cast<uint32_t>(size));
    f.clipShots = NetShots(clip_, size);
    if (maximum_ == FLT_MAX) return f;
    f.hasStock = true;
    f.stockBits = StockBits(maximum_, size);
    // Shifting by 32 would be undefined, hence the separate case. Four clips of 30 are 120 shots,
    // so 7 bits and a limit of 127.
    const uint32_t limit = f.stockBits >= 32 ? 0xFFFFFFFFu : (1u << f.stockBits) - 1u;
    f.stockShots = std::min(NetShots(stock_, size), limit);
    return f;
}

void AmmoCounter::SetFromNet(const NetFields& f) {
    const int32_t size = ClipSize();
    if (size == AmmoData::kUnlimited) return;
    // The addend lets a later truncation find the same shot: 29 is stored as 29.0001 / 30 and
    // counts as 29 again. The clamp handles 31, which 5 bits can carry for a clip of 30.
    clip_ = std::clamp(static_cast<float>((f.clipShots + 0.0001) / size), 0.0f, 1.0f);
    if (maximum_ == FLT_MAX || !f.hasStock) return;
    const float limit = f.clipShots != 0 ? maximum_ - 1.0f : maximum_;
    stock_ = std::min(static_cast<float>((f.stockShots + 0.0001) / size), limit);
    if (!(stock_ >= 0.0f)) stock_ = 0.0f;
}
