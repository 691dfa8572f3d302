/*
 * Holds what the HUD map shows in fixed tables and announces changed slots through HUD events that
 * carry the slot index. Adding a target first applies its class rule, which goes through
 * AddMapMarker into the active marker table, and then fills the target slot with the object and a
 * copy of its class settings. Marker changes are also passed on to the network code when
 * MapModelCanWrite allows it. The tables hold handles and plain pointers into level memory, so the
 * functions that store them first make sure the discard hook is registered.
 */
#include "Source/hud/MapModel.h"

#include "Source/hud/ElementMap.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/HudMapServices.h"
#include "Source/hud/TargetTracker.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetMapMarkerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/posts/CommandPost.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

struct ColorRow {
    uint32_t name;
    uint32_t argb;
};

// Searched from the top in both directions, by name and by colour. Row 0 doubles as the answer for
// an unknown name, and its alpha of 0 selects the marked object's team colour. The colours have to
// stay distinct, or FindMarkerColorName would return the name of the earlier row.
constexpr ColorRow kColors[kMarkerColors] = {
    {0x00000000u, 0x00000000u}, {HashName("white"), 0xFFFFFFFFu}, {0x7EA5F49Eu, 0xFFC0C0C0u},
    {0xE41B46AFu, 0xFF808080u}, {0x3657EDC3u, 0xFF404040u},       {0x568F4BA4u, 0xFF000000u},
    {HashName("red"), 0xFFDF2020u}, {HashName("green"), 0xFF20DF20u}, {HashName("blue"), 0xFF2020DFu},
    {0x4961533Au, 0xFF20DFDFu}, {0x63E629E8u, 0xFFDF20DFu},       {0x05BF6449u, 0xFFDFDF20u},
    {0x45B473EBu, 0xFFDF8020u},
};

MapTarget s_targets[kMapTargets];
MapPost s_posts[kMapPosts];
MapMarker s_hostMarkers[kMapMarkers];
MapMarker s_clientMarkers[kMapMarkers];
// Points at one of the two tables above. Marker reads, additions and removals go through it, so
// switching it changes which set they see without copying anything.
MapMarker* s_active = s_hostMarkers;
MapClassRule s_rules[kMapClassRules];
float s_north = 0.0f;
bool s_northFlag = false;
uint32_t s_displayFlags[kMapDisplayViews] = {};
bool s_showAll = false;

void FireRefresh(int event, int index) { FireHudInt(GetHudPlayerEvent(event), index); }

// Nothing of a discarded level stays in the tables: its objects' slots, its posts and its regions.
void DropLevelEntriesIn(const void* begin, const void* end) {
    // The stored address is compared instead of asking the handle for a live object, so a slot
    // whose object has already died is cleared too. No refresh event is fired for the slots
    // dropped here.
    for (int i = 0; i < kMapTargets; ++i)
        if (LiesInSpan(s_targets[i].object.StoredObject(), begin, end)) s_targets[i] = MapTarget();
    for (MapPost& p : s_posts)
        if (LiesInSpan(p.post, begin, end)) p = MapPost();
    for (MapMarker* table : {s_hostMarkers, s_clientMarkers})
        for (int i = 0; i < kMapMarkers; ++i)
            if (LiesInSpan(table[i].region, begin, end) || LiesInSpan(table[i].object.StoredObject(), begin, end))
                table[i] = MapMarker();
}

void EnsureDiscardHook() {
    // A function's static is initialised once, so the hook is registered on the first call and
    // later calls cost nothing more than a test.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropLevelEntriesIn);
    (void)s_hooked;
}

uint8_t Flags(bool blink, bool pulse) { return static_cast<uint8_t>((blink ? 1 : 0) | (pulse ? 2 : 0)); }

bool SameTarget(MapMarker& m, GameObject* object, const RedRegion* region) {
    // The stored pointer is tested first, so an entry that marks a region is passed over. Get then
    // has to return the object itself, which a dead one no longer does.
    if (object != nullptr) return m.object.StoredObject() != nullptr && m.object.Get() == object;
    return m.region != nullptr && m.region == region;
}

uint32_t ClassHashOf(const GameObject* o) {
    const EntityClass* c = o != nullptr ? o->GetClass() : nullptr;
    return c != nullptr ? c->GetTypeNameHash() : 0u;
}

// Every object of the id table and every character's unit whose class is the hash.
template <class F>
void ForEachObjectOfClass(uint32_t classHash, F&& f) {
    // The two walks can meet the same object twice if a character's unit also has a table id. The
    // callbacks used here tolerate that: a second identical marker merges into the first, and a
    // second removal finds no teams left to take.
    for (uint32_t id = 0; id < ObjectIdTable::kEntries; ++id) {
        Entity* e = ObjectIdTable::Find(id);
        GameObject* o = e != nullptr ? e->AsGameObject() : nullptr;
        if (o != nullptr && ClassHashOf(o) == classHash) f(o);
    }
    for (int32_t i = 0; i < Character::GetCapacity(); ++i) {
        Character* c = Character::Get(i);
        Controllable* unit = c != nullptr ? c->GetUnit() : nullptr;
        GameObject* o = unit != nullptr ? unit->GetEntity() : nullptr;
        if (o != nullptr && ClassHashOf(o) == classHash) f(o);
    }
}

void AddRuleMarker(const MapClassRule& r, GameObject* o) {
    // Unpacks the flags the rule was stored with, bit 0 for blink and bit 1 for pulse, because
    // AddMapMarker takes them as two bools.
    AddMapMarker(o, nullptr, r.size, r.icon, r.teamMask, r.colourName, r.markAsTarget, (r.flags & 1) != 0,
                 (r.flags & 2) != 0, r.pulseAmplitude);
}

}  // namespace

MapClassSettings GetMapClassSettings(const EntityClass* c) {
    MapClassSettings s;
    // Without a class the defaults of MapClassSettings stand, for example an icon scale of 1 and a
    // far detection of 60.
    if (c == nullptr) return s;
    // Gives the numbered words of the class their map meaning. The result is a copy, so a later
    // change to the class reaches a target or post only when it is added or updated again.
    s.iconScale = c->value1;
    s.zoomSpeedStart = c->value2;
    s.zoomSpeedFull = c->value3;
    s.rangeLow = c->value4;
    s.rangeHigh = c->value5;
    s.icon = c->mapIcon;
    s.kept = c->value6;
    s.nearDetect = c->value7;
    s.fireDistance = c->value8;
    s.farDetect = c->value9;
    s.coneCosine = c->coneCosine;
    return s;
}

void MapModelReset() {
    EnsureDiscardHook();
    // Entries are cleared without refresh events. The north angle, the display flags and the
    // show-all switch are left alone; ResetMapDisplay clears those as well.
    for (MapTarget& t : s_targets) t = MapTarget();
    for (MapPost& p : s_posts) p = MapPost();
    for (MapClassRule& r : s_rules) r = MapClassRule();
    for (MapMarker& m : s_hostMarkers) m = MapMarker();
    for (MapMarker& m : s_clientMarkers) m = MapMarker();
    s_active = s_hostMarkers;
}

bool MapModelCanWrite() {
    // One world (the default setting): the participant never enters a client view and writes everything.
    if (!IsNetworkGame() || IsSingleWorldNet()) return true;
    // With separate worlds, a participant that is also the dedicated server writes only outside
    // the client view (true != false), and any other process writes only inside it (false !=
    // true). The other two combinations are refused, so one change is not entered from both sides.
    return (IsNetParticipant() && IsDedicatedServer()) != IsNetClientViewActive();
}

MapTarget& GetMapTarget(int index) {
    static MapTarget s_none;
    // The spare entry is wiped on each call with a bad index, so whatever a caller wrote through
    // the reference earlier is gone. Such callers share the one object and should not keep the
    // reference.
    if (index < 0 || index >= kMapTargets) return s_none = MapTarget();
    return s_targets[index];
}

MapPost& GetMapPost(int index) {
    static MapPost s_none;
    if (index < 0 || index >= kMapPosts) return s_none = MapPost();
    return s_posts[index];
}

MapMarker* GetActiveMarkerTable() { return s_active; }
bool IsClientMarkerTableActive() { return s_active == s_clientMarkers; }
// Only the pointer moves; the client entries keep their content until ClearClientMarkerTable or a
// reset.
void UseClientMarkerTable() { s_active = s_clientMarkers; }
void UseHostMarkerTable() { s_active = s_hostMarkers; }
void ClearClientMarkerTable() {
    for (MapMarker& m : s_clientMarkers) m = MapMarker();
}
void MapModelSessionEndHook() {}

uint32_t LookupMarkerColor(uint32_t nameHash) {
    for (const ColorRow& r : kColors)
        if (r.name == nameHash) return r.argb;
    return kColors[0].argb;
}

uint32_t FindMarkerColorName(uint32_t argb) {
    // An argb that is not in the table gives 0, which is also the name of row 0.
    for (const ColorRow& r : kColors)
        if (r.argb == argb) return r.name;
    return 0;
}

void MapAddTarget(GameObject* object, bool showToFriends) {
    if (object == nullptr || !MapModelCanWrite() || object->GetClass() == nullptr) return;
    EnsureDiscardHook();
    // Comes before the slot search, so the object gets its class marker even when all 450 target
    // slots are taken.
    ApplyClassMarkerRule(object);
    int slot = -1;
    for (int i = 0; i < kMapTargets; ++i) {
        GameObject* held = s_targets[i].object.Get();
        // The search does not stop at the first empty slot, because the object may sit further
        // down. If slot 2 is empty and slot 7 holds the object, slot 7 wins and no second entry
        // appears.
        if (held == object) {
            slot = i;
            break;
        }
        // Slots whose object has died are reset on the way, so they can be used again without an
        // explicit removal.
        if (held == nullptr) {
            s_targets[i] = MapTarget();
            if (slot < 0) slot = i;
        }
    }
    if (slot < 0) return;
    s_targets[slot].object.Set(object);
    s_targets[slot].showToFriends = showToFriends ? 1 : 0;
    s_targets[slot].settings = GetMapClassSettings(object->GetClass());
    FireRefresh(kHudMapRefreshTarget, slot);
}

void MapRemoveTarget(GameObject* object) {
    if (object == nullptr || !MapModelCanWrite() || object->GetClass() == nullptr) return;
    for (int i = 0; i < kMapTargets; ++i) {
        // By the stored pointer: a destructor's object no longer reads as live.
        if (s_targets[i].object.StoredObject() != object) continue;
        s_targets[i] = MapTarget();
        // Fired after the slot is emptied, so a listener that reads the slot finds it blank.
        FireRefresh(kHudMapRefreshTarget, i);
        return;
    }
}

uint32_t GetMapTargetCount() {
    uint32_t n = 0;
    // Counts live objects only; a slot whose object died without being removed adds nothing.
    for (MapTarget& t : s_targets) n += t.object.Get() != nullptr ? 1u : 0u;
    return n;
}

void MapUpdatePost(const CommandPost* constPost) {
    auto* post = const_cast<CommandPost*>(constPost);
    if (post == nullptr || !MapModelCanWrite()) return;
    GameObject* host = post->GetHost();
    // The settings come from the class of the post's host object, so a post without a host is not
    // entered.
    if (host == nullptr || host->GetClass() == nullptr) return;
    EnsureDiscardHook();
    int slot = -1;
    for (int i = 0; i < kMapPosts; ++i) {
        // A post already in the table keeps its slot and has its settings read anew. A new post
        // takes the first empty slot, and with 16 posts held it is dropped without an event.
        if (s_posts[i].post == post) {
            slot = i;
            break;
        }
        if (s_posts[i].post == nullptr && slot < 0) slot = i;
    }
    if (slot < 0) return;
    s_posts[slot].post = post;
    s_posts[slot].settings = GetMapClassSettings(host->GetClass());
    FireRefresh(kHudMapRefreshPost, slot);
}

void MapRemovePost(const CommandPost* post) {
    if (post == nullptr || !MapModelCanWrite()) return;
    for (int i = 0; i < kMapPosts; ++i)
        if (s_posts[i].post == post) {
            s_posts[i] = MapPost();
            FireRefresh(kHudMapRefreshPost, i);
            return;
        }
}

uint32_t GetMapPostCount() {
    uint32_t n = 0;
    for (const MapPost& p : s_posts) n += p.post != nullptr ? 1u : 0u;
    return n;
}

void AddMapMarker(GameObject* object, const RedRegion* region, float size, uint32_t icon, uint32_t teamMask,
                  uint32_t colourName, bool markAsTarget, bool blink, bool pulse, float pulseAmplitude) {
    if ((object == nullptr) == (region == nullptr)) return;
    EnsureDiscardHook();
    MapMarker* table = s_active;
    // The teams that may still have to be taken from this target's other markers. It shrinks
    // during the scan, while teamMask stays whole for the new entry.
    uint32_t remaining = teamMask;
    int freeEntry = -1;
    int result = -1;
    for (int i = 0; i < kMapMarkers; ++i) {
        MapMarker& m = table[i];
        if (m.teamMask == 0) {
            if (freeEntry < 0) freeEntry = i;
            if (remaining == 0) break;
            continue;
        }
        if (!SameTarget(m, object, region)) continue;
        if (m.icon == icon && m.size == size) {
            m.teamMask |= teamMask;
            m.pulseAmplitude = pulseAmplitude;
            m.flags = static_cast<uint8_t>((m.flags & ~3u) | Flags(blink, pulse));
            result = i;
            break;
        }
        // Another icon or size: those teams see the new marker instead.
        const uint32_t shared = m.teamMask & remaining;
        m.teamMask &= ~shared;
        remaining &= ~shared;
        if (m.teamMask == 0) {
            m = MapMarker();
            if (freeEntry < 0) freeEntry = i;
        }
        if (remaining == 0 && freeEntry >= 0) break;
    }
    // Reached without a match. If the table is full the marker is not stored, result stays -1 and
    // nothing is announced.
    if (result < 0 && freeEntry >= 0 && teamMask != 0) {
        MapMarker& m = table[freeEntry];
        m = MapMarker();
        m.object.Set(object);
        m.region = region;
        m.teamMask = teamMask;
        m.icon = icon;
        m.size = size;
        m.colourName = colourName;
        m.colour = LookupMarkerColor(colourName);
        m.markAsTarget = markAsTarget;
        m.pulseAmplitude = pulseAmplitude;
        m.flags = Flags(blink, pulse);
        result = freeEntry;
        SK_LOG(LOG_INFORM, "map marker %d: icon %08x size %g for teams 0x%08x", freeEntry, icon,
               static_cast<double>(size), teamMask);
    }
    if (object != nullptr && markAsTarget) TargetTracker::MarkObject(object, teamMask);
    if (result >= 0 && MapModelCanWrite()) {
        // The colour name is looked up from the stored colour, so a name missing from the table
        // goes out as 0. After a merge it is still the first marker's colour that is sent.
        NetNoteMapMarker(result, table[result].teamMask, table[result].icon, table[result].size,
                         FindMarkerColorName(table[result].colour));
        FireRefresh(kHudMapRefreshMarker, result);
    }
}

void RemoveMapMarker(GameObject* object, const RedRegion* region, uint32_t teamMask) {
    if ((object == nullptr) == (region == nullptr)) return;
    uint32_t remaining = teamMask;
    for (int i = 0; i < kMapMarkers && remaining != 0; ++i) {
        MapMarker& m = s_active[i];
        if (m.teamMask == 0 || !SameTarget(m, object, region)) continue;
        const uint32_t shared = m.teamMask & remaining;
        // Entries that share no team are skipped, so the network hears only of markers that really
        // changed.
        if (shared == 0) continue;
        m.teamMask &= ~shared;
        remaining &= ~shared;
        if (m.teamMask == 0) m = MapMarker();
        // Comes after the reset, so a freed entry is reported with team mask 0 and blank values.
        if (MapModelCanWrite()) NetNoteMapMarker(i, m.teamMask, m.icon, m.size, FindMarkerColorName(m.colour));
    }
    if (MapModelCanWrite() && object != nullptr) TargetTracker::UnmarkObject(object, teamMask);
}

void AddClassMapMarker(uint32_t classHash, uint32_t icon, float size, uint32_t teamMask, uint32_t colourName,
                       bool markAsTarget, bool blink, bool pulse, float pulseAmplitude) {
    // A hash of 0 marks a free rule, so it cannot name a class.
    if (classHash == 0) return;
    for (MapClassRule& r : s_rules) {
        if (r.classHash == classHash && r.teamMask == teamMask) return;
        if (r.classHash != 0) continue;
        r = {classHash, teamMask, icon, size, colourName, markAsTarget, pulseAmplitude, Flags(blink, pulse)};
        const MapClassRule rule = r;
        // Marks the objects that exist already; those that come later get their marker from
        // MapAddTarget through ApplyClassMarkerRule.
        ForEachObjectOfClass(classHash, [&](GameObject* o) { AddRuleMarker(rule, o); });
        return;
    }
}

void ClearClassMarkerRule(int index) {
    if (index < 0 || index >= kMapClassRules || s_rules[index].classHash == 0) return;
    const MapClassRule rule = s_rules[index];
    // Removal goes by object and teams, not by icon. A marker put directly on such an object for
    // the same teams therefore goes along with the rule's own.
    ForEachObjectOfClass(rule.classHash, [&](GameObject* o) { RemoveMapMarker(o, nullptr, rule.teamMask); });
    s_rules[index] = MapClassRule();
}

void RemoveClassMapMarker(uint32_t classHash, uint32_t teamMask) {
    for (int i = 0; i < kMapClassRules; ++i)
        if (s_rules[i].classHash == classHash && classHash != 0 && (s_rules[i].teamMask & teamMask) != 0) {
            ClearClassMarkerRule(i);
            return;
        }
}

void ApplyClassMarkerRule(GameObject* object) {
    const uint32_t hash = ClassHashOf(object);
    // No class and a class hash of 0 end here alike; without this test the hash would match the
    // free rules.
    if (hash == 0) return;
    for (const MapClassRule& r : s_rules)
        if (r.classHash == hash) {
            AddRuleMarker(r, object);
            return;
        }
}

const MapMarker& GetMapMarker(int index) {
    static const MapMarker s_none;
    return index >= 0 && index < kMapMarkers ? s_active[index] : s_none;
}

const MapClassRule& GetMapClassRule(int index) {
    static const MapClassRule s_none;
    return index >= 0 && index < kMapClassRules ? s_rules[index] : s_none;
}

void SetMapNorthAngle(float radians, bool flag) {
    s_north = radians;
    s_northFlag = flag;
}
float GetMapNorthAngle() { return s_north; }
bool GetMapNorthFlag() { return s_northFlag; }

uint32_t GetMapDisplayFlags(int view) { return view >= 0 && view < kMapDisplayViews ? s_displayFlags[view] : 0; }

void SetMapDisplayFlags(int view, uint32_t flags) {
    if (view < 0 || view >= kMapDisplayViews) return;
    s_displayFlags[view] = flags;
    // The flags are stored first, so they are kept even when the view has no map element to apply
    // them to.
    if (HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(view)) map->ApplyDisplayFlags(flags);
}

void SetMapShowAllUnits(bool on) { s_showAll = on; }
bool IsMapShowingAllUnits() { return s_showAll; }

void ResetMapDisplay() {
    MapModelReset();
    s_north = 0.0f;
    s_northFlag = false;
    for (uint32_t& f : s_displayFlags) f = 0;
    s_showAll = false;
}
void ResetMapModel() { ResetMapDisplay(); }
