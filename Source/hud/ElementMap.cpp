/*
 * Draws one local player's HUD map in three modes: small, large and spawn. Each mode has its own
 * layout children that serve as templates, while one pool of icons is shared and takes its look
 * from the current mode in ShowModeChildren. FinishLoad turns layout positions into pixels and the
 * first Update sets up the level's extent. Later updates centre the small view on the camera,
 * project the target, post and marker tables through WorldToMap and place the icons. Event
 * listeners switch modes, refresh single slots and hide posts.
 */
#include "Source/hud/ElementMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/ScreenTransform2D.h"
#include "Source/control/CameraManager.h"
#include "Source/core/MissionSession.h"
#include "Source/core/ProfileServices.h"
#include "Source/hud/HudElementBitmapMasked.h"
#include "Source/hud/HudElementModel3D.h"
#include "Source/hud/HudElementText.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetFriendServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSpawnServices.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/Character.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/Entity.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/SoldierDraw.h"
#include "Source/weapons/Weapon.h"
#include "Source/world/RedRegion.h"
#include "base/Log.h"
#include "base/ChunkCursor.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/SinCosTable.h"

namespace HUD {

namespace {

const char* const kModeNames[ElementMap::kModes] = {"Small", "Large", "Spawn"};
const char* const kShapeNames[2] = {"Circle", "Rectangle"};
// The backdrop's side in each mode as a share of the viewport height: a viewport 600 high gives
// 132, 450 and 390.
constexpr float kBackdropSide[ElementMap::kModes] = {0.22f, 0.75f, 0.65f};
constexpr float kFallbackExtent = 512.0f;
constexpr float kPi = 3.14159265f;

// Every map joins this list in its constructor and leaves it in its destructor; the lookups by
// player and by index walk it.
KtlList<ElementMap> s_maps;

// Estimates the length of (a, b) without a square root, from about 5 percent short to 3 percent
// long. For 3 and 4 it gives 0.948 * 4 + 0.393 * 3 = 4.97 instead of 5.
float ApproxLength(float a, float b) {
    a = std::fabs(a);
    b = std::fabs(b);
    return 0.94805944f * std::max(a, b) + 0.3926991f * std::min(a, b);
}

// Mixes all four 8-bit channels, alpha included, with t held to 0..1 and each result rounded: 0x00
// to 0xFF at 0.5 gives 0x80. At t 0 the first colour comes back unchanged.
uint32_t BlendColor(uint32_t a, uint32_t b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t == 0.0f) return a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float x = static_cast<float>((a >> shift) & 0xFF), y = static_cast<float>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(x + (y - x) * t + 0.5f) << shift;
    }
    return out;
}

// Leaves the alpha byte alone, because UpdateTargets writes the template's alpha and the team
// colour in separate steps.
void SetRgb(RedInterfaceElement& e, uint32_t rgb) { e.SetColor((e.GetColor() & 0xFF000000u) | (rgb & 0x00FFFFFFu)); }

void PlaceAt(RedInterfaceElement& e, float x, float y, float angle, float s) {
    e.SetRotationAndPosition(x, y, angle, s, s);
}

Team* ViewerTeam(Character* c) {
    // Without a character, or with one whose team has no record, the map is coloured as team 1
    // sees it. The result can still be null, so callers test it.
    Team* t = c != nullptr ? Team::GetByIndex(c->GetTeamIndex()) : nullptr;
    return t != nullptr ? t : Team::GetByIndex(1);
}

// Seats are entities of their own (the vehicle itself, a passenger slot, a turret): the seat's class.
const EntityClass* SeatClass(const Controllable* seat) {
    const auto* e = dynamic_cast<const Entity*>(seat);
    return e != nullptr ? e->GetClass() : nullptr;
}

// The class whose map words set the minimap's zoom: the first seat holding a player, else the object's.
const EntityClass* ZoomClass(GameObject* o) {
    // Only the first occupied seat counts. If that seat has no class, the break leads to the
    // object's own class rather than to the next seat's.
    for (GameObject::SeatList::Iterator it(o->GetSeatList()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetPlayerIndex() >= 0) {
            if (const EntityClass* c = SeatClass(it.Get())) return c;
            break;
        }
    return o->GetClass();
}

GameObject* ControlledObject(Character* c) {
    if (c == nullptr) return nullptr;
    // What the player steers comes first: a remote-controlled object, then the vehicle, then the
    // unit on foot. Zoom, distances and detection all start from the object found here.
    Controllable* k = c->GetRemoteControlled();
    if (k == nullptr) k = c->GetVehicle();
    if (k == nullptr) k = c->GetUnit();
    return k != nullptr ? k->GetEntity() : nullptr;
}

}  // namespace

// The icons belong to the map's shared pool; a group only points at them and at the number it may
// write.
ElementMap::BitmapGroup::BitmapGroup(const char* name, ElementMap* map, int mode, RedBitmapElement* icons, int count)
    : ElementBitmap(name, nullptr, nullptr), map_(map), mode_(mode), icons_(icons), count_(count) {}

bool ElementMap::BitmapGroup::SetPropertyValue(uint32_t hash, const PropertyValue& value) {
    const bool handled = ElementBitmap::SetPropertyValue(hash, value);
    // A change to the template of the mode on screen reaches the icons at once. The other modes'
    // templates are copied when ShowModeChildren next shows them.
    if (map_->GetMode() == mode_) CopyToIcons(true);
    return handled;
}

ElementMap::Factory::Factory() {
    SetKindWord("Map");
    for (const char* e : {"EventToggleMapMode", "EventChangeMapMode", "EventPostHide", "EventRefreshTarget",
                          "EventRefreshPost", "EventRefreshMarker"})
        AddProperty(e, kPropertyEvent);
    AddProperty("TargetFireColor", kPropertyColor);
    AddFloatProperty("PostFlashRate", 0.0f, 30.0f, 0.1f);
    AddFloatProperty("PostFlashRadius", 0.0f, 10.0f, 0.1f);
    AddProperty("PostFlashColor", kPropertyColor);
    AddProperty("PositionSmall", kPropertyFloat3);
    AddProperty("PositionLarge", kPropertyFloat3);
    AddEnumProperty("PositionRelativeSmall", kRelativeModeNames, 3);
    AddEnumProperty("PositionRelativeLarge", kRelativeModeNames, 3);
    AddEnumProperty("PositionRelativeSpawn", kRelativeModeNames, 3);
    AddIntProperty("BackgroundMaskShapeSmall", 0, 2);
    AddIntProperty("BackgroundMaskShapeLarge", 0, 2);
    AddFloatProperty("North", 0.0f, 360.0f, 1.0f);
    AddProperty("AllowMiniMap", kPropertyBool);
    AddProperty("PostNumbers", kPropertyBool);
}

Item* ElementMap::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ElementMap(name, callback, context));
}

// Builds the children of all three modes, then the shared icon pool, then joins the list of maps.
// The callback runs last, so it receives a complete map.
ElementMap::ElementMap(const char* name, InitCallback callback, void* context)
    : RedGroupElement(), ElementGroupPlayer(this, name, nullptr, nullptr) {
    RedGroupElement::SetVisible(false);
    SetAlphaPropagation(false);
    toggle_.Init(&OnToggleMode, this);
    change_.Init(&OnChangeMode, this);
    postHide_.Init(&OnPostHide, this);
    refreshTarget_.Init(&OnRefreshTarget, this);
    refreshPost_.Init(&OnRefreshPost, this);
    refreshMarker_.Init(&OnRefreshMarker, this);
    GetEnableListener().Init(&OnEnableEvent, this);
    GetDisableListener().Init(&OnDisableEvent, this);
    SetMapNorthAngle(0.0f, false);
    char n[64];
    for (int m = 0; m < kModes; ++m) {
        const char* s = kModeNames[m];
        // All names are written into the one buffer n, so a returned name lasts only until the
        // next call.
        auto named = [&](const char* kind) {
            std::snprintf(n, sizeof n, "%s%s", kind, s);
            return n;
        };
        // The backdrop comes from the factory registered for its kind. Without that factory none
        // is made, which is why code that uses backdrop_ tests it for null.
        if (Item::Factory* f = Item::Factory::FindByHash(ElementBitmapMasked::kKindHash))
            backdrop_[m] = static_cast<ElementBitmapMasked*>(f->Create(named("Backdrop"), nullptr, nullptr));
        fov_[m] = new (std::nothrow) ElementModel3D(named("PlayerFOV"), nullptr, nullptr);
        direction_[m] = new (std::nothrow) ElementModel3D(named("PlayerDirection"), nullptr, nullptr);
        targetGroup_[m] = new (std::nothrow) BitmapGroup(named("Target"), this, m, targets_, kMapTargets);
        postGroup_[m] = new (std::nothrow) BitmapGroup(named("Post"), this, m, posts_, kMapPosts);
        postText_[m] = new (std::nothrow) ElementText(named("PostText"), nullptr, nullptr);
        selectGroup_[m] = new (std::nothrow) BitmapGroup(named("PostSelect"), this, m, highlights_, kMapPosts);
        markerGroup_[m] = new (std::nothrow) BitmapGroup(named("Marker"), this, m, markers_, kMapMarkers);
        north_[m] = new (std::nothrow) ElementBitmap(named("North"), nullptr, nullptr);
        struct Child {
            Element* e;
            RedInterfaceElement* ui;
            uint32_t z;
            uint32_t kind;   // the kind it is written as
        };
        const uint32_t bitmap = HashName("Bitmap"), model = HashName("Model3D");
        // Each template has the same z as the pool it describes below: targets 126, posts and
        // highlights 128, numbers and markers 127. Change both together.
        const Child children[] = {{backdrop_[m], backdrop_[m], 255, ElementBitmapMasked::kKindHash},
                                  {fov_[m], fov_[m], 123, model},
                                  {direction_[m], direction_[m], 124, model},
                                  {targetGroup_[m], targetGroup_[m], 126, bitmap},
                                  {postGroup_[m], postGroup_[m], 128, bitmap},
                                  {postText_[m], postText_[m], 127, HashName("Text")},
                                  {selectGroup_[m], selectGroup_[m], 128, bitmap},
                                  {markerGroup_[m], markerGroup_[m], 127, bitmap},
                                  {north_[m], north_[m], 127, bitmap}};
        for (const Child& c : children) {
            if (c.e == nullptr) continue;
            c.e->SetElementFlag(kFlagOwnedByHud, false);   // the map's own: deleted with it
            // Children made with new may have no factory yet; it is looked up by kind, so that the
            // direction models are written as Model3D and the icon groups as plain bitmaps.
            if (c.e->GetFactory() == nullptr) c.e->SetFactory(Item::Factory::FindByHash(c.kind));
            c.ui->SetZOrder(c.z);
            ElementGroupBase::AddChild(c.e);
        }
        if (backdrop_[m] != nullptr) backdrop_[m]->SetAlpha(0.5f);
        if (targetGroup_[m] != nullptr) targetGroup_[m]->GetInterfaceElement()->SetColor(0xFF000000u);
        if (selectGroup_[m] != nullptr) selectGroup_[m]->SetBitmapName("hud_icon_flash");
        if (north_[m] != nullptr) north_[m]->SetBitmapName("hud_map_northpointer");
        if (postText_[m] != nullptr) postText_[m]->SetJustify(2, 1);
    }
    auto pool = [&](RedInterfaceElement& e, uint32_t z) {
        e.SetZOrder(z);
        e.SetVisible(false);
        // Pool icons join the drawing group directly and not the list of HUD elements, so they are
        // drawn with the map without being layout children of it.
        RedGroupElement::AddChild(&e);
    };
    for (RedBitmapElement& b : targets_) pool(b, 126);
    for (RedBitmapElement& b : posts_) pool(b, 128);
    for (RedBitmapElement& b : highlights_) pool(b, 128);
    for (RedTextElement& t : numbers_) pool(t, 127);
    for (RedBitmapElement& b : markers_) pool(b, 127);
    s_maps.InsertHead(&mapLink_, this);
    if (callback != nullptr) callback(this, context);
}

ElementMap::~ElementMap() {
    // Order matters here. The listeners detach first, so that no event reaches a half-destroyed
    // map, and the map leaves the list so that no lookup finds it. The pool icons and children
    // then leave the group before the children are deleted. The map deletes them itself because
    // the constructor cleared their kFlagOwnedByHud.
    for (EventListener* l : {&toggle_, &change_, &postHide_, &refreshTarget_, &refreshPost_, &refreshMarker_}) l->Detach();
    if (mapLink_.IsListed()) s_maps.Remove(&mapLink_);
    for (RedBitmapElement& b : targets_) RedGroupElement::RemoveChild(&b);
    for (RedBitmapElement& b : posts_) RedGroupElement::RemoveChild(&b);
    for (RedBitmapElement& b : highlights_) RedGroupElement::RemoveChild(&b);
    for (RedTextElement& t : numbers_) RedGroupElement::RemoveChild(&t);
    for (RedBitmapElement& b : markers_) RedGroupElement::RemoveChild(&b);
    ReleaseGroup();
    for (int m = 0; m < kModes; ++m) {
        delete backdrop_[m];
        delete fov_[m];
        delete direction_[m];
        delete targetGroup_[m];
        delete postGroup_[m];
        delete postText_[m];
        delete selectGroup_[m];
        delete markerGroup_[m];
        delete north_[m];
    }
}

ElementMap* ElementMap::FindForPlayer(int32_t localPlayer) {
    for (KtlList<ElementMap>::Iterator it(s_maps); it.Get() != nullptr; it.Next())
        if (static_cast<int32_t>(it.Get()->GetPlayer()) == localPlayer) return it.Get();
    return nullptr;
}

ElementMap* ElementMap::GetByIndex(int32_t i) {
    // New maps go in at the head, so index 0 is the newest. A negative index only moves further
    // from 0 and gives null, as does one past the end.
    for (KtlList<ElementMap>::Iterator it(s_maps); it.Get() != nullptr; it.Next(), --i)
        if (i == 0) return it.Get();
    return nullptr;
}

void ElementMap::ForgetIn(const void* begin, const void* end) { ForgetListedIn(s_maps, begin, end); }

Element* ElementMap::FindChild(uint32_t nameHash, int* mode) const {
    // Searches all modes by name hash. The mode is written only on a match, so callers must set a
    // value of their own first.
    for (int m = 0; m < kModes; ++m) {
        Element* all[] = {backdrop_[m], fov_[m], direction_[m], targetGroup_[m], postGroup_[m],
                          postText_[m], selectGroup_[m], markerGroup_[m], north_[m]};
        for (Element* e : all)
            if (e != nullptr && e->GetNameHash() == nameHash) {
                *mode = m;
                return e;
            }
    }
    return nullptr;
}

bool ElementMap::LoadChild(ChunkCursor& reader, const PropertyRecord& record, InitCallback callback, void* context) {
    int m = 0;
    Element* child = FindChild(HashName(RecordText(record, 0)), &m);
    // A layout entry named like a built-in child, such as TargetSmall, is loaded into that child
    // instead of making a new element; other names take the usual path.
    if (child == nullptr) return ElementGroupBase::LoadChild(reader, record, callback, context);
    ChunkCursor nested;
    if (!reader.EnterScope(nested)) return false;
    child->Load(nested, callback, context);
    // The templates of the current mode have just changed, so their settings are copied to the
    // icons again, or the icons are hidden if the map is not up.
    if (m == mode_) ShowModeChildren(GetState() == kShowing || GetState() == kShown);
    return true;
}

void ElementMap::Load(ChunkCursor& reader, InitCallback callback, void* context) {
    // Renaming waits until the layout is read, since FindChild matches the bare names. After this
    // a map called "hud" has a child "hud.TargetSmall"; WriteProperties uses the bare names again,
    // so a saved layout finds its children when read.
    ElementGroupBase::Load(reader, callback, context);
    char n[96];
    for (int m = 0; m < kModes; ++m) {
        const char* s = kModeNames[m];
        struct Named {
            Element* e;
            const char* kind;
        };
        const Named named[] = {{backdrop_[m], "Backdrop"}, {fov_[m], "Player"},         {direction_[m], "PlayerDirection"},
                               {targetGroup_[m], "Target"}, {postGroup_[m], "Post"},    {postText_[m], "PostText"},
                               {selectGroup_[m], "PostSelect"}, {markerGroup_[m], "Marker"}, {north_[m], "North"}};
        for (const Named& c : named) {
            if (c.e == nullptr) continue;
            std::snprintf(n, sizeof n, "%s.%s%s", GetName() != nullptr ? GetName() : "", c.kind, s);
            c.e->Item::SetName(n);
        }
    }
}

bool ElementMap::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("EventToggleMapMode"): return BindListener(r, &toggle_);
    case HashName("EventChangeMapMode"): return BindListener(r, &change_);
    case HashName("EventPostHide"): return BindListener(r, &postHide_);
    case HashName("EventRefreshTarget"): return BindListener(r, &refreshTarget_);
    case HashName("EventRefreshPost"): return BindListener(r, &refreshPost_);
    case HashName("EventRefreshMarker"): return BindListener(r, &refreshMarker_);
    case HashName("PositionSmall"):
    case HashName("PositionLarge"):
    case HashName("PositionSpawn"): {
        const int m = r.nameHash == HashName("PositionSmall") ? 0 : r.nameHash == HashName("PositionLarge") ? 1 : 2;
        // Coordinates that are not given become 0. The fourth value is an optional word for what
        // the position is relative to; without it, or with an unknown word, the mode's setting
        // stays as it was.
        for (int i = 0; i < 3; ++i) position_[m][i] = RecordFloat(r, static_cast<uint32_t>(i), 0.0f);
        const int mode = r.valueCount > 3 ? MatchEnumName(kRelativeModeNames, 4, RecordText(r, 3)) : -1;
        if (mode >= 0) positionMode_[m] = static_cast<uint8_t>(mode);
        return true;
    }
    case HashName("BackgroundMaskShapeSmall"):
    case HashName("BackgroundMaskShapeLarge"):
    case 0xB5FAA499u: {
        const int m = r.nameHash == HashName("BackgroundMaskShapeSmall") ? 0
                      : r.nameHash == HashName("BackgroundMaskShapeLarge") ? 1 : 2;
        const int shape = MatchEnumName(kShapeNames, 2, RecordText(r, 0));
        if (shape >= 0) views_[m].shape = shape;
        return true;
    }
    case HashName("TargetFireColor"):
    case HashName("PostFlashColor"): {
        auto channel = [&](uint32_t i) {
            return static_cast<uint32_t>(std::clamp(RecordFloat(r, i, 255.0f), 0.0f, 255.0f));
        };
        // The layout gives three channels of 0..255, held to that range, and one left out counts
        // as 255. Alpha is always full: 1, 86, 213 becomes 0xFF0156D5.
        const uint32_t c = 0xFF000000u | channel(0) << 16 | channel(1) << 8 | channel(2);
        (r.nameHash == HashName("TargetFireColor") ? fireColor_ : flashColor_) = c;
        return true;
    }
    case HashName("PostFlashRate"): flashRate_ = RecordFloat(r, 0, flashRate_); return true;
    case HashName("PostFlashRadius"): flashRadius_ = RecordFloat(r, 0, flashRadius_); return true;
    case HashName("PostNumbers"):
        mapFlags_ = static_cast<uint8_t>(RecordFloat(r, 0, 1.0f) != 0.0f ? mapFlags_ | kFlagPostNumbers
                                                                          : mapFlags_ & ~kFlagPostNumbers);
        return true;
    case HashName("AllowMiniMap"): {
        // Two flags hold three states: allowed, refused, or neither when nothing has been said.
        // Reading the property sets exactly one of them. SetMode turns the small map away only
        // when it is expressly refused, while OnToggleMode opens a hidden map as small only when
        // it is expressly allowed.
        const bool on = RecordFloat(r, 0, 1.0f) != 0.0f;
        mapFlags_ = static_cast<uint8_t>((mapFlags_ & ~(kFlagAllowMiniMap | kFlagMiniMapRefused)) |
                                         (on ? kFlagAllowMiniMap : kFlagMiniMapRefused));
        return true;
    }
    default: return ElementGroupPlayer::ReadProperty(reader, r);
    }
}

// Applies one edited value to the live map. Shapes are masked to 0..1 and relative modes to 0..3,
// so they remain valid indices of the name tables whatever number comes in.
bool ElementMap::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    switch (hash) {
    case HashName("EventToggleMapMode"): EventListener::AttachByName(v.text, &toggle_); break;
    case HashName("EventChangeMapMode"): EventListener::AttachByName(v.text, &change_); break;
    case HashName("EventPostHide"): EventListener::AttachByName(v.text, &postHide_); break;
    case HashName("EventRefreshTarget"): EventListener::AttachByName(v.text, &refreshTarget_); break;
    case HashName("EventRefreshPost"): EventListener::AttachByName(v.text, &refreshPost_); break;
    case HashName("EventRefreshMarker"): EventListener::AttachByName(v.text, &refreshMarker_); break;
    case HashName("TargetFireColor"): fireColor_ = v.colour; break;
    case HashName("PostFlashColor"): flashColor_ = v.colour; break;
    case HashName("PostFlashRate"): flashRate_ = v.f[0]; break;
    case HashName("PostFlashRadius"): flashRadius_ = v.f[0]; break;
    case HashName("North"): SetMapNorthAngle(v.f[0], GetMapNorthFlag()); break;
    case HashName("PostNumbers"):
        mapFlags_ = static_cast<uint8_t>(v.b != 0 ? mapFlags_ | kFlagPostNumbers : mapFlags_ & ~kFlagPostNumbers);
        break;
    case HashName("AllowMiniMap"):
        mapFlags_ = static_cast<uint8_t>((mapFlags_ & ~(kFlagAllowMiniMap | kFlagMiniMapRefused)) |
                                         (v.b != 0 ? kFlagAllowMiniMap : kFlagMiniMapRefused));
        break;
    case HashName("BackgroundMaskShapeSmall"): views_[0].shape = v.i & 1; break;
    case HashName("BackgroundMaskShapeLarge"): views_[1].shape = v.i & 1; break;
    case HashName("PositionRelativeSmall"): positionMode_[0] = static_cast<uint8_t>(v.i & 3); break;
    case HashName("PositionRelativeLarge"): positionMode_[1] = static_cast<uint8_t>(v.i & 3); break;
    case HashName("PositionRelativeSpawn"): positionMode_[2] = static_cast<uint8_t>(v.i & 3); break;
    case HashName("PositionSmall"):
    case HashName("PositionLarge"): {
        const int m = hash == HashName("PositionSmall") ? 0 : 1;
        for (int i = 0; i < 3; ++i) position_[m][i] = v.f[i];
        // The pixel positions are derived from these values, so they are worked out again at once
        // instead of at the next load.
        FinishLoad();
        break;
    }
    case HashName("Position"):
        // The editor moves the group: the current mode keeps where it now stands.
        if (!ElementGroupPlayer::SetPropertyValue(hash, v)) return false;
        {
            float frameW, frameH, vw, vh, sw, sh;
            GetFrameSizeOfParent(&frameW, &frameH);
            GetViewportPixelSize(&vw, &vh);
            GetHudScreenSize(&sw, &sh);
            // The reverse of FinishLoad: the new pixel position is kept and also converted back
            // into the units of the mode's relative setting, so a save writes the place the editor
            // chose. The other two modes keep theirs.
            pixelPosition_[mode_][0] = v.f[0];
            pixelPosition_[mode_][1] = v.f[1];
            position_[mode_][0] = FromPixels(positionMode_[mode_], v.f[0], frameW, vw, sw);
            position_[mode_][1] = FromPixels(positionMode_[mode_], v.f[1], frameH, vh, sh);
            position_[mode_][2] = v.f[2];
        }
        break;
    default: return ElementGroupPlayer::SetPropertyValue(hash, v);
    }
    base_ = GetMatrix();
    return true;
}

bool ElementMap::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    switch (hash) {
    case HashName("EventToggleMapMode"): out.text = toggle_.GetEventName(false); return true;
    case HashName("EventChangeMapMode"): out.text = change_.GetEventName(false); return true;
    case HashName("EventPostHide"): out.text = postHide_.GetEventName(false); return true;
    case HashName("EventRefreshTarget"): out.text = refreshTarget_.GetEventName(false); return true;
    case HashName("EventRefreshPost"): out.text = refreshPost_.GetEventName(false); return true;
    case HashName("EventRefreshMarker"): out.text = refreshMarker_.GetEventName(false); return true;
    case HashName("TargetFireColor"): out.colour = fireColor_; return true;
    case HashName("PostFlashColor"): out.colour = flashColor_; return true;
    case HashName("PostFlashRate"): out.f[0] = flashRate_; return true;
    case HashName("PostFlashRadius"): out.f[0] = flashRadius_; return true;
    case HashName("North"): out.f[0] = GetMapNorthAngle(); return true;
    case HashName("PostNumbers"): out.b = (mapFlags_ & kFlagPostNumbers) != 0 ? 1 : 0; return true;
    case HashName("AllowMiniMap"): out.b = (mapFlags_ & kFlagAllowMiniMap) != 0 ? 1 : 0; return true;
    case HashName("BackgroundMaskShapeSmall"): out.i = views_[0].shape; return true;
    case HashName("BackgroundMaskShapeLarge"): out.i = views_[1].shape; return true;
    case HashName("PositionRelativeSmall"): out.i = positionMode_[0]; return true;
    case HashName("PositionRelativeLarge"): out.i = positionMode_[1]; return true;
    case HashName("PositionRelativeSpawn"): out.i = positionMode_[2]; return true;
    case HashName("PositionSmall"):
    case HashName("PositionLarge"): {
        const int m = hash == HashName("PositionSmall") ? 0 : 1;
        for (int i = 0; i < 3; ++i) out.f[i] = position_[m][i];
        return true;
    }
    default: return ElementGroupPlayer::GetPropertyValue(hash, out);
    }
}

const char* ElementMap::GetEnumName(uint32_t hash, int index) {
    switch (hash) {
    case HashName("PositionRelativeSmall"):
    case HashName("PositionRelativeLarge"):
    case HashName("PositionRelativeSpawn"): return index >= 0 && index < 4 ? kRelativeModeNames[index] : nullptr;
    case HashName("BackgroundMaskShapeSmall"):
    case HashName("BackgroundMaskShapeLarge"): return index >= 0 && index < 2 ? kShapeNames[index] : nullptr;
    default: return ElementGroupPlayer::GetEnumName(hash, index);
    }
}

// Writes the map so that ReadProperty and LoadChild can take it back. Two things on the live map
// are changed for the writing, the group's translation and the backdrops' rectangles, and both are
// put back right after, so saving does not move anything on the screen.
void ElementMap::WriteProperties(FileStream& s, int indent) {
    // Each mode's position with its relative mode, as the reader takes it.
    for (int m = 0; m < kModes; ++m) {
        WriteIndent(s, indent);
        WriteFormat(s, "Position%s(%f, %f, %f, \"%s\")\n", kModeNames[m], position_[m][0], position_[m][1],
                    position_[m][2], kRelativeModeNames[positionMode_[m] & 3]);
    }
    WriteTextProperty(s, indent, "EventToggleMapMode", toggle_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventChangeMapMode", change_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventPostHide", postHide_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventRefreshTarget", refreshTarget_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventRefreshPost", refreshPost_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventRefreshMarker", refreshMarker_.GetEventName(true), "");
    WriteTextProperty(s, indent, "BackgroundMaskShapeSmall", kShapeNames[views_[0].shape & 1], "Circle");
    WriteTextProperty(s, indent, "BackgroundMaskShapeLarge", kShapeNames[views_[1].shape & 1], "Circle");
    // Splits a colour into the three numbers of the layout. Alpha is dropped, as the reader sets
    // it to full again.
    auto rgb = [](uint32_t c, int32_t (&out)[3]) {
        out[0] = int32_t((c >> 16) & 0xFF);
        out[1] = int32_t((c >> 8) & 0xFF);
        out[2] = int32_t(c & 0xFF);
    };
    int32_t c[3];
    static const int32_t kWhite[3] = {255, 255, 255}, kBlue[3] = {1, 86, 213};
    rgb(fireColor_, c);
    WriteInt3Property(s, indent, "TargetFireColor", c, kWhite);
    WriteFloatProperty(s, indent, "PostFlashRate", flashRate_, 10.0f);
    WriteFloatProperty(s, indent, "PostFlashRadius", flashRadius_, 3.0f);
    rgb(flashColor_, c);
    WriteInt3Property(s, indent, "PostFlashColor", c, kBlue);
    WriteIntProperty(s, indent, "AllowMiniMap", (mapFlags_ & kFlagAllowMiniMap) != 0 ? 1 : 0, 1);
    WriteIntProperty(s, indent, "PostNumbers", (mapFlags_ & kFlagPostNumbers) != 0 ? 1 : 0, 1);
    // The group stands at the current mode's position: no position of its own is written.
    const Matrix4 kept = GetMatrix();
    Matrix4 unplaced = kept;
    unplaced.m[3][0] = unplaced.m[3][1] = unplaced.m[3][2] = 0.0f;
    SetMatrix(unplaced);
    ElementGroupPlayer::WriteProperties(s, indent);
    SetMatrix(kept);
    WriteFormat(s, "\n");
    // The children under their layout names. The backdrops' drawn size is the map's own (set at each
    // load), so it is left out; the icon templates keep the size the layout gave them.
    char name[32];
    for (int m = 0; m < kModes; ++m) {
        const struct {
            Element* e;
            const char* kind;
        } children[] = {{backdrop_[m], "Backdrop"},  {fov_[m], "PlayerFOV"},       {direction_[m], "PlayerDirection"},
                        {targetGroup_[m], "Target"}, {postGroup_[m], "Post"},      {postText_[m], "PostText"},
                        {selectGroup_[m], "PostSelect"}, {markerGroup_[m], "Marker"}, {north_[m], "North"}};
        for (const auto& c : children) {
            if (c.e == nullptr) continue;
            std::snprintf(name, sizeof name, "%s%s", c.kind, kModeNames[m]);
            if (c.e == backdrop_[m]) {
                float l, t, r, b;
                backdrop_[m]->GetRect(&l, &t, &r, &b);
                backdrop_[m]->SetRect(0, 0, 0, 0);
                c.e->SaveAs(s, indent, nullptr, name);
                backdrop_[m]->SetRect(l, t, r, b);
            } else {
                c.e->SaveAs(s, indent, nullptr, name);
            }
        }
    }
}

void ElementMap::PlaceBackdrops() {
    float vw, vh;
    GetViewportPixelSize(&vw, &vh);
    for (int m = 0; m < kModes; ++m) {
        // The rectangle is centred on the group's origin: with a viewport 600 high the small map
        // runs from -66 to 66 both ways. WorldToMap relies on this, as its results are offsets
        // from the centre.
        const float side = kBackdropSide[m] * vh;
        if (backdrop_[m] != nullptr) backdrop_[m]->SetRect(-side * 0.5f, -side * 0.5f, side * 0.5f, side * 0.5f);
    }
}

void ElementMap::FinishLoad() {
    ElementGroupPlayer::FinishLoad();
    float frameW, frameH, vw, vh, sw, sh;
    GetFrameSizeOfParent(&frameW, &frameH);
    GetViewportPixelSize(&vw, &vh);
    GetHudScreenSize(&sw, &sh);
    for (int m = 0; m < kModes; ++m) {
        // Each mode's position is converted with its own relative setting, for all modes at once,
        // so SetMode can later move the group without the layout.
        pixelPosition_[m][0] = ToPixels(positionMode_[m], position_[m][0], frameW, vw, sw);
        pixelPosition_[m][1] = ToPixels(positionMode_[m], position_[m][1], frameH, vh, sh);
    }
    PlaceBackdrops();
    Matrix4 g = GetMatrix();
    g.m[3][0] = pixelPosition_[mode_][0];
    g.m[3][1] = pixelPosition_[mode_][1];
    // Away from 4:3 the map keeps its shape: narrowed on wide screens.
    const float aspect = GetScreenAspect();
    // An aspect of 0.75 gives 1 and changes nothing. An aspect of 1.0 gives 0.75, which narrows x;
    // 0.5 gives 1.5, which leaves x alone and stretches y to 1.125. A zero, negative or non-finite
    // aspect also leaves both scales at 1.
    const float k = aspect > 0.0f && std::isfinite(aspect) ? 0.75f / aspect : 1.0f;
    const float sx = k > 1.0f ? 1.0f : k, sy = k > 1.0f ? (k - 1.0f) * 0.25f + 1.0f : 1.0f;
    for (int c = 0; c < 3; ++c) {
        g.m[0][c] *= sx;
        g.m[1][c] *= sy;
    }
    SetMatrix(g);
    // base_ is the unturned placement. Update builds its rotated matrix from it each frame, so
    // turns do not add up.
    base_ = g;
}

void ElementMap::ApplyDisplayFlags(uint32_t flags) {
    // With both bits given, allowing wins because it is applied second. Either way one flag is
    // cleared as the other is set.
    if ((flags & kFlagMiniMapRefused) != 0)
        mapFlags_ = static_cast<uint8_t>((mapFlags_ & ~kFlagAllowMiniMap) | kFlagMiniMapRefused);
    if ((flags & kFlagAllowMiniMap) != 0)
        mapFlags_ = static_cast<uint8_t>((mapFlags_ & ~kFlagMiniMapRefused) | kFlagAllowMiniMap);
}

// Projects a world point through the current view: world x becomes map x, world z map y, and the
// view's edge lies at 0.5. With range 100 the scale is 0.005, so a point 50 units along x from the
// centre gives 0.25, and on a backdrop 132 wide that is 33. The squared distance is handed out
// before any clamping. When the result is false, outX and outY are not written.
bool ElementMap::WorldToMap(const Vector3& w, float* outX, float* outY, bool clamp, float* squared) const {
    const View& v = views_[mode_];
    float x = (w.x - v.cx) * v.scale, y = (w.z - v.cz) * v.scale;
    const float d = x * x + y * y;
    if (squared != nullptr) *squared = d;
    if (!std::isfinite(d)) return false;
    if (v.shape == 1) {
        // For a rectangle the larger axis decides. Both axes shrink by the same factor, so the
        // icon stays on the line from the centre: (1.0, 0.5) becomes (0.5, 0.25).
        const float big = std::max(std::fabs(x), std::fabs(y));
        if (big > 0.5f) {
            if (!clamp) return false;
            x *= 0.5f / big;
            y *= 0.5f / big;
        }
    } else if (d > 0.25f) {
        if (!clamp) return false;
        // For a circle the limit is the radius 0.5, compared squared as 0.25. A point at distance
        // 0.8 is scaled by 0.625 onto the rim.
        const float f = 0.5f / std::sqrt(d);
        x *= f;
        y *= f;
    }
    // These defaults serve a mode without a backdrop: the offsets are then multiplied by 2.
    float l = -1, t = -1, r = 1, b = 1;
    if (backdrop_[mode_] != nullptr) backdrop_[mode_]->GetRect(&l, &t, &r, &b);
    *outX = x * (r - l);
    *outY = y * (b - t);
    return true;
}

void ElementMap::SetupLevelMap() {
    // The limits start inside out, so with no region and no posts the larger limit stays below the
    // smaller one and the test further down picks the fallback.
    float x0 = 3.4028235e38f, z0 = 3.4028235e38f, x1 = -3.4028235e38f, z1 = -3.4028235e38f;
    const RedRegion* bounds = FindRegionById(kBoundsRegion);
    if (bounds != nullptr && (bounds->GetShape() == REGION_SHAPE_BOX || bounds->GetShape() == REGION_SHAPE_AXIS_BOX)) {
        const Matrix4& m = bounds->GetMatrix();
        const Vector3 c = bounds->GetCentre();
        // The size counts as a half extent: it is multiplied by the length of the matrix axis and
        // applied to both sides of the centre.
        const float hx = std::sqrt(Dot(m.Row(0), m.Row(0))) * bounds->GetSize().x;
        const float hz = std::sqrt(Dot(m.Row(2), m.Row(2))) * bounds->GetSize().z;
        x0 = c.x - hx, x1 = c.x + hx, z0 = c.z - hz, z1 = c.z + hz;
    } else {
        CommandPostIterator it;
        for (it.Begin(); it.SkipEmpty(); it.Next()) {
            const Vector3& p = it.Get()->GetHostPosition();
            // Each post claims 100 units on every side, so a level with a single post still gets a
            // map 200 units wide.
            x0 = std::min(x0, p.x - 100.0f), x1 = std::max(x1, p.x + 100.0f);
            z0 = std::min(z0, p.z - 100.0f), z1 = std::max(z1, p.z + 100.0f);
        }
    }
    // The comparisons are written negated so that a NaN limit fails them too. The world extent, or
    // 512 where that is not positive, then gives a square around the origin.
    if (!(x1 > x0) || !(z1 > z0) || !std::isfinite(x1 - x0) || !std::isfinite(z1 - z0)) {
        const int32_t world = GetWorldExtent();
        const float e = world > 0 ? static_cast<float>(world) : kFallbackExtent;
        x0 = z0 = -e;
        x1 = z1 = e;
    }
    // Half the longer side makes the view square, so both axes have one scale: an area of 300 by
    // 200 gives 150. The minimum of 1 keeps the division below away from zero.
    const float h = std::max({(x1 - x0) * 0.5f, (z1 - z0) * 0.5f, 1.0f});
    for (int m = kLarge; m <= kSpawn; ++m) {
        views_[m].cx = (x0 + x1) * 0.5f;
        views_[m].cz = (z0 + z1) * 0.5f;
        views_[m].range = h;
        // The range is the distance from the centre to the edge, and this scale takes that edge to
        // 0.5.
        views_[m].scale = 0.5f / h;
    }
    views_[kSpawn].shape = views_[kLarge].shape;
    views_[kSmall].scale = 0.5f / std::max(views_[kSmall].range, 1.0f);
    character_ = Character::GetActive(GetLocalPlayerSlot(static_cast<int>(GetPlayer())));
    base_ = GetMatrix();
    char texture[96];
    std::snprintf(texture, sizeof texture, "%s_map", GetMissionName() != nullptr ? GetMissionName() : "");
    // A mission called "abc" uses the texture "abc_map". All three backdrops share it and show
    // different parts of it through UpdateBackdropWindow.
    levelTexture_ = HashName(texture);
    for (ElementBitmapMasked* b : backdrop_)
        if (b != nullptr) {
            b->SetTexture(levelTexture_);
            b->UseMapMask();
        }
    mapFlags_ |= kFlagSetUp;
    SK_LOG(LOG_INFORM, "HUD map \"%s\": level map \"%s\", extent %g %g %g %g", GetName() != nullptr ? GetName() : "",
           texture, static_cast<double>(x0), static_cast<double>(z0), static_cast<double>(x1), static_cast<double>(z1));
}

// Events exist for players 0 and 1. The count is taken as at least 1, so player 0 is accepted even
// while no local player is counted.
bool ElementMap::ValidPlayer() const { return GetPlayer() < 2u && static_cast<int>(GetPlayer()) < std::max(GetLocalPlayerCount(), 1); }

void ElementMap::FirePlayer(int index) {
    if (ValidPlayer()) FireHudInt(GetHudLocalPlayerEvent(static_cast<int>(GetPlayer()), index), 1);
}

// Shows or hides the children of mode_. The icon pool is shared, so hiding empties all of it, and
// a mode change must hide with the old mode_ before setting the new one. Showing copies the
// templates' settings to the icons but leaves the icons hidden; Update makes visible those that
// have something to show.
void ElementMap::ShowModeChildren(bool show) {
    const int m = mode_;
    auto set = [](Element* e, bool on) {
        if (e != nullptr) e->SetState(on ? kShowing : kHidden);
    };
    set(backdrop_[m], show);
    set(fov_[m], show && m != kSpawn);
    set(direction_[m], show && m != kSpawn);
    set(north_[m], show && north_[m] != nullptr && north_[m]->GetTextureHash() != 0);
    if (!show) {
        for (RedBitmapElement& b : targets_) b.SetVisible(false);
        for (RedBitmapElement& b : posts_) b.SetVisible(false);
        for (RedBitmapElement& b : highlights_) b.SetVisible(false);
        for (RedTextElement& t : numbers_) t.SetVisible(false);
        for (RedBitmapElement& b : markers_) b.SetVisible(false);
        return;
    }
    for (BitmapGroup* g : {targetGroup_[m], markerGroup_[m], selectGroup_[m]})
        if (g != nullptr) g->CopyToIcons(true);
    if (postGroup_[m] != nullptr) postGroup_[m]->CopyToIcons(false);
    for (RedBitmapElement& b : posts_) b.CreateHotSpot(0.0f);   // the click area follows the copied rectangle
    for (RedBitmapElement& b : targets_) b.SetVisible(false);
    for (RedBitmapElement& b : highlights_) b.SetVisible(false);
    for (RedBitmapElement& b : markers_) b.SetVisible(false);
    // The slots are refreshed after the templates are copied, so that the icon of a slot's class
    // replaces the template's picture and not the other way round.
    for (int i = 0; i < kMapPosts; ++i) {
        RefreshPostSlot(i);
        numbers_[i].SetVisible(false);
        if (postText_[m] != nullptr) postText_[m]->CopyTextSettingsTo(numbers_[i]);
    }
    for (int i = 0; i < kMapTargets; ++i) RefreshTargetSlot(i);
    for (int i = 0; i < kMapMarkers; ++i) RefreshMarkerSlot(i);
}

void ElementMap::RefreshTargetSlot(int i) {
    MapTarget& t = GetMapTarget(i);
    // The table entry may outlive its object. A slot whose object is gone is reset to an empty
    // entry; a class without an icon leaves the texture as it is.
    if (GameObject* o = t.object.Get()) {
        const uint32_t icon = GetMapClassSettings(o->GetClass()).icon;
        if (icon != 0) targets_[i].SetTexture(icon);
    } else {
        t = MapTarget();
    }
    // Cleared and hidden until the next Update has decided whether the new occupant shows, where
    // and in which colour.
    targets_[i].SetColor(0);
    targets_[i].SetVisible(false);
}

void ElementMap::RefreshPostSlot(int i) {
    MapPost& p = GetMapPost(i);
    GameObject* host = p.post != nullptr ? p.post->GetHost() : nullptr;
    if (host != nullptr) {
        const uint32_t icon = GetMapClassSettings(host->GetClass()).icon;
        if (icon != 0) posts_[i].SetTexture(icon);
    }
    posts_[i].SetColor(0);
    posts_[i].SetVisible(false);
    // Hiding the number also forces it to be written anew, because UpdatePosts formats the text
    // only when the number turns visible.
    numbers_[i].SetVisible(false);
}

void ElementMap::RefreshMarkerSlot(int i) {
    const MapMarker& m = GetActiveMarkerTable()[i];
    if (m.icon != 0) markers_[i].SetTexture(m.icon);
    markers_[i].SetColor(0);
    // A size of 0 or less would leave nothing to see, so such a marker starts at scale 1.
    PlaceAt(markers_[i], 0.0f, 0.0f, 0.0f, m.size > 0.0f ? m.size : 1.0f);
    markers_[i].SetVisible(false);
}

namespace {
int SlotOf(const EventData& d, int count) {
    // Only events of the value type carry a slot number. Any other event, or a number outside the
    // table, gives -1, and the handlers then do nothing.
    if (d.GetEvent() == nullptr || d.GetEvent()->GetType() != kEventValue) return -1;
    const int32_t i = static_cast<int32_t>(d.GetValue());
    return i >= 0 && i < count ? i : -1;
}
}  // namespace

void ElementMap::OnRefreshTarget(const EventData& d, void* c) {
    if (const int i = SlotOf(d, kMapTargets); i >= 0) static_cast<ElementMap*>(c)->RefreshTargetSlot(i);
}
void ElementMap::OnRefreshPost(const EventData& d, void* c) {
    if (const int i = SlotOf(d, kMapPosts); i >= 0) static_cast<ElementMap*>(c)->RefreshPostSlot(i);
}
void ElementMap::OnRefreshMarker(const EventData& d, void* c) {
    if (const int i = SlotOf(d, kMapMarkers); i >= 0) static_cast<ElementMap*>(c)->RefreshMarkerSlot(i);
}

void ElementMap::OnEnableEvent(const EventData&, void* context) {
    auto* map = static_cast<ElementMap*>(context);
    map->SetState(kShowing);
    // A tiny step carries the new state through at once instead of at the next frame. The
    // qualified call reaches the element's own update and leaves out the map's, with its
    // projection of every icon.
    map->Element::Update(0.001f);
    map->NotifyVisibility();
}

void ElementMap::OnDisableEvent(const EventData&, void* context) {
    auto* map = static_cast<ElementMap*>(context);
    map->SetState(kHiding);
    map->Element::Update(0.001f);
    map->NotifyVisibility();
}

// Steps through the views: a hidden map opens small if that is allowed and large otherwise, small
// becomes large, and large goes back to small, or closes if the small map is refused. An event
// with value 0 does nothing, and the spawn map cannot be toggled away.
void ElementMap::OnToggleMode(const EventData& d, void* context) {
    auto* map = static_cast<ElementMap*>(context);
    if (d.GetEvent() == nullptr || d.GetValue() == 0 || map->mode_ == kSpawn) return;
    const bool wasShown = map->GetState() == kShowing || map->GetState() == kShown;
    if (!wasShown) {
        map->SetMode((map->mapFlags_ & kFlagAllowMiniMap) != 0 ? kSmall : kLarge);
    } else if (map->mode_ == kSmall) {
        map->SetMode(kLarge);
    } else {
        map->SetMode(kSmall);
        if ((map->mapFlags_ & kFlagMiniMapRefused) != 0) {
            map->SetState(kHiding);
            map->NotifyVisibility();
        }
    }
    map->Element::Update(0.001f);
    // The state is compared with the one on entry, so going from small to large sends no event
    // from here.
    const bool nowShown = map->GetState() == kShowing || map->GetState() == kShown;
    if (nowShown && !wasShown) map->FirePlayer(kHudMapEnable);
    if (!nowShown && wasShown) map->FirePlayer(kHudMapDisable);
    SK_LOG(LOG_INFORM, "map of player %d: mode %d, %s", static_cast<int>(map->GetPlayer()), map->mode_,
           nowShown ? "shown" : "hidden");
}

void ElementMap::OnChangeMode(const EventData& d, void* context) {
    if (d.GetEvent() == nullptr) return;
    const int type = d.GetEvent()->GetType();
    if (type != kEventCount && type != kEventValue) return;
    const int32_t m = static_cast<int32_t>(d.GetValue());
    if (m >= 0 && m < kModes) static_cast<ElementMap*>(context)->SetMode(m);
}

void ElementMap::OnPostHide(const EventData& d, void* context) {
    auto* map = static_cast<ElementMap*>(context);
    // This affects the small and large maps; UpdatePosts ignores the flag in spawn mode, where the
    // posts are there to be picked.
    map->mapFlags_ = static_cast<uint8_t>(d.GetValue() != 0 ? map->mapFlags_ | kFlagPostsHidden
                                                            : map->mapFlags_ & ~kFlagPostsHidden);
}

void ElementMap::SetMode(int32_t m) {
    if (m < 0 || m >= kModes) return;
    const int32_t state = GetState();
    // Asking for the mode already on the screen does nothing. A hidden map goes on even if the
    // mode is the same, since it has to be shown.
    if ((state == kShowing || state == kShown) && m == mode_) return;
    if (state != kShown) {
        SetState(kShowing);
        FirePlayer(kHudMapEnable);
    }
    // Must run before mode_ changes, because it hides the children of whatever mode is current.
    ShowModeChildren(false);
    mode_ = m;
    // A refused small map hides instead of drawing. mode_ stays small all the same, and the next
    // toggle sees a hidden map and opens the large one.
    if (m == kSmall && (mapFlags_ & kFlagAllowMiniMap) == 0 && (mapFlags_ & kFlagMiniMapRefused) != 0) {
        SetState(kHiding);
        NotifyVisibility();
        return;
    }
    // The small map leaves the group turned with the player. Large and spawn therefore start from
    // the unturned base_ once the map is set up.
    Matrix4 g = (mapFlags_ & kFlagSetUp) != 0 && m != kSmall ? base_ : GetMatrix();
    g.m[3][0] = pixelPosition_[m][0];
    g.m[3][1] = pixelPosition_[m][1];
    // base_ moves along, so the matrices Update builds from it turn about the new mode's position.
    base_.m[3][0] = g.m[3][0];
    base_.m[3][1] = g.m[3][1];
    SetMatrix(g);
    ShowModeChildren(true);
    Element::Update(0.001f);
    NotifyVisibility();
}

// Tells the rest of the HUD which map is up. Small turns the objective list and the large-map
// event off; large turns both on; spawn does the same and adds its own event; a hidden map turns
// both off. objectivesShown_ follows the objective list and is what IsHudHintState reports.
void ElementMap::NotifyVisibility() {
    if (!ValidPlayer()) return;
    const int32_t state = GetState();
    if (state == kShowing || state == kShown) {
        objectivesShown_ = mode_ != kSmall;
        FirePlayer(mode_ != kSmall ? kHudObjectivelistEnable : kHudObjectivelistDisable);
        if (mode_ == kSmall) FirePlayer(kHudMapSpawnLargeDisable);
        if (mode_ == kLarge) FirePlayer(kHudMapSpawnLarge);
        if (mode_ == kSpawn) {
            FirePlayer(kHudMapSpawn);
            FirePlayer(kHudMapSpawnLarge);
        }
    } else {
        objectivesShown_ = false;
        FirePlayer(kHudObjectivelistDisable);
        FirePlayer(kHudMapSpawnLargeDisable);
    }
}

void ElementMap::OnPlayerChanged() {
    character_ = Character::GetActive(GetLocalPlayerSlot(static_cast<int>(GetPlayer())));
}

void ElementMap::UpdateBackdropWindow() {
    const View& v = views_[mode_];
    const View& l = views_[kLarge];
    if (backdrop_[mode_] == nullptr) return;
    // The texture covers the large view, so the window is measured against it. With the large view
    // centred on 0 at range 500 and the small one at x 100 with range 50, u runs from 0.55 to
    // 0.65. In large mode the window is the whole texture, 0 to 1.
    backdrop_[mode_]->SetTexCoords((v.cx - v.range - l.cx) * l.scale + 0.5f, (v.cz - v.range - l.cz) * l.scale + 0.5f,
                                   (v.cx + v.range - l.cx) * l.scale + 0.5f, (v.cz + v.range - l.cz) * l.scale + 0.5f,
                                   false);
}

void ElementMap::UpdateNorthPointer() {
    ElementBitmap* n = north_[mode_];
    if (n == nullptr || backdrop_[mode_] == nullptr) return;
    float l, t, r, b;
    backdrop_[mode_]->GetRect(&l, &t, &r, &b);
    const float north = GetMapNorthAngle();
    // The pointer sits at the middle of the backdrop's upper edge. It turns by the north angle,
    // except on the small map, where that needs the north flag as well.
    const float angle = north != 0.0f && !(mode_ == kSmall && !GetMapNorthFlag()) ? north : 0.0f;
    PlaceAt(*n, 0.0f, -(b - t) * 0.5f, angle, 1.0f);
}

void ElementMap::UpdatePlayerMarkers() {
    float px = 0.0f, py = 0.0f;
    // Clamped, so a camera outside the level still gets a marker on the map's edge.
    WorldToMap(cameraPosition_, &px, &py, true);
    const float n = mode_ != kSmall && !GetMapNorthFlag() ? GetMapNorthAngle() : 0.0f;
    const float h = FastAtan2(-cameraDirection_.x, cameraDirection_.z) + n;
    const bool inVehicle = character_ != nullptr && character_->GetVehicle() != nullptr;
    // On foot the vehicle heading equals the view heading, so the second arrow below stays hidden.
    const float hv = inVehicle ? FastAtan2(-vehicleDirection_.x, vehicleDirection_.z) + n : h;
    // The small view is centred on the camera, so the player is drawn in the middle whatever the
    // projection said.
    if (mode_ == kSmall) px = py = 0.0f;
    // The models lie in the xz plane: B turns them to face the screen.
    Matrix4 b = Matrix4::Identity();
    b.m[1][1] = 0.0f, b.m[1][2] = -1.0f;
    b.m[2][1] = 1.0f, b.m[2][2] = 0.0f;
    auto place = [&](ElementModel3D* e, float angle) {
        const Matrix4& own = e->GetOwnMeshInfo().matrix;
        Matrix4 r, s;
        D3DXMatrixRotationZ(&r, angle - kPi);
        // The lengths of the model's own axes keep the scale the layout gave it; its own rotation
        // is dropped and replaced by the heading.
        D3DXMatrixScaling(&s, std::sqrt(Dot(own.Row(0), own.Row(0))), std::sqrt(Dot(own.Row(1), own.Row(1))),
                          std::sqrt(Dot(own.Row(2), own.Row(2))));
        Matrix4 m = b * r * s;
        m.m[3][0] = px, m.m[3][1] = py, m.m[3][2] = 0.0f;
        e->Red3DModelElementLite::SetMatrix(m);
    };
    if (ElementModel3D* fov = fov_[mode_]) place(fov, h);
    if (ElementModel3D* dir = direction_[mode_]) {
        // 0.2617994 is 15 degrees: the vehicle's arrow appears only when the vehicle points
        // clearly away from the view. At 10 degrees apart the two would nearly cover each other.
        const bool turned = std::fabs(hv - h) >= 0.2617994f;
        if (turned) place(dir, hv);
        dir->SetState(turned && mode_ != kSpawn ? kShowing : kHidden);
    }
}

float ElementMap::GetFireVisibility(GameObject* object, float distance) {
    if (object == nullptr) return 0.0f;
    return GetFireVisibility(object, distance, GetMapClassSettings(object->GetClass()).fireDistance);
}

// Returns how strongly a firing target shows, from 0 to 1. Beyond fireDistance the answer is 0
// before any weapon is looked at; otherwise the strongest shot of all seats counts. UpdateTargets
// uses it both to reveal a target and to tint it with the fire colour.
float ElementMap::GetFireVisibility(GameObject* object, float distance, float fireDistance) {
    if (object == nullptr || distance > fireDistance) return 0.0f;
    float best = 0.0f;
    // Every seat's weapons: a vehicle shows while any of its gunners fires.
    auto seat = [&best](Controllable* k) {
        for (int32_t i = 0; i < k->GetWeaponCount() && i < 16; ++i)
            if (Weapon* w = k->GetWeapon(i)) {
                const int32_t s = w->GetWeaponState();
                if (s != Weapon::kStateFiring && s != Weapon::kStateFiringSingle) continue;
                // Fades over the firing state: full as the shot leaves, none at the state's end.
                const float length = w->GetDuration();
                // Halfway through a firing state of 0.4 s the timer is 0.2 and the result 0.5. A
                // state without a length counts as full, and a non-finite result is skipped.
                const float left = length > 0.0f ? 1.0f - w->GetTimer() / length : 1.0f;
                if (std::isfinite(left)) best = std::max(best, std::clamp(left, 0.0f, 1.0f));
            }
    };
    int walked = 0;
    // The walk ends after 64 seats, which bounds the work whatever the list holds.
    for (GameObject::SeatList::Iterator it(object->GetSeatList()); it.Get() != nullptr && walked < 64; it.Next(), ++walked)
        seat(it.Get());
    if (walked == 0)
        if (Controllable* k = object->GetControllable()) seat(k);   // a controllable outside any seat list
    return best;
}

bool ElementMap::IsRevealBonusActive(GameObject* o) const {
    return o != nullptr && BonusManager::IsBonusActive(o->GetTeam(), BonusManager::kSensorArray);
}

bool ElementMap::IsEasyCampaign(GameObject* o) const {
    if (o == nullptr || !ValidPlayer() || !GetCampaignFlag()) return false;
    return GetProfileDifficulty(GetLocalPlayerSlot(static_cast<int>(GetPlayer()))) <= 2;
}

bool ElementMap::IsTargetDetected(GameObject* o, GameObject* object, const Vector3& delta, float distance) const {
    return IsTargetDetected(o, GetMapClassSettings(o->GetClass()), object, delta, distance);
}

bool ElementMap::IsTargetDetected(GameObject* o, const MapClassSettings& c, GameObject* object, const Vector3& delta,
                                  float distance) const {
    // Soldiers and rollgards of either side must pass the range tests below. Of the rest, only a
    // flyer, hover or walker of another team has to; neutral and own craft and all other objects
    // count as detected.
    const bool unit = object->IsKindOf(EntitySoldier::kTypeId) || object->IsKindOf(HashName("EntityRollgard"));
    if (!unit) {
        const bool craft = object->IsKindOf(HashName("EntityFlyer")) || object->IsKindOf(HashName("EntityHover")) ||
                           object->IsKindOf(HashName("EntityWalker"));
        if (!craft) return true;
        const int32_t team = object->GetTeam();
        if (team == 0 || (character_ != nullptr && team == character_->GetTeamIndex())) return true;
    }
    // Closer than nearDetect a target is seen in any direction, from farDetect on in none. In
    // between it has to lie inside the cone around the aim.
    if (distance < c.nearDetect) return true;
    if (distance >= c.farDetect) return false;
    const Controllable* k = o->GetControllable();
    const Vector3 aim = k != nullptr ? k->GetAimDirection() : o->GetMatrix().Row(2);
    // This compares the cosine of the angle in the ground plane. Both lengths are estimates, so a
    // target straight ahead can come out near 1.11 instead of 1. With no horizontal aim or offset
    // the length is 0 and the target is not detected.
    const float l = ApproxLength(delta.x, delta.z) * ApproxLength(aim.x, aim.z);
    return l > 0.0f && (delta.x * aim.x + delta.z * aim.z) / l > c.coneCosine;
}

// Decides for each slot whether its target shows, in which colour and how it is turned. The cheap
// tests come first: empty slot, off the map, no team. Then come the rules for friends and for
// detection, and last the cloak, which overrules them for hostile soldiers.
void ElementMap::UpdateTargets(GameObject* o) {
    Team* viewer = ViewerTeam(character_);
    const bool dedicated = IsNetworkGame() && IsDedicatedServer();
    if (!dedicated && (viewer == nullptr || o == nullptr)) {
        for (RedBitmapElement& b : targets_) b.SetVisible(false);
        return;
    }
    const float alpha = targetGroup_[mode_] != nullptr ? targetGroup_[mode_]->GetAlpha() : 1.0f;
    const bool reveal = IsMapShowingAllUnits() || IsRevealBonusActive(o);
    const bool easy = IsEasyCampaign(o);
    const MapClassSettings viewerSettings = GetMapClassSettings(o != nullptr ? o->GetClass() : nullptr);
    for (int i = 0; i < kMapTargets; ++i) {
        RedBitmapElement& icon = targets_[i];
        MapTarget& t = GetMapTarget(i);
        GameObject* object = t.object.Get();
        if (object == nullptr) {
            // The handle still names an object that is gone, so the slot is emptied for reuse; a
            // slot that was empty already is only hidden.
            if (t.object.StoredObject() != nullptr) t = MapTarget();
            icon.SetVisible(false);
            continue;
        }
        // A target off the map is hidden whatever the rules say: the projection first.
        float mx, my;
        if (!WorldToMap(object->GetPosition(), &mx, &my, false)) {
            icon.SetVisible(false);
            continue;
        }
        // Colour and relation both come from the team the object pretends to be, so a disguised
        // enemy looks like a member of that team here as well.
        const int32_t shown = object->GetDisguiseTeam();
        Team* team = Team::GetByIndex(shown);
        if (team == nullptr || viewer == nullptr) {
            icon.SetVisible(false);
            continue;
        }
        uint32_t colour = viewer->GetTeamColor(shown);
        const int8_t relation = team->GetRelation(viewer->GetIndex());
        icon.SetColor((icon.GetColor() & 0x00FFFFFFu) | (static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24));
        Vector3 delta(0, 0, 0);
        float distance = 0.0f;
        if (o != nullptr) {
            delta = object->GetPosition() - o->GetPosition();
            // The estimate is applied twice, first to x and y and then to that result and z, to
            // give a distance in space.
            const float horizontal = ApproxLength(delta.x, delta.y);
            distance = ApproxLength(horizontal, delta.z);
        }
        const float fire = GetFireVisibility(object, distance, t.settings.fireDistance);
        bool visible;
        // Targets that are not hostile and are marked for friends show without any detection.
        // Those left unmarked go through the same tests as enemies.
        if (relation >= 0 && t.showToFriends != 0) {
            visible = true;
            if (IsNetworkGame())
                if (Controllable* k = object->GetControllable())
                    if (Character* c = k->GetCharacter(); c != nullptr && c->GetPlayerIndex() >= 0 &&
                                                           IsPlayerOnFriendList(c->GetPlayerIndex()))
                        colour = kFriendColor;
        } else if (o != nullptr) {
            visible = reveal || easy || object == o || IsTargetDetected(o, viewerSettings, object, delta, distance) || fire > 0.0f;
        } else {
            visible = dedicated || fire > 0.0f;
        }
        if (visible && relation < 0 && object->IsKindOf(EntitySoldier::kTypeId) &&
            static_cast<EntitySoldier*>(object)->GetCloakByte() > 0)
            visible = false;
        if (!visible) {
            icon.SetVisible(false);
            continue;
        }
        if (object->IsActive()) {
            // An active target flashes toward the fire colour as strongly as it fires. An inactive
            // one is mixed half and half with dark grey instead.
            colour = BlendColor(colour, fireColor_, fire);
        } else if (const EntityClass* c = object->GetClass();
                   c != nullptr && c->flag && object->IsKindOf(HashName("EntityBuilding"))) {
            icon.SetVisible(false);   // a class of buildings that leave the map while inactive
            continue;
        } else {
            colour = BlendColor(colour, 0xFF404040u, 0.5f);
        }
        SetRgb(icon, colour);
        const float s = t.settings.iconScale;
        if (!(s != 0.0f) || !std::isfinite(s)) {
            icon.SetVisible(false);
            continue;
        }
        // The icon turns with the object's reversed forward axis, flattened to the ground. An
        // object facing straight up or down has no heading, so it falls back to (0, 1), which
        // leaves the icon unturned.
        Vector3 f = object->GetMatrix().Row(2) * -1.0f;
        f.y = 0.0f;
        const float fl = std::sqrt(f.x * f.x + f.z * f.z);
        const float nx = fl > 1e-6f ? f.x / fl : 0.0f, nz = fl > 1e-6f ? f.z / fl : 1.0f;
        Matrix4 m = Matrix4::Identity();
        m.m[0][0] = nz * s, m.m[0][1] = -nx * s;
        m.m[1][0] = nx * s, m.m[1][1] = nz * s;
        m.m[2][2] = s;
        m.m[3][0] = mx, m.m[3][1] = my;
        icon.SetMatrix(m);
        icon.SetVisible(true);
    }
}

void ElementMap::UpdatePosts(float a) {
    Team* viewer = ViewerTeam(character_);
    // The chosen spawn post; a network client holds the host's record and resolves it to its own post.
    CommandPost* chosen = character_ != nullptr ? NetResolveCommandPost(character_->GetSpawnPost()) : nullptr;
    for (int i = 0; i < kMapPosts; ++i) {
        RedBitmapElement& icon = posts_[i];
        MapPost& p = GetMapPost(i);
        GameObject* host = p.post != nullptr ? p.post->GetHost() : nullptr;
        const bool hidden = ((mapFlags_ & kFlagPostsHidden) != 0 && mode_ != kSpawn) || host == nullptr ||
                            !host->IsActive() || viewer == nullptr;
        if (hidden) {
            icon.SetVisible(false);
            highlights_[i].SetVisible(false);
            numbers_[i].SetVisible(false);
            continue;
        }
        const int32_t owner = host->GetTeam();
        uint32_t colour = viewer->GetTeamColor(owner);
        const int32_t capturing = p.post->GetCapturingTeam();
        // A post being taken by another team pulses toward that team's colour in the first quarter
        // of each second: the blend is 0.5 at 0.0625 s, full at 0.125 s and gone at 0.25 s. A
        // negative capturing team is shown as team 0.
        if (capturing != 0 && capturing != owner) {
            const float t = GetMissionTime();
            const float f = t - std::floor(t);
            if (f < 0.25f) {
                const uint32_t k = viewer->GetTeamColor(capturing < 0 ? 0 : capturing);
                colour = BlendColor(colour, k, f < 0.125f ? 8.0f * f : 8.0f * (0.25f - f));
            }
        }
        const float alpha = postGroup_[mode_] != nullptr ? std::clamp(postGroup_[mode_]->GetAlpha(), 0.0f, 1.0f) : 1.0f;
        icon.SetColor((static_cast<uint32_t>(alpha * 255.0f) << 24) | (colour & 0x00FFFFFFu));
        float mx, my, d;
        const Matrix4 hm = p.post->GetHostMatrix();
        // Clamped, so a post beyond the view stays on the edge as a direction hint. d keeps the
        // true squared distance for fading the number.
        WorldToMap(hm.Row(3), &mx, &my, true, &d);
        const float s = p.settings.iconScale;
        const bool building = host->GetObjectKind() == 1 || host->IsKindOf(HashName("EntityBuilding"));
        // Building icons stay upright on the map; other hosts turn with their heading.
        PlaceAt(icon, mx, my, building ? 0.0f : FastAtan2(hm.m[2][0], -hm.m[2][2]), s);
        icon.SetVisible(true);
        if ((mapFlags_ & kFlagPostNumbers) != 0 && (p.post->GetFlags() & CommandPost::kFlagShowNumber) != 0) {
            float sn, cs;
            FastSinCos(-a, &sn, &cs);
            RedTextElement& n = numbers_[i];
            // a is the turn Update gave the whole group. The text is turned by -a against it, so
            // the digits stay readable.
            n.SetRotationAndPosition(mx + 5.0f * cs, my - 5.0f * sn, -a, 1.0f, 1.0f);
            uint32_t c = postText_[mode_] != nullptr ? postText_[mode_]->GetInterfaceElement()->GetColor() : 0xFFFFFFFFu;
            if (mode_ == kSmall) {
                // The number fades toward the edge of the small map: at half the radius d is
                // 0.0625 and k 0.75, and at the edge d is 0.25 and k 0. Posts clamped to the rim
                // therefore show no number.
                const float k = std::clamp(1.0f - 4.0f * d, 0.0f, 1.0f);
                c = (c & 0x00FFFFFFu) | (static_cast<uint32_t>(static_cast<float>(c >> 24) * k) << 24);
            }
            n.SetColor(c);
            // The text is formatted only as the number appears, not in every frame.
            if (!n.IsVisible()) {
                char text[16];
                std::snprintf(text, sizeof text, "%d", static_cast<int>(p.post->GetNumber()));
                n.SetTextAscii(text, false);
                n.SetVisible(true);
            }
        } else {
            numbers_[i].SetVisible(false);
        }
        // The chosen post is marked on the spawn map alone, by a flash icon at twice the post
        // icon's scale.
        if (mode_ == kSpawn && chosen != nullptr && chosen == p.post) {
            RedBitmapElement& h = highlights_[i];
            h.SetColor(flashColor_);
            PlaceAt(h, mx, my, 0.0f, 2.0f * s);
            h.SetVisible(true);
        } else {
            highlights_[i].SetVisible(false);
        }
    }
}

void ElementMap::UpdateMarkers() {
    const int32_t team = character_ != nullptr ? character_->GetTeamIndex() : 0;
    Team* viewer = ViewerTeam(character_);
    MapMarker* table = GetActiveMarkerTable();
    const float t = GetMissionTime();
    const float f = t - std::floor(t);
    for (int i = 0; i < kMapMarkers; ++i) {
        RedBitmapElement& icon = markers_[i];
        // Each icon starts the frame hidden, so the early exits below need no clean-up.
        icon.SetVisible(false);
        MapMarker& m = table[i];
        // The mask has one bit per team: team 2 tests 0x4. Without a character the team is 0 and
        // bit 0 decides. The range test keeps the shift within 32 bits.
        if (team < 0 || team > 31 || (m.teamMask & (1u << team)) == 0) continue;
        GameObject* object = m.object.Get();
        if (object == nullptr && m.region == nullptr) continue;
        uint32_t colour = m.colour;
        // Flag 1 lets the marker fade out over each second: at 0.25 s its alpha is 191.
        if ((m.flags & 1) != 0) colour = (colour & 0x00FFFFFFu) | (static_cast<uint32_t>((1.0f - f) * 255.0f) << 24);
        Vector3 position;
        // A region wins over an object when the marker has both.
        if (m.region != nullptr) {
            position = m.region->GetCentre();
        } else {
            // Where the object is drawn (its display matrix), not where it collides.
            position = object->GetPosition() + (object->GetCurrentMatrix().Row(3) - object->GetMatrix().Row(3));
            // A marker colour with zero alpha stands for the colour of the object's team. It is
            // then made opaque, unless flag 1 is already driving the alpha.
            if ((m.colour >> 24) == 0 && viewer != nullptr)
                colour = (colour & 0xFF000000u) | (viewer->GetTeamColor(object->GetTeam()) & 0x00FFFFFFu);
            if ((m.colour >> 24) == 0 && (m.flags & 1) == 0) colour |= 0xFF000000u;
        }
        float mx, my;
        WorldToMap(position, &mx, &my, true);
        // Flag 2 makes the marker grow during each second: size 2 with amplitude 1 goes from 1 to
        // almost 3.
        const float z = (m.flags & 2) != 0 ? m.size * f + m.pulseAmplitude : m.size;
        float angle = 0.0f;
        if (mode_ == kSmall) {
            // The opposite of the turn Update gives the group, so marker pictures stay upright
            // while the map rotates; the north angle below is undone in the same way.
            angle = FastAtan2(-cameraDirection_.x, cameraDirection_.z);
        } else if (GetMapNorthAngle() != 0.0f) {
            angle = -GetMapNorthAngle();
        }
        icon.SetColor(colour);
        PlaceAt(icon, mx, my, angle, z);
        icon.SetVisible(true);
    }
}

// Runs the map for a frame. The camera, vehicle heading and small view are worked out first, then
// the group's rotation, then the backdrop, pointers and icons that depend on them; the base update
// comes last. While the map is hidden or time stands still, only the base update runs.
void ElementMap::Update(float dt) {
    // Done on the first update and not at load, so mission data such as the region and the posts
    // can be read by then.
    if ((mapFlags_ & kFlagSetUp) == 0) SetupLevelMap();
    const bool visible = GetState() == kShowing || GetState() == kShown;
    if (dt == 0.0f || !visible) {
        ElementGroupPlayer::Update(dt);
        return;
    }
    if (character_ == nullptr) OnPlayerChanged();   // the local player's character may come after the set-up
    GameObject* o = ControlledObject(character_);
    // The spawn map must work while the player has no unit; the other modes need one.
    if (character_ == nullptr || (mode_ != kSpawn && character_->GetUnit() == nullptr)) {
        // Nobody to show the map to yet.
        Show(false);
        ElementGroupPlayer::Update(dt);
        return;
    }
    if (PlayerView* view = GetPlayerView(character_->GetPlayerIndex()); view != nullptr && view->IsSpectating())
        SetState(kHiding);
    if (o != nullptr) {
        if (CameraManager* cm = GetCameraManager())
            if (const ViewCamera* v = cm->GetViewCamera(static_cast<int>(GetPlayer()))) {
                // Row 3 of the camera matrix is its position and row 2 its viewing direction.
                cameraPosition_ = v->matrix.Row(3);
                cameraDirection_ = v->matrix.Row(2);
            }
        vehicleDirection_ = cameraDirection_;
        if (Controllable* vehicle = character_->GetVehicle(); vehicle != nullptr && vehicle->GetEntity() != nullptr) {
            GameObject* e = vehicle->GetEntity();
            Matrix4 vm = e->GetMatrix();
            // In a network game with interpolation on, the vehicle's heading comes from the
            // interpolated matrix, so the arrow agrees with what is drawn.
            if (IsNetworkGame() && GetSoldierDrawOptions().renderInterpolation) GetInterpolatedMatrix(e->GetInterpolationSlot(), &vm);
            vehicleDirection_ = vm.Row(2) * -1.0f;
        }
        const Vector3& vel = o->GetVelocity();
        const float speed = std::sqrt(vel.x * vel.x + vel.z * vel.z);
        const MapClassSettings c = GetMapClassSettings(ZoomClass(o));
        const float span = c.zoomSpeedFull - c.zoomSpeedStart;
        // The small map zooms with ground speed. With start 10 and full 30, a speed of 20 gives
        // 0.5, and ranges of 100 and 200 then give 150. If both speeds are equal the low range is
        // used.
        const float t = span != 0.0f ? std::clamp((speed - c.zoomSpeedStart) / span, 0.0f, 1.0f) : 0.0f;
        float range = c.rangeLow + (c.rangeHigh - c.rangeLow) * t;
        if (IsNetworkGame() && (o->GetCategoryMask() & 0x10u) != 0) range = 125.0f;   // a walker's fixed range
        // The range is a divisor below: anything finite under 1 becomes 1, and NaN or infinity
        // becomes 125.
        if (!(range >= 1.0f) || !std::isfinite(range)) range = std::isfinite(range) ? 1.0f : 125.0f;
        views_[kSmall].cx = cameraPosition_.x;
        views_[kSmall].cz = cameraPosition_.z;
        views_[kSmall].range = range;
        views_[kSmall].scale = 0.5f / range;
    }
    float a = 0.0f;
    if (mode_ == kSmall) {
        a = -FastAtan2(-cameraDirection_.x, cameraDirection_.z);
        Matrix4 r;
        D3DXMatrixRotationZ(&r, a);
        // The rotation comes first and base_ second, so the map turns about its own centre and is
        // then put in its place.
        SetMatrix(r * base_);
    } else if (GetMapNorthAngle() != 0.0f) {
        a = GetMapNorthAngle();
        Matrix4 r;
        D3DXMatrixRotationZ(&r, a);
        SetMatrix(r * base_);
    }
    UpdateBackdropWindow();
    UpdateNorthPointer();
    if (!(IsNetworkGame() && IsDedicatedServer())) UpdatePlayerMarkers();
    UpdateTargets(o);
    UpdatePosts(a);
    UpdateMarkers();
    ElementGroupPlayer::Update(dt);
}

// Finds the post under a screen point for a given team. Only icons now visible can be hit, and
// where two overlap the lower slot wins. The hot spots tested here are made in ShowModeChildren.
CommandPost* ElementMap::FindPostAt(float x, float y, int32_t team, const CommandPost* excluded) {
    for (int i = 0; i < kMapPosts; ++i) {
        MapPost& p = GetMapPost(i);
        if (p.post == nullptr || p.post == excluded || !posts_[i].IsVisible()) continue;
        GameObject* host = p.post->GetHost();
        if (host == nullptr || host->GetTeam() != team) continue;
        if (posts_[i].GetHotSpot() != nullptr && posts_[i].GetHotSpot()->HitTest(x, y)) return p.post;
    }
    return nullptr;
}

}  // namespace HUD

namespace {

// The hint state of views without a map element.
constexpr int kHintViews = 4;
bool s_hintWithoutMap[kHintViews] = {};

}  // namespace

bool IsHudHintState(int local) {
    // The map's own state is used where the player has one. Without a map the array above answers,
    // and an index outside 0..3 reads as false.
    if (const HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(local)) return map->AreObjectivesShown();
    return local >= 0 && local < kHintViews && s_hintWithoutMap[local];
}

void SetHudHintState(int local, bool on) {
    // Stored in the same place IsHudHintState reads from. A value set while there is no map stays
    // in the array and is not handed to a map made later; an index outside 0..3 is dropped.
    if (HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(local))
        map->SetObjectivesShown(on);
    else if (local >= 0 && local < kHintViews)
        s_hintWithoutMap[local] = on;
}
