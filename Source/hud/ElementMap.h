// HUD::ElementMap: the layout kind "Map": a local player's map in one of
// three modes: 0 "Small" (the minimap, centred on the player and turning
// with the camera), 1 "Large" (the whole level) and 2 "Spawn" (the spawn
// screen's map, the chosen post highlighted). It draws the level map texture
// "<mission>_map" through "map_mask" and, from the map model (MapModel.h),
// the icons of its 450 targets, 16 posts (with numbers and the spawn
// highlight) and 32 markers, from pools made once. Its 27 children
// ("BackdropSmall" ... "NorthSpawn") take their looks from nested scopes of
// the layout.
//
//   Map("map")
//   {
//       PositionSmall(0.85, 0.18, 0, "Viewport")
//       EventToggleMapMode("player1.map.modeToggle")
//       BitmapMasked("BackdropSmall") { Alpha(0.8) }
//       Bitmap("PostSmall") { Bitmap("hud_icon_post") BitmapRect(10, 10, "Center", "Center", "Pixels") }
//   }
//   HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(0);
//   CommandPost* post = map->FindPostAt(x, y, team, nullptr);     // the spawn screen's click
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Source/hud/HudElementBitmap.h"
#include "Source/hud/HudElementGroupPlayer.h"
#include "Source/hud/MapModel.h"
#include "base/KtlList.h"

class Character;
class CommandPost;
class GameObject;

namespace HUD {

class ElementBitmapMasked;
class ElementModel3D;
class ElementText;

class ElementMap : public RedGroupElement, public ElementGroupPlayer {
public:
    class Factory;
    class BitmapGroup;

    enum Mode : int32_t { kSmall = 0, kLarge = 1, kSpawn = 2, kModes = 3 };
    static constexpr uint8_t kFlagSetUp = 1u << 0;
    static constexpr uint8_t kFlagPostsHidden = 1u << 1;
    static constexpr uint8_t kFlagMiniMapRefused = 1u << 2;
    static constexpr uint8_t kFlagAllowMiniMap = 1u << 3;
    static constexpr uint8_t kFlagPostNumbers = 1u << 4;
    static constexpr uint32_t kFriendColor = 0xFF10F9CAu;
    static constexpr uint32_t kBoundsRegion = 0x866E09F4u;   // "MapBounds"

    struct View {
        float cx = 0.0f, cz = 0.0f;
        float range = 1.0f;
        float scale = 0.5f;
        int32_t shape = 0;   // 0 circle, 1 rectangle
    };

    ElementMap(const char* name, InitCallback callback, void* context);
    ~ElementMap() override;

    Item* GetOwnerItem() const override { return const_cast<ElementMap*>(this); }
    void Load(ChunkCursor& reader, InitCallback callback, void* context) override;
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    const char* GetEnumName(uint32_t hash, int index) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;
    void Update(float dt) override;
    bool LoadChild(ChunkCursor& reader, const PropertyRecord& record, InitCallback callback, void* context) override;
    void OnPlayerChanged() override;

    static ElementMap* FindForPlayer(int32_t localPlayer);
    static ElementMap* GetByIndex(int32_t i);
    // Forgets the maps lying in [begin, end) without destroying them (level discard).
    static void ForgetIn(const void* begin, const void* end);
    // The first shown post of the team whose icon holds the screen point, other than the excluded one.
    CommandPost* FindPostAt(float x, float y, int32_t team, const CommandPost* excluded);
    void SetMode(int32_t mode);
    int32_t GetMode() const { return mode_; }
    // The offset of a world point from the backdrop's centre; false when it lies outside (without clamp).
    bool WorldToMap(const Vector3& world, float* x, float* y, bool clamp, float* squaredDistance = nullptr) const;
    void SetupLevelMap();
    // The script's display flags of the view: bit 2 refused, bit 3 allowed.
    void ApplyDisplayFlags(uint32_t flags);
    // Whether the detection rules show the object to the viewer o.
    bool IsTargetDetected(GameObject* o, GameObject* object, const Vector3& delta, float distance) const;
    static float GetFireVisibility(GameObject* object, float distance);
    static float GetFireVisibility(GameObject* object, float distance, float fireDistance);
    // One frame's target icons for the viewer o (the per-frame update calls it).
    void UpdateTargets(GameObject* o);
    // Whether the viewer sees every target: the team's reveal bonus, or an easy campaign.
    bool IsRevealBonusActive(GameObject* o) const;
    bool IsEasyCampaign(GameObject* o) const;
    // The field-of-view and heading models of the current mode (null when absent).
    ElementModel3D* GetFovModel(int mode) const { return fov_[mode < 0 || mode >= kModes ? 0 : mode]; }
    ElementModel3D* GetDirectionModel(int mode) const { return direction_[mode < 0 || mode >= kModes ? 0 : mode]; }
    // One frame's post icons, numbers and spawn highlight with the map turned by a.
    void UpdatePosts(float a);

    const View& GetView(int mode) const { return views_[mode < 0 || mode >= kModes ? 0 : mode]; }
    uint8_t GetMapFlags() const { return mapFlags_; }
    bool AreObjectivesShown() const { return objectivesShown_; }
    void SetObjectivesShown(bool shown) { objectivesShown_ = shown; }
    RedBitmapElement& GetTargetIcon(int i) { return targets_[i]; }
    RedBitmapElement& GetPostIcon(int i) { return posts_[i]; }
    RedBitmapElement& GetPostHighlight(int i) { return highlights_[i]; }
    RedBitmapElement& GetMarkerIcon(int i) { return markers_[i]; }
    ElementBitmapMasked* GetBackdrop(int mode) const { return backdrop_[mode]; }
    uint32_t GetLevelTexture() const { return levelTexture_; }
    void SetCharacter(Character* c) { character_ = c; }

private:
    bool IsTargetDetected(GameObject* o, const MapClassSettings& viewer, GameObject* object, const Vector3& delta,
                          float distance) const;
    void ShowModeChildren(bool show);
    void NotifyVisibility();
    void UpdateBackdropWindow();
    void UpdateNorthPointer();
    void UpdatePlayerMarkers();
    void UpdateMarkers();
    void FirePlayer(int index);
    bool ValidPlayer() const;
    void PlaceBackdrops();
    Element* FindChild(uint32_t nameHash, int* mode) const;
    void RefreshTargetSlot(int i);
    void RefreshPostSlot(int i);
    void RefreshMarkerSlot(int i);
    static void OnToggleMode(const EventData& data, void* context);
    static void OnChangeMode(const EventData& data, void* context);
    static void OnPostHide(const EventData& data, void* context);
    static void OnRefreshTarget(const EventData& data, void* context);
    static void OnRefreshPost(const EventData& data, void* context);
    static void OnRefreshMarker(const EventData& data, void* context);
    // The element's enable and disable events, followed by the objective-list and large-map events.
    static void OnEnableEvent(const EventData& data, void* context);
    static void OnDisableEvent(const EventData& data, void* context);

    ElementBitmapMasked* backdrop_[kModes] = {};
    ElementModel3D* fov_[kModes] = {};
    ElementModel3D* direction_[kModes] = {};
    BitmapGroup* targetGroup_[kModes] = {};
    BitmapGroup* postGroup_[kModes] = {};
    ElementText* postText_[kModes] = {};
    BitmapGroup* selectGroup_[kModes] = {};
    BitmapGroup* markerGroup_[kModes] = {};
    ElementBitmap* north_[kModes] = {};
    RedBitmapElement targets_[kMapTargets];
    RedBitmapElement posts_[kMapPosts];
    RedBitmapElement highlights_[kMapPosts];
    RedTextElement numbers_[kMapPosts];
    RedBitmapElement markers_[kMapMarkers];
    EventListener toggle_, change_, postHide_, refreshTarget_, refreshPost_, refreshMarker_;
    float position_[kModes][3] = {{0.15f, 0.82f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.6f, 0.5f, 0.0f}};
    uint8_t positionMode_[kModes] = {kRelativePixels, kRelativePixels, kRelativePixels};
    float pixelPosition_[kModes][2] = {};
    View views_[kModes];
    int32_t mode_ = kLarge;
    Matrix4 base_ = Matrix4::Identity();
    Character* character_ = nullptr;
    Vector3 cameraPosition_{0, 0, 0};
    Vector3 cameraDirection_{0, 0, 1};
    Vector3 vehicleDirection_{0, 0, 1};
    uint32_t fireColor_ = 0xFFFFFFFFu;
    float flashRate_ = 10.0f;
    float flashRadius_ = 3.0f;
    uint32_t flashColor_ = 0xFF0156D5u;
    uint8_t mapFlags_ = kFlagAllowMiniMap | kFlagPostNumbers;
    bool objectivesShown_ = false;
    uint32_t levelTexture_ = 0;
    KtlList<ElementMap>::Node mapLink_{this};
};

// The map's shared icons of one kind take its settings when it is its map's current mode's.
class ElementMap::BitmapGroup : public ElementBitmap {
public:
    BitmapGroup(const char* name, ElementMap* map, int mode, RedBitmapElement* icons, int count);
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    void CopyToIcons(bool withTexture) { CopyToBitmaps(icons_, count_, nullptr, withTexture); }

private:
    ElementMap* map_;
    int mode_;
    RedBitmapElement* icons_;
    int count_;
};

class ElementMap::Factory : public ElementGroupPlayer::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
