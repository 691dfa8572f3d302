// LensFlare: a camera-facing glow at a point of the world (two turning
// three-pointed stars and a soft halo), faded towards the end of its range
// and scaled by how much of it the depth buffer hides. A "LensFlare" record
// makes one that is at once a live flare at the record's position and the
// class further copies come from (CreateInstance). The lens-flare manager
// (LensFlareEffect.h) draws every flare in its list.
//
//   LensFlare* f = new LensFlare;   // size 1, white, no range, a random star phase
//   f->ReadRecord(record);          // "size", range, "color", "position"
//   f->Activate();                  // into the manager's list: drawn
//   f->SetHiddenInView(1, true);    // not drawn in view 1
//
// Destruction deactivates it. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"

class LensFlareEffect;
struct PropertyRecord;

class LensFlare : public OvEffectClass, public OvEffectObject {
public:
    static constexpr uint32_t kSizeKey = 0x23A0D95Cu;       // "size"
    static constexpr uint32_t kRangeKey = 0x1612C34Cu;
    static constexpr uint32_t kColorKey = 0x3D7E6258u;      // "color"
    static constexpr uint32_t kPositionKey = 0x934F4E0Au;   // "position"

    LensFlare();
    ~LensFlare() override;

    // Applies one key of the flare's record; other keys are ignored.
    void ReadRecord(const PropertyRecord& record);
    // A copy of size, colour and range with a star phase of its own, activated.
    OvEffectObject* CreateInstance() override;

    bool IsActive() const override { return linked_; }
    void Activate() override;
    void Deactivate() override;

    float GetSize() const { return size_; }
    uint32_t GetColor() const { return colour_; }   // ARGB
    float GetRangeSquared() const { return rangeSquared_; }
    float GetStarPhase() const { return phase_; }
    void SetSize(float size) { size_ = size; }
    void SetColor(uint32_t argb) { colour_ = argb; }
    void SetRangeSquared(float r2) { rangeSquared_ = r2; }
    void SetHiddenInView(int view, bool hidden);
    bool IsHiddenInView(int view) const;
    void ClearHiddenViews() { hiddenViews_ = 0; }

    // Held inside another object: out of the effect instances' live list, so DestroyAll leaves it to its
    // holder. Called once, at the holder's construction.
    void Embed() { LeaveLiveList(); }

    // Out of the manager's list without touching the manager (it went with the level's heaps).
    void DropOwner() {
        owner_ = nullptr;
        linked_ = false;
        next_ = prev_ = nullptr;
    }

    // The manager's list.
    LensFlare* next_ = nullptr;
    LensFlare* prev_ = nullptr;

private:
    float size_ = 1.0f;
    uint32_t colour_ = 0xFFFFFFFFu;
    float rangeSquared_ = 0.0f;
    uint32_t hiddenViews_ = 0;
    float phase_ = 0.0f;
    bool linked_ = false;
    LensFlareEffect* owner_ = nullptr;
};
