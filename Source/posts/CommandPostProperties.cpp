// The command post's instance properties (each line of its host's placement) and the copy for a client's view.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "Source/core/MissionSession.h"
#include "Source/objects/EntityClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/world/RedPath.h"
#include "Source/world/RedRegion.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "base/StringPool.h"

namespace {

// Given to the region record both when a sphere is first built and when FollowHost rebuilds it, so
// the shape stays the same.
constexpr uint32_t kSphereShape = 0xAFD98518u;

// Voice-over keys [listener, post side pair][cue kind]; the pairs below.
struct VoiceOverRow {
    int32_t listener;
    int32_t post;
    uint32_t keys[CommandPost::kCueKinds];
};
// Sides 1 and 2 are paired with each other, and so are 3 and 4; other listener and post pairs have
// no key here. The column is the cue kind: 0x9E71F320 in the first row fills voiceOver_[1][1][1].
constexpr VoiceOverRow kVoiceOver[] = {
    {1, 1, {0x13AD1EA0u, 0x9E71F320u, 0x22BD3453u, 0xFD4B3AA1u, 0xBA31CB0Au}},
    {1, 2, {0x64340317u, 0xC0FC4645u, 0xE018B5A4u, 0x1ADDABEAu, 0xF7C6ECCBu}},
    {2, 1, {0xD74A7FCBu, 0x2446D141u, 0x87834218u, 0x23121DDEu, 0x05F2BEC7u}},
    {2, 2, {0xBD2190B4u, 0x1816200Cu, 0xDED807E7u, 0xC2871425u, 0x6F900A76u}},
    {3, 3, {0x951D8F40u, 0xA4E3CE40u, 0xF8D18CF3u, 0x1BD37E41u, 0xBE2AD02Au}},
    {3, 4, {0x7B21958Eu, 0xB2BA322Au, 0x8653E871u, 0x6D015027u, 0x1F5E25A0u}},
    {4, 3, {0x1934685Eu, 0x9F6648DAu, 0x0D03A541u, 0x6EB55FF7u, 0x66A3FA90u}},
    {4, 4, {0x8F270798u, 0xD4D671E8u, 0x5BA686BBu, 0x3EE46599u, 0xB708CE82u}},
};

// The localized "level.<world>.<label>" text, else null (a key cut by the buffer gives none).
const char16_t* LabelText(const char* world, const char* label) {
    if (world == nullptr || world[0] == 0) return nullptr;
    char key[256];
    const int n = std::snprintf(key, sizeof key, "level.%s.%s", world, label);
    // snprintf returns the length it wanted to write, so a result of 256 or more means the key was
    // cut and would hash to a different name.
    if (n < 0 || n >= static_cast<int>(sizeof key)) return nullptr;
    return Localize(HashName(key), true);
}

const RedRegion* Region(const char* name) { return FindRegionById(HashName(name)); }
// An empty name gives null, so an empty value clears a path that was set before.
const RedPath* Path(const char* name) { return name[0] != 0 ? FindPath(HashName(name)) : nullptr; }

}  // namespace

// The world's own text is preferred and the terrain's is the fallback. When neither has one,
// displayName_ ends up null while label_ is still set.
void CommandPost::SetLabel(const char* label) {
    label_ = InternName(HashName(label), label);
    if (label_ == nullptr) return;
    displayName_ = LabelText(GetWorldName(), label_);
    if (displayName_ == nullptr) displayName_ = LabelText(GetTerrainName(), label_);
}

// Gives the post a sphere for its capture and control regions where a region key has not already
// set one. With a capture region named earlier, only the control region gets a sphere. The new
// regions are also kept in ownRegions_, which is how FollowHost knows which ones it may move.
void CommandPost::SetRegionFromRadius(float radius) {
    // Written as a negated comparison so that NaN is refused along with zero and negative radii.
    if (!(radius > 0.0f) || !std::isfinite(radius)) return;
    GameObject* host = GetHost();
    const RedRegion** targets[2] = {&captureRegion_, &controlRegion_};
    for (int i = 0; i < 2; ++i) {
        if (*targets[i] != nullptr || ownRegions_[i] != nullptr) continue;
        RegionRecord record;
        record.matrix = host != nullptr ? host->GetMatrix() : Matrix4::Identity();
        record.radius = radius;
        record.size = Vector3(radius, radius, radius);
        record.id = host != nullptr ? host->GetObjectId() : 0;
        record.typeHash = kSphereShape;
        auto* region = new (std::nothrow) RedRegion;
        if (region == nullptr) return;
        region->ConstructFromRecord(record);
        region->SetRadius(radius);
        ownRegions_[i] = region;
        *targets[i] = region;
    }
}

void CommandPost::FollowHost(GameObject* host) {
    // The spheres of the radius key stay round a host that moves (a command vehicle).
    for (RedRegion* region : ownRegions_) {
        if (region == nullptr) continue;
        const Matrix4& m = host->GetMatrix();
        const Vector3 d = region->GetCentre() - m.Row(3);
        // Rebuilds are skipped while the centre is within 0.0001 units of the host (1e-8 is the
        // squared distance), so a host at rest costs little. A turn on the spot does not matter to
        // a sphere.
        if (Dot(d, d) < 1e-8f) continue;
        RegionRecord record;
        record.matrix = m;
        // Radius, size and id are read from the region before it is rebuilt; only the matrix comes
        // from the host.
        record.radius = region->GetRadius();
        record.size = region->GetSize();
        record.id = region->GetId();
        record.typeHash = kSphereShape;
        region->ConstructFromRecord(record);
        region->SetRadius(record.radius);
    }
}

void CommandPost::SetHostProperties(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    int32_t n = 0;
    float f = 0.0f;
    switch (nameHash) {
        case kInstLabel: SetLabel(value); return;
        case kInstNumber:
            if (ParsePropertyInt(value, &n)) number_ = n;
            return;
        case kInstShowNumber:
            if (ParsePropertyInt(value, &n))
                flags_ = static_cast<uint8_t>(n != 0 ? flags_ | kFlagShowNumber : flags_ & ~kFlagShowNumber);
            return;
        case kInstLocalAllowance:
            if (ParsePropertyInt(value, &n)) localAllowance_ = n;
            return;
        case kInstSpawnWeight:
            // Negative weights are raised to 0.
            if (ParsePropertyFloat(value, &f)) spawnWeight_ = f < 0.0f ? 0.0f : f;
            return;
        case kInstCaptureRegion: captureRegion_ = Region(value); return;
        case kInstControlRegion: controlRegion_ = Region(value); return;
        case kInstKillRegion: killRegion_ = Region(value); return;
        case kInstSpawnArea: spawnArea_ = Region(value); return;
        case kInstRadius:
            if (ParsePropertyFloat(value, &f)) SetRegionFromRadius(f);
            return;
        case kInstSpawnPath: spawnPath_ = Path(value); return;
        case kInstAllySpawnPath: allySpawnPath_ = Path(value); return;
        case kInstBonusPath: bonusPath_ = Path(value); return;
        default: break;
    }
    for (int bit = 0; bit < 6; ++bit)
        if (nameHash == kVehicleExclusionKeys[bit]) {
            // Each key owns one bit of the mask: the fourth key, index 3, adds 8. A value of zero
            // or less leaves the mask unchanged and does not remove a bit.
            if (ParsePropertyInt(value, &n) && n > 0) vehicleExclusion_ |= 1u << bit;
            return;
        }
    // The keys are those of the class, but the values go into this post's own tables.
    int32_t side = FindSideKey(CommandPostClass::kBleedKeys, nameHash);
    int32_t* table = bleedValues_;
    if (side < 0 && (side = FindSideKey(CommandPostClass::kAttackKeys, nameHash)) >= 0) table = attackValues_;
    if (side < 0 && (side = FindSideKey(CommandPostClass::kDefendKeys, nameHash)) >= 0) table = defendValues_;
    if (side >= 0) {
        if (ParsePropertyInt(value, &n)) table[side] = n;
        return;
    }
    for (const VoiceOverRow& row : kVoiceOver)
        for (int k = 0; k < kCueKinds; ++k)
            if (nameHash == row.keys[k]) {
                voiceOver_[row.listener][row.post][k].SetFromName(value);
                return;
            }
}

// Copies what a client needs to show the post: regions, paths, names and voice lines, but no
// timers or per-side values. The region pointers are borrowed. ownRegions_ is not copied, so
// FollowHost on the copy moves none of the source's spheres.
void CommandPost::CopyFrom(const CommandPost& other) {
    captureRegion_ = other.captureRegion_;
    controlRegion_ = other.controlRegion_;
    spawnPath_ = other.spawnPath_;
    allySpawnPath_ = other.allySpawnPath_;
    bonusPath_ = other.bonusPath_;
    name_ = other.name_;
    label_ = other.label_;
    displayName_ = other.displayName_;
    for (int l = 0; l < kSides; ++l)
        for (int p = 0; p < kSides; ++p)
            for (int k = 0; k < kCueKinds; ++k) voiceOver_[l][p][k].Assign(other.voiceOver_[l][p][k]);
}
