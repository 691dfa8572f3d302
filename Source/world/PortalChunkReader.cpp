/*
 * Builds the visibility sectors and portals of a level from its chunk and hands scenery to them.
 * Sector records create volumes and bind the objects they name; portal records create quads
 * between two sectors found by name. Portals are linked to their sectors once all records are
 * read, and scenery still without a sector then goes to the default one. A broken sector or portal
 * is logged and left out while reading goes on.
 */
#include "Source/world/PortalChunkReader.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Graphics/scene/pvs/Manager.h"
#include "Graphics/scene/pvs/Portal.h"
#include "Graphics/scene/pvs/Sector.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

PortalChunkReader::FindScenery s_find = nullptr;
PortalChunkReader::ForEachScenery s_forEach = nullptr;

// Values beyond `count` are not looked at; too few values fail just as a NaN or infinity does.
bool FiniteValues(const PropertyRecord& r, uint32_t count) {
    if (r.valueCount < count) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!std::isfinite(r.GetFloat(i))) return false;
    return true;
}

void Bind(pvs::IDisplayable* d, pvs::Sector* sector) {
    if (d == nullptr || sector == nullptr) return;
    d->SetVisibilityManaged(true);
    sector->AddStatic(d);
}

}  // namespace

// Either hook may be null, and the binding pass that uses it is then skipped.
void PortalChunkReader::SetSceneryHooks(FindScenery find, ForEachScenery forEach) {
    s_find = find;
    s_forEach = forEach;
}

// The first record that is neither a sector nor a portal ends the reading, yet what was read so
// far is still linked and the result is true. Only a missing manager gives false.
bool PortalChunkReader::Read(ChunkCursor& cursor) {
    if (manager_ == nullptr) return false;
    std::vector<pvs::Portal*> made;
    PropertyRecord record;
    while (cursor.HasMore()) {
        if (cursor.ReadProperty(record) == nullptr) break;
        if (record.nameHash == HashName("Sector")) {
            const char* text = record.GetText(0);
            char name[256];
            std::snprintf(name, sizeof name, "%s", text != nullptr ? text : "");
            ChunkCursor scope;
            if (cursor.PeekTag() == ChunkTag("SCOP")) cursor.EnterScope(scope);
            ReadSector(scope, name);
        } else if (record.nameHash == HashName("Portal")) {
            ChunkCursor scope;
            if (cursor.PeekTag() == ChunkTag("SCOP")) cursor.EnterScope(scope);
            if (pvs::Portal* p = ReadPortal(scope)) made.push_back(p);
        } else {
            break;
        }
    }
    // Only the portals this chunk made are linked.
    for (pvs::Portal* p : made) {
        if (p->GetSectorA() != nullptr) p->GetSectorA()->AddPortal(p);
        // A portal with the same sector on both sides, such as two unknown names that both fall
        // back to the default, is added once.
        if (p->GetSectorB() != nullptr && p->GetSectorB() != p->GetSectorA()) p->GetSectorB()->AddPortal(p);
    }
    if (s_forEach != nullptr) {
        // Runs after the sectors have bound their named objects, since it picks up only what has
        // no sector yet. The default sector travels through the context pointer because the lambda
        // captures nothing.
        s_forEach(
            [](pvs::IDisplayable* d, void* outside) {
                if (d != nullptr && d->GetSector() == nullptr) Bind(d, static_cast<pvs::Sector*>(outside));
            },
            manager_->GetDefaultSector());
    }
    SK_LOG(LOG_INFORM, "port: %d sectors, %d portals", sectors_, portals_);
    return true;
}

// Nothing is created until the whole scope has been read and checked, so a bad record leaves no
// half-built sector behind. `broken` holds the reason for the log, and a later bad record replaces
// an earlier one.
void PortalChunkReader::ReadSector(ChunkCursor& scope, const char* name) {
    float base = 0.0f, height = 0.0f;
    std::vector<pvs::SectorPoint> points;
    std::vector<uint32_t> objects;
    const char* broken = nullptr;
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) break;
        if (r.nameHash == HashName("Base")) {
            if (!FiniteValues(r, 1)) broken = "a base that is not a number";
            else base = r.GetFloat(0);
        } else if (r.nameHash == HashName("Height")) {
            if (!FiniteValues(r, 1)) broken = "a height that is not a number";
            else height = r.GetFloat(0);
        } else if (r.nameHash == HashName("Point")) {
            // The second number changes sign, as the third does in a portal's position: 4 and 7
            // become (4, -7).
            if (!FiniteValues(r, 2)) broken = "a point that is not two numbers";
            else if (points.size() >= kMaxPoints) broken = "more than 128 outline points";
            else points.push_back({r.GetFloat(0), -r.GetFloat(1)});
        } else if (r.nameHash == HashName("Object")) {
            if (const char* t = r.GetText(0)) objects.push_back(HashName(t));
        } else {
            break;
        }
    }
    if (broken == nullptr && points.size() < 3) broken = "fewer than 3 outline points";
    // Two finite values can still overflow when added, for example 3e38 and 3e38.
    if (broken == nullptr && !std::isfinite(base + height)) broken = "a top that is not a number";
    pvs::Sector* sector = broken == nullptr ? manager_->CreateSector() : nullptr;
    if (broken == nullptr && sector == nullptr) broken = "out of memory";
    if (broken != nullptr) {
        SK_LOG(LOG_WARNING, "port: sector \"%s\" left out: %s", name, broken);
        return;
    }
    // A repeated name replaces the earlier entry, so portals read after this point get the newer
    // sector.
    sectorMap_[HashName(name)] = sector;
    pvs::SectorVolume* volume = sector->GetVolume();
    // Height counts up from the base: base 2 and height 5 span 2 to 7.
    volume->SetHeights(base, base + height);
    for (const pvs::SectorPoint& p : points) volume->AddPoint(p.u, p.v);
    // The names must be stored first, because AttachSectorObjects reads them back from the sector.
    for (uint32_t id : objects) sector->GetObjectNames()->Push(id);
    AttachSectorObjects(sector);
    ++sectors_;
}

void PortalChunkReader::AttachSectorObjects(pvs::Sector* sector) {
    if (s_find == nullptr) return;
    for (uint32_t id : *sector->GetObjectNames()) Bind(s_find(id), sector);
}

// A portal's shape comes either from two opposite corners or from a position, rotation, width and
// height; corners that differ win. Linking the portal to its sectors is left to Read.
pvs::Portal* PortalChunkReader::ReadPortal(ChunkCursor& scope) {
    Vector3 lower, upper, position;
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};   // x, y, z, w
    float width = 0.0f, height = 0.0f;
    char names[2][256] = {{}, {}};
    const char* broken = nullptr;
    PropertyRecord r;
    auto three = [&](Vector3* out, bool negateThird) {
        if (!FiniteValues(r, 3)) {
            broken = "a corner or position that is not three numbers";
            return;
        }
        *out = {r.GetFloat(0), r.GetFloat(1), negateThird ? -r.GetFloat(2) : r.GetFloat(2)};
    };
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) break;
        switch (r.nameHash) {
        case HashName("LowerCorner"): three(&lower, false); break;
        case HashName("UpperCorner"): three(&upper, false); break;
        case HashName("Position"): three(&position, true); break;
        case HashName("Rotation"):
            if (!FiniteValues(r, 4)) {
                broken = "a rotation that is not four numbers";
                break;
            }
            // The record's order and signs differ from the x, y, z, w used here. The values 0, 0,
            // 1, 0 put 1 in w, which is no rotation.
            q[0] = -r.GetFloat(3);
            q[1] = r.GetFloat(0);
            q[2] = -r.GetFloat(1);
            q[3] = r.GetFloat(2);
            break;
        case HashName("width"):
            if (!FiniteValues(r, 1)) broken = "a width that is not a number";
            else width = r.GetFloat(0);
            break;
        case HashName("height"):
            if (!FiniteValues(r, 1)) broken = "a height that is not a number";
            else height = r.GetFloat(0);
            break;
        case HashName("Sector1"):
        case HashName("Sector2"): {
            const char* t = r.GetText(0);
            std::snprintf(names[r.nameHash == HashName("Sector1") ? 0 : 1], 256, "%s", t != nullptr ? t : "");
            break;
        }
        // A plain break would leave only the switch; the jump ends the record loop as well.
        default: goto done;
        }
    }
done:
    Vector3 v[4];
    const Vector3 span = upper - lower;
    if (D3DXVec3Length(&span) > 0.0f) {
        // The corners' second and third numbers trade places, making an upright quad. Lower (0, 0,
        // 0) and upper (4, 1, 3) give (4, 3, 1), (0, 3, 0), (0, 0, 0) and (4, 0, 1).
        v[0] = {upper.x, upper.z, upper.y};
        v[1] = {lower.x, upper.z, lower.y};
        v[2] = {lower.x, lower.z, lower.y};
        v[3] = {upper.x, lower.z, upper.y};
    } else {
        Quaternion rotation{q[0], q[1], q[2], q[3]};
        D3DXQuaternionNormalize(&rotation, &rotation);
        Matrix4 m;
        D3DXMatrixRotationQuaternion(&m, &rotation);
        // The translation row goes in after the rotation call, which writes the whole matrix.
        m.Row(3) = position;
        const float w = width / 2.0f, h = height / 2.0f;
        const Vector3 local[4] = {{w, -h, 0.0f}, {w, h, 0.0f}, {-w, h, 0.0f}, {-w, -h, 0.0f}};
        for (int i = 0; i < 4; ++i) v[i] = Transform(local[i], m);
    }
    if (broken == nullptr) {
        // The cross product of the two edges at the first corner is zero when the quad is a line
        // or a point. The negated test also turns away NaN.
        const Vector3 area = Cross(v[1] - v[0], v[3] - v[0]);
        if (!(D3DXVec3LengthSq(&area) > 0.0f)) broken = "no area (corners equal and no width or height)";
    }
    pvs::Portal* portal = broken == nullptr ? manager_->CreatePortal() : nullptr;
    if (broken == nullptr && portal == nullptr) broken = "out of memory";
    if (broken != nullptr) {
        SK_LOG(LOG_WARNING, "port: portal between \"%s\" and \"%s\" left out: %s", names[0], names[1], broken);
        return nullptr;
    }
    // An empty or unknown name means the default sector. The map holds only sectors read so far,
    // so a sector must come before the portals that name it.
    auto sectorOf = [&](const char* name) {
        const auto it = name[0] != 0 ? sectorMap_.find(HashName(name)) : sectorMap_.end();
        return it != sectorMap_.end() && it->second != nullptr ? it->second : manager_->GetDefaultSector();
    };
    portal->SetSectorA(sectorOf(names[0]));
    portal->SetSectorB(sectorOf(names[1]));
    for (const Vector3& p : v) portal->GetVertices().Push(p);
    portal->Finalize();
    ++portals_;
    return portal;
}
