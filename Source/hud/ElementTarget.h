// HUD::ElementTarget: the layout kind "Target": a player group that draws,
// every frame, the markers of its local player's target tracker
// (TargetTracker.h): an icon per tracked target (64) and per marked object
// (32), and the four-corner lock-on around the locked target. Each icon takes
// its look from one of 24 templates (kind "TargetIcon") chosen by the
// target's state: locked or not, in sight or not ("...Behind"), on screen
// or pointing from the edge ("...OffScreen").
//
//   Target("targets")
//   {
//       FourSegmentLockOn(1)
//       EventResetTargetPlayer("player1.targetResetPlayer")
//       TargetIcon("HintOnScreen") { Bitmap("hud_target_hint") BitmapRect(16, 16, "Center", "Center", "Pixels") }
//   }
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedGroupElement.h"
#include "Source/hud/HudElementBitmap.h"
#include "Source/hud/HudElementGroupPlayer.h"

struct TargetDisplaySlot;
struct TrackedTarget;
class TargetTracker;

namespace HUD {

class ElementTarget : public RedGroupElement, public ElementGroupPlayer {
public:
    class Factory;
    class Target;

    static constexpr int kMarkedTemplates = 8;
    static constexpr int kTrackedTemplates = 16;
    static constexpr int kTracked = 64;
    static constexpr int kMarked = 32;
    static const char* const kMarkedNames[kMarkedTemplates];
    static const char* const kTrackedNames[kTrackedTemplates];

    ElementTarget(const char* name, InitCallback callback, void* context);
    ~ElementTarget() override;

    Item* GetOwnerItem() const override { return const_cast<ElementTarget*>(this); }
    void Load(ChunkCursor& reader, InitCallback callback, void* context) override;
    bool LoadChild(ChunkCursor& reader, const PropertyRecord& record, InitCallback callback, void* context) override;
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void WriteProperties(FileStream& stream, int indent) override;
    void Update(float dt) override;

    Target* GetTrackedTemplate(int c) const { return tracked_[c]; }
    Target* GetMarkedTemplate(int c) const { return marked_[c]; }
    ElementBitmap* GetTrackedIcon(int i) const { return trackedIcons_[i]; }
    ElementBitmap* GetMarkedIcon(int i) const { return markedIcons_[i]; }
    ElementBitmap* GetPiece(int i) const { return pieces_[i]; }
    bool HasFourSegmentLockOn() const { return fourSegment_; }

private:
    void DrawTarget(Target* t, float dt, ElementBitmap* icon, uint32_t* lastCategory, TargetTracker& tracker,
                    const TrackedTarget& record, const TargetDisplaySlot& slot, float w, float h, bool changed,
                    bool pieces);
    static void OnResetTargetCommon(const EventData& data, void* context);
    static void OnResetTargetPlayer(const EventData& data, void* context);

    Target* marked_[kMarkedTemplates] = {};
    Target* tracked_[kTrackedTemplates] = {};
    ElementBitmap* markedIcons_[kMarked] = {};
    ElementBitmap* trackedIcons_[kTracked] = {};
    uint32_t markedLast_[kMarked] = {};
    uint32_t trackedLast_[kTracked] = {};
    ElementBitmap* pieces_[4] = {};
    EventListener resetCommon_, resetPlayer_;
    bool fourSegment_ = false;
    float iconWidescreen_ = 1.0f;   // this frame's wide-screen correction of icon positions
};

// One state's template: a bitmap with its scale range, colour easing and friendly colour.
class ElementTarget::Target : public ElementBitmap {
public:
    class Factory;
    Target(const char* name, InitCallback callback, void* context);
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void WriteProperties(FileStream& stream, int indent) override;

    float minScale = 2.0f;
    float maxScale = 0.1f;
    float colorInterp = 0.5f;
    uint32_t colorFriendly = 0;   // alpha 0: unset
};

class ElementTarget::Factory : public ElementGroupPlayer::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

class ElementTarget::Target::Factory : public ElementBitmap::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
