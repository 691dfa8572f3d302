/*
 * Fills a chain of mount descriptions from hashed text properties and copies such chains deeply.
 * SetProperty walks to the last desc and either appends a new one or lets that desc read the
 * value, so the order of properties matters: those after an append belong to the new desc. Barrel
 * properties go to the barrel picked by a static counter which all descs share and which making
 * any desc sets back to 0, so reading two chains in turns would mix up their barrels.
 */
#include "Source/ai/AimerDesc.h"

#include <cmath>
#include <cstdio>

#include "Graphics/PC/RedModel.h"
#include "base/Geometry.h"
#include "base/NameHash.h"

int32_t AimerDesc::s_currentBarrel = 0;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kPi = 3.1415927f;

// Exactly `count` finite floats from the text.
bool ReadFloats(const char* text, float* out, int count) {
    float v[3] = {};
    // Empty text gives EOF, which is below any count. Numbers past the count are ignored, and
    // `out` is written once all have passed, so a bad value leaves the old one whole.
    const int n = std::sscanf(text, "%f %f %f", &v[0], &v[1], &v[2]);
    if (n < count) return false;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i])) return false;
    for (int i = 0; i < count; ++i) out[i] = v[i];
    return true;
}

bool ReadFlag(const char* text, uint8_t* out) {
    int value = 0;
    if (std::sscanf(text, "%d", &value) != 1) return false;
    *out = value != 0 ? 1 : 0;
    return true;
}

}  // namespace

AimerDesc::AimerDesc() { s_currentBarrel = 0; }

AimerDesc::AimerDesc(const AimerDesc& other) {
    s_currentBarrel = 0;
    CopyFields(other);
}

AimerDesc& AimerDesc::operator=(const AimerDesc& other) {
    if (this != &other) CopyFields(other);
    return *this;
}

AimerDesc::~AimerDesc() {
    // The chain goes link by link, not by recursion.
    std::unique_ptr<AimerDesc> rest = std::move(next);
    while (rest != nullptr) rest = std::move(rest->next);
}

// Everything but the chain link. A new field has to be added here too, or copies will silently
// keep its default.
void AimerDesc::CopyOwnFields(const AimerDesc& other) {
    for (int i = 0; i < kMaxBarrels; ++i) barrels[i] = other.barrels[i];
    barrelCount = other.barrelCount;
    pitchMin = other.pitchMin;
    pitchMax = other.pitchMax;
    pitchRate = other.pitchRate;
    yawMin = other.yawMin;
    yawMax = other.yawMax;
    yawRate = other.yawRate;
    yawWraps = other.yawWraps;
    restDirection = other.restDirection;
    pivotPosition = other.pivotPosition;
    pivotRotation = other.pivotRotation;
    rootBone = other.rootBone;
    rootParentBone = other.rootParentBone;
    skipInBarrelCycle = other.skipInBarrelCycle;
    fireRegardless = other.fireRegardless;
    boneDepth = other.boneDepth;
}

// The new chain is built aside and swapped in last, so `other` may itself be a link of this chain:
// the old links live until the copy is done.
void AimerDesc::CopyFields(const AimerDesc& other) {
    CopyOwnFields(other);
    std::unique_ptr<AimerDesc> copy;
    AimerDesc* last = nullptr;
    for (const AimerDesc* d = other.next.get(); d != nullptr; d = d->next.get()) {
        auto link = std::make_unique<AimerDesc>();
        AimerDesc* raw = link.get();
        raw->CopyOwnFields(*d);
        if (last == nullptr)
            copy = std::move(link);
        else
            last->next = std::move(link);
        last = raw;
    }
    next = std::move(copy);
}

int32_t AimerDesc::CountChain() const {
    int32_t n = 0;
    for (const AimerDesc* d = this; d != nullptr; d = d->next.get()) ++n;
    return n;
}

bool AimerDesc::SetProperty(uint32_t nameHash, const char* text, const RedModel* model) {
    if (text == nullptr) text = "";
    AimerDesc* last = this;
    while (last->next != nullptr) last = last->next.get();
    if (nameHash == 0x665D96EAu) {
        // The count includes this desc, so an append at eight is refused.
        if (CountChain() >= kMaxChain) return false;
        last->next = std::make_unique<AimerDesc>();
        return true;
    }
    return last->SetOwnProperty(nameHash, text, model);
}

bool AimerDesc::SetOwnProperty(uint32_t nameHash, const char* text, const RedModel* model) {
    // The counter stays within 0 to 3, as it is raised only while the next index is below
    // kMaxBarrels.
    AimerBarrel& barrel = barrels[s_currentBarrel];
    const auto barrelTaken = [&] {
        // Raises the count and never lowers it; stepping to another barrel does not count it until
        // a property is read for it.
        if (barrelCount < s_currentBarrel + 1) barrelCount = s_currentBarrel + 1;
        return true;
    };
    float v[3] = {};
    switch (nameHash) {
    case 0x1E534B12u:
        barrel.bone = HashNameCrc(text);
        // The barrel's own bone serves as the fire point bone unless a later property names
        // another.
        barrel.firePointBone = barrel.bone;
        if (model != nullptr) barrel.parentBone = model->GetBonePositionInParent(barrel.bone, &barrel.position);
        return barrelTaken();
    case 0x2E5375DAu:
    case 0x4274FC96u:
        barrel.firePointBone = HashNameCrc(text);
        if (model != nullptr) model->GetBonePositionInParent(barrel.firePointBone, &barrel.firePointOffset);
        return barrelTaken();
    case 0x5A29D1CBu:
        if (ReadFloats(text, v, 1)) barrel.recoilDistance = v[0];
        return barrelTaken();
    case 0xEF095EA9u:
        if (ReadFloats(text, v, 1)) {
            // Adds to the offset, so it builds on what a fire point bone gave, and a repeat adds
            // again. A value of 2.0 moves the fire point 2.0 along z and sets the recoil distance
            // to 0.5.
            barrel.firePointOffset.z += v[0];
            barrel.recoilDistance = v[0] * 0.25f;
        }
        return barrelTaken();
    case 0xE98F377Cu:
        if (s_currentBarrel + 1 < kMaxBarrels) ++s_currentBarrel;   // past the fourth barrel: ignored
        return true;
    case 0x2D6487BDu:
        if (ReadFloats(text, v, 2)) {
            pitchMin = v[0] * kDegreesToRadians;
            pitchMax = v[1] * kDegreesToRadians;
        }
        return true;
    case 0x4106141Fu:
        // Not converted like the limits: the aimer uses rates as radians per second.
        if (ReadFloats(text, v, 1)) pitchRate = v[0];
        return true;
    case 0xA9C3675Cu:
        if (ReadFloats(text, v, 2)) {
            yawMin = v[0] * kDegreesToRadians;
            yawMax = v[1] * kDegreesToRadians;
            // Set when the range spans 180 degrees, where a signed yaw would jump from pi to -pi:
            // "90 270" wraps, "-30 30" does not.
            yawWraps = yawMin > 0.0f && yawMin <= kPi && yawMax >= kPi && yawMax < 2.0f * kPi ? 1 : 0;
        }
        return true;
    case 0x486A6946u:
        if (ReadFloats(text, v, 1)) yawRate = v[0];
        return true;
    case 0x3F38083Cu:
        if (ReadFloats(text, v, 3)) restDirection = Vector3(v[0], v[1], v[2]);
        return true;
    case 0x78ED58EEu:
    case 0xE856B41Eu:
        if (ReadFloats(text, v, 3)) pivotPosition = Vector3(v[0], v[1], v[2]);
        return true;
    case 0xC182ABC2u: {
        rootBone = HashNameCrc(text);
        if (model == nullptr) return true;
        Matrix4 inParent = Matrix4::Identity();
        rootParentBone = model->GetBoneMatrixInParent(rootBone, &inParent);
        // With no parent found, the pivot keeps what earlier properties gave it.
        if (rootParentBone != 0) {
            pivotPosition = inParent.Row(3);
            QuaternionFromMatrix(&pivotRotation, inParent);
        }
        boneDepth = 0;
        // Counts the bones above the root bone, from which Aimer::StartChain takes its priority.
        // The cap ends the walk if the parents form a loop.
        for (uint32_t bone = model->GetParentBoneName(rootBone); bone != 0 && boneDepth < kMaxBoneDepth;
             bone = model->GetParentBoneName(bone))
            ++boneDepth;
        return true;
    }
    case 0x407E801Eu:
        ReadFlag(text, &skipInBarrelCycle);
        return true;
    case 0x444F8958u:
        ReadFlag(text, &fireRegardless);
        return true;
    default:
        return false;
    }
}
