/*
 * Reads the text properties of a prop class and creates its props. SetProperty passes each key
 * through ReadProperty, which handles the prop's own keys and hands the others to the geometry
 * class, then takes the vehicle-only bodies out of two collision sets again. Some keys depend on
 * earlier ones: the model must be loaded before bones or bodies can be found by name, and a bone
 * line attaches the class selected last. Derived classes copy the settings and own a separate
 * attachment array.
 */
#include "Source/objects/EntityPropClass.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Source/collision/CollisionBodyMesh.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityProp.h"
#include "Source/objects/GameModel.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kLightClassType = HashName("EntityLightClass");
// The five inline-primitive keys (body name, parent name, shape word, six numbers).
constexpr uint32_t kPrimitiveKeys[5] = {0x7CDCCF2Au, 0x07D00083u, 0x330ACAABu, 0x8CF29543u, 0xFEC8CEA9u};

// Clamps instead of wrapping: 300 gives 255 and -5 gives 0.
bool ReadByte(int value, uint8_t* out) {
    *out = static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
    return true;
}

}  // namespace

// Copies words one by one, so on failure the earlier ones are already in the buffer while *rest is
// untouched.
bool ReadBoundedWords(const char* text, int count, char (*words)[64], const char** rest) {
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        while (*p != 0 && std::isspace(static_cast<unsigned char>(*p))) ++p;
        const char* start = p;
        while (*p != 0 && !std::isspace(static_cast<unsigned char>(*p))) ++p;
        const size_t n = static_cast<size_t>(p - start);
        // A length of 0 means the text ended too early. The limit of 63 leaves the last of the 64
        // bytes for the terminator.
        if (n == 0 || n > EntityPropClass::kMaxWord) return false;
        std::memcpy(words[i], start, n);
        words[i][n] = 0;
    }
    // This points right behind the last word, so any blank before the remaining text is kept.
    if (rest != nullptr) *rest = p;
    return true;
}

EntityPropClass::EntityPropClass(uint32_t labelHash) : EntityGeometryClass(labelHash) {}

EntityPropClass::EntityPropClass(EntityPropClass* base, uint32_t typeNameHash)
    : EntityGeometryClass(base, typeNameHash),
      secondModel(base->secondModel),
      alternateModel(base->alternateModel),
      collisionMesh(base->collisionMesh),
      largeObject(base->largeObject),
      loopSound(base->loopSound),
      startSound(base->startSound),
      stopSound(base->stopSound),
      emitterOffset(base->emitterOffset),
      propFlags(base->propFlags) {
    std::memcpy(minTint, base->minTint, sizeof(minTint));
    std::memcpy(maxTint, base->maxTint, sizeof(maxTint));
    // The array is deleted by its owner's destructor, so sharing the base's would free it twice.
    // It is allocated at full capacity to let this class append its own lines, and the count stays
    // 0 if the allocation fails.
    if (base->attachmentCount_ > 0) {
        attachments_ = new (std::nothrow) Attachment[kMaxAttachments];
        if (attachments_ != nullptr) {
            attachmentCount_ = base->attachmentCount_;
            for (int i = 0; i < attachmentCount_; ++i) attachments_[i] = base->attachments_[i];
        }
    }
}

EntityPropClass::~EntityPropClass() { delete[] attachments_; }

bool EntityPropClass::HasMotionWatch() const {
    return startSound.IsSet() || stopSound.IsSet() || (propFlags & kFlagLoopAtRest) != 0;
}

// A loop sound alone counts here but does not need the motion watch.
bool EntityPropClass::HasMotionSounds() const { return loopSound.IsSet() || HasMotionWatch(); }

void EntityPropClass::ReadModel(const char* name) {
    const CollisionMesh* mesh = FindCollisionMesh(HashName(name));
    // A body already listed under this name is kept and no second one is added.
    if (mesh != nullptr && collisionModel.FindBodyByName(HashName("CollisionMesh")) < 0) {
        auto* body = new (std::nothrow) CollisionBodyMesh(mesh, HashName("CollisionMesh"));
        // A body the collision model refuses still belongs to this function and must be deleted;
        // collisionMesh is set only once the body is in.
        if (body != nullptr && !collisionModel.AddBody(body)) delete body;
        else if (body != nullptr) collisionMesh = mesh;
    }
    // Needs the geometry already loaded; a radius of exactly 10 is not large.
    largeObject = GetGeometryBounds(geometry).radius > 10.0f;
}

bool EntityPropClass::ReadTint(const char* value, uint8_t* out) {
    int v[4] = {};
    // All four numbers are read before any is stored, so a short line keeps the old tint. The %i
    // format also takes hexadecimal and octal: "0x80" is 128 and "010" is 8.
    if (std::sscanf(value, "%i %i %i %i", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
    for (int i = 0; i < 4; ++i) ReadByte(v[i], &out[i]);
    return true;
}

bool EntityPropClass::ReadAttachment(const char* value) {
    char word[1][64];
    const char* rest = nullptr;
    if (!ReadBoundedWords(value, 1, word, &rest)) return true;   // a longer word skips the line
    float v = -1.0f;
    // The value is optional: "hp_top 0.5" gives 0.5, while "hp_top" alone or with an unreadable
    // number gives -1.
    if (rest != nullptr && *rest != 0 && !ParsePropertyFloat(rest, &v)) v = -1.0f;
    if (attachmentCount_ >= kMaxAttachments) return true;   // the seventeenth is ignored
    const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    Matrix4 bone = Matrix4::Identity();
    // The bone matrix is looked up now and stored, so the model line must come first; an unknown
    // bone attaches nothing.
    if (model == nullptr || !model->GetBoneMatrix(HashNameCrc(word[0]), &bone)) return true;
    if (attachments_ == nullptr) attachments_ = new (std::nothrow) Attachment[kMaxAttachments];
    if (attachments_ == nullptr) return false;
    attachments_[attachmentCount_++] = Attachment{bone, selected_, v};
    return true;
}

bool EntityPropClass::ReadInlinePrimitive(uint32_t nameHash, const char* value) {
    // The geometry reader takes "body shape parent ..."; the prop's lines give
    // "body parent shape ...", every word at most 63 characters.
    char words[3][64];
    const char* rest = nullptr;
    if (!ReadBoundedWords(value, 3, words, &rest)) {
        ReportBadProperty(nameHash, value);
        return false;
    }
    char line[256];
    // Swaps the second and third words: "b p s 1 2" becomes "b s p 1 2". No blank is needed before
    // the last part because rest brings its own.
    const int n = std::snprintf(line, sizeof(line), "%s %s %s%s", words[0], words[2], words[1], rest);
    // snprintf returns the length it wanted to write, so 256 or more means the line was cut; it is
    // rejected rather than read with numbers missing.
    if (n < 0 || static_cast<size_t>(n) >= sizeof(line)) {
        ReportBadProperty(nameHash, value);
        return false;
    }
    return EntityGeometryClass::SetProperty(nameHash, line);
}

void EntityPropClass::KeepVehicleOnlyBodies() {
    if (vehicleOnly_ == 0) return;
    // Clears only the marked bits: with body 2 marked, a set of binary 111 becomes 011.
    for (uint32_t kind : {0x02u, 0x400u})
        collisionModel.SetKindMask(kind, CollisionMask::FromBits(collisionModel.GetKindMask(kind).Bits() & ~vehicleOnly_));
}

bool EntityPropClass::SetProperty(uint32_t nameHash, const char* value) {
    // The result is held back so that the sets are corrected even when the key was not taken.
    const bool taken = ReadProperty(nameHash, value);
    KeepVehicleOnlyBodies();
    return taken;
}

bool EntityPropClass::ReadProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return EntityGeometryClass::SetProperty(nameHash, value);
    for (uint32_t key : kPrimitiveKeys)
        if (key == nameHash) return ReadInlinePrimitive(nameHash, value);
    switch (nameHash) {
        case kPropModel:
            // The geometry reader goes first because ReadModel uses the geometry's bounds. The
            // marks are cleared since they are body indexes chosen for the previous model.
            EntityGeometryClass::SetProperty(nameHash, value);
            vehicleOnly_ = 0;
            ReadModel(value);
            return true;
        case kPropSecondModel:
            secondModel = FindGameModel(HashName(value));
            largeObject = GetGeometryBounds(geometry).radius > 10.0f;
            return true;
        case kPropAlternateModel:
            alternateModel = FindGameModel(HashName(value));
            return true;
        case kPropTintMin: return ReadTint(value, minTint);
        case kPropTintMax: return ReadTint(value, maxTint);
        case kPropTintHsv: propFlags |= kFlagHsv; return true;
        case kPropReflections:
        case kPropLoopAtRest: {
            int32_t v = 0;
            if (!ParsePropertyInt(value, &v)) return false;
            const uint32_t bit = nameHash == kPropReflections ? kFlagReflections : kFlagLoopAtRest;
            // Zero leaves the bit alone, so a flag copied from the base class stays set.
            if (v != 0) propFlags |= bit;
            return true;
        }
        case kPropLoopSound: loopSound.SetFromName(value); return true;
        case kPropStartSound: startSound.SetFromName(value); return true;
        case kPropStopSound: stopSound.SetFromName(value); return true;
        case kPropEmitterOffset: return ParsePropertyVector(value, &emitterOffset);
        case kPropAttachClass: {
            EntityClass* c = FindEntityClass(HashName(value));
            // Light classes are left to the geometry reader; another class is remembered here for
            // the bone lines that follow.
            if (c != nullptr && c->IsKindOf(kLightClassType)) return EntityGeometryClass::SetProperty(nameHash, value);
            selected_ = c;   // an unknown class: nothing is attached after it
            if (c == nullptr) selected_ = nullptr;
            return true;
        }
        case kPropAttachBone:
            // With no class selected here, the bone line belongs to the geometry reader.
            if (selected_ == nullptr) return EntityGeometryClass::SetProperty(nameHash, value);
            return ReadAttachment(value);
        case kPropAttachClear:
            selected_ = nullptr;
            return EntityGeometryClass::SetProperty(nameHash, value);
        case kPropModelFlag3:
            collisionModel.ownerFlags[1] = 1;
            return true;
        case kPropVehicleOnly: {
            char word[1][64];
            if (!ReadBoundedWords(value, 1, word, nullptr)) return true;
            const int body = collisionModel.FindBodyByName(HashName(word[0]));
            // The range check also bounds the shift below.
            if (body < 0 || body >= CollisionModel::kMaxBodies) return true;   // unknown: nothing changes
            EntityGeometryClass::SetProperty(kPropVehicleMask, word[0]);
            // Body 3 sets bit value 8; SetProperty takes it out of the two sets once this returns.
            vehicleOnly_ |= 1ull << body;
            return true;
        }
        default:
            return EntityGeometryClass::SetProperty(nameHash, value);
    }
}

Entity* EntityPropClass::CreateObject(const EntityDesc& desc) {
    if (geometry == nullptr) return nullptr;
    auto* prop = new (std::nothrow) EntityProp(this, desc);
    if (prop == nullptr) return nullptr;
    prop->RegisterAsStatic();
    if (!IsMultiplayerClient()) prop->CreateClassAttachments();
    prop->CreateAttachedEffects();
    return prop;
}
// Ties the numeric keys to their spelled names, so a change to either constant or to HashName
// stops the build.
static_assert(EntityPropClass::kPropLighting == HashName("Lighting"));
static_assert(EntityPropClass::kPropAttachClass == HashName("AttachOdf"));
