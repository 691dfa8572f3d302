// Stand-in for the HUD's map model and map display until they are built: markers and class rules are kept in their tables (merged by target, icon and size) and logged as INFORM lines; the north angle and the display flags are kept; nothing is drawn.
#include "Source/hud/MapDisplayServices.h"

#include "Source/objects/GameObject.h"
#include "base/Log.h"

namespace {

MapMarker s_markers[kMapMarkers];
MapClassRule s_rules[kMapClassRules];
float s_north = 0.0f;
bool s_northFlag = false;
uint32_t s_displayFlags[kMapDisplayViews] = {};
bool s_showAll = false;

// Expects exactly one of object and region to be set, which the callers test first. The null test
// on m.region keeps an object's marker from matching by region.
bool SameTarget(MapMarker& m, GameObject* object, const RedRegion* region) {
    return object != nullptr ? m.object.Get() == object : (m.region != nullptr && m.region == region);
}

uint8_t Flags(bool blink, bool pulse) { return static_cast<uint8_t>((blink ? 1 : 0) | (pulse ? 2 : 0)); }

}  // namespace

void AddMapMarker(GameObject* object, const RedRegion* region, float size, uint32_t icon, uint32_t teamMask,
                  uint32_t colourName, bool markAsTarget, bool blink, bool pulse, float pulseAmplitude) {
    // Equal results of the two null tests mean both or neither were given. An empty team mask is
    // refused as well, because a stored mask of 0 marks an entry as free.
    if ((object == nullptr) == (region == nullptr) || teamMask == 0) return;
    int free = -1;
    for (int i = 0; i < kMapMarkers; ++i) {
        MapMarker& m = s_markers[i];
        if (m.teamMask == 0) {
            // The first free entry is only remembered here; the scan goes on, since a later entry
            // may already hold this target.
            if (free < 0) free = i;
            continue;
        }
        if (!SameTarget(m, object, region)) continue;
        // Sizes are compared exactly, so a merge needs the very same float. Teams 0x2 added to a
        // marker of 0x4 give 0x6, while its colour and markAsTarget stay as first stored.
        if (m.icon == icon && m.size == size) {
            m.teamMask |= teamMask;
            m.pulseAmplitude = pulseAmplitude;
            // Only bits 0 and 1 are replaced by the new blink and pulse; higher flag bits survive
            // the merge.
            m.flags = static_cast<uint8_t>((m.flags & ~3u) | Flags(blink, pulse));
            SK_LOG(LOG_INFORM, "map marker %d: teams 0x%08x", i, m.teamMask);
            return;
        }
        // Another icon or size: those teams see the new marker instead.
        m.teamMask &= ~teamMask;
        // Example: a marker for teams 0x6 that loses 0x2 stays with 0x4; one that held just 0x2 is
        // emptied, and its entry can take the new marker below.
        if (m.teamMask == 0) {
            m = MapMarker();
            if (free < 0) free = i;
        }
    }
    if (free < 0) return;
    MapMarker& m = s_markers[free];
    m = MapMarker();
    m.object.Set(object);
    m.region = region;
    m.teamMask = teamMask;
    m.icon = icon;
    m.size = size;
    m.colourName = colourName;
    m.markAsTarget = markAsTarget;
    m.pulseAmplitude = pulseAmplitude;
    m.flags = Flags(blink, pulse);
    SK_LOG(LOG_INFORM, "map marker %d: icon %08x size %g for teams 0x%08x", free, icon, size, teamMask);
}

void RemoveMapMarker(GameObject* object, const RedRegion* region, uint32_t teamMask) {
    if ((object == nullptr) == (region == nullptr)) return;
    for (MapMarker& m : s_markers) {
        if (m.teamMask == 0 || !SameTarget(m, object, region)) continue;
        m.teamMask &= ~teamMask;
        // The whole entry is reset, not just its mask, so that no object handle or region pointer
        // stays behind in a free entry.
        if (m.teamMask == 0) m = MapMarker();
    }
    SK_LOG(LOG_INFORM, "map markers removed for teams 0x%08x", teamMask);
}

void AddClassMapMarker(uint32_t classHash, uint32_t icon, float size, uint32_t teamMask, uint32_t colourName,
                       bool markAsTarget, bool blink, bool pulse, float pulseAmplitude) {
    for (MapClassRule& r : s_rules) {
        if (r.classHash == classHash && r.teamMask == teamMask) return;
        if (r.classHash != 0) continue;
        // The initialiser follows the field order of MapClassRule, so a field moved or inserted
        // there has to be matched here.
        r = {classHash, teamMask, icon, size, colourName, markAsTarget, pulseAmplitude, Flags(blink, pulse)};
        SK_LOG(LOG_INFORM, "map class marker %08x for teams 0x%08x (objects not marked: no map model yet)", classHash,
               teamMask);
        return;
    }
}

void RemoveClassMapMarker(uint32_t classHash, uint32_t teamMask) {
    // One overlapping team bit is enough: a rule for teams 0x6 goes entirely when 0x2 is removed.
    // The first such rule ends the search.
    for (MapClassRule& r : s_rules)
        if (r.classHash == classHash && (r.teamMask & teamMask) != 0) {
            r = MapClassRule();
            return;
        }
}

const MapMarker& GetMapMarker(int index) {
    // An index out of range yields this blank marker, whose team mask 0 reads as a free entry, so
    // callers need no null test.
    static const MapMarker s_none;
    return index >= 0 && index < kMapMarkers ? s_markers[index] : s_none;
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
    // A view outside 0 and 1 is ignored here and reads as 0 in GetMapDisplayFlags.
    if (view >= 0 && view < kMapDisplayViews) s_displayFlags[view] = flags;
}
void SetMapShowAllUnits(bool on) { s_showAll = on; }
bool IsMapShowingAllUnits() { return s_showAll; }

void ResetMapDisplay() {
    for (MapMarker& m : s_markers) m = MapMarker();
    for (MapClassRule& r : s_rules) r = MapClassRule();
    s_north = 0.0f;
    s_northFlag = false;
    for (uint32_t& f : s_displayFlags) f = 0;
    s_showAll = false;
}
