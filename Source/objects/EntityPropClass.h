// EntityPropClass: the class of placed props ("prop", "building"): a geometry
// class with a range the instances draw their tint from, up to sixteen
// objects attached at bones of the model, a loop sound with start and stop
// sounds for a prop that a level animation moves, a second and an alternate
// model, and the body sets of its collision kinds. Its objects are EntityProp.
//
//   cls->SetProperty(0x47C86B4Au, "tst_crate");          // model, primitives tst_crate0.., mesh
//   cls->SetProperty(0x3F9CC4C8u, "200 180 160 255");    // minimum tint R G B A
//   cls->SetProperty(0xA9D0D48Bu, "tst_cape");           // class of the attachments that follow
//   cls->SetProperty(0x3BE7B80Au, "hp_top 0.5");         // attached at bone hp_top with value 0.5
//
// Words of a line are at most 63 characters; a line with a longer word is
// skipped. Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"
#include "Source/objects/EntityGeometryClass.h"
#include "platform/d3d9/D3DXMath.h"

class CollisionMesh;
class GameModel;

class EntityPropClass : public EntityGeometryClass {
    SK_ENTITY_TYPE(EntityPropClass, EntityGeometryClass)

public:
    static constexpr int kMaxAttachments = 16;
    static constexpr int kMaxWord = 63;
    static constexpr uint32_t kFlagHsv = 0x1, kFlagReflections = 0x2, kFlagLoopAtRest = 0x4;

    static constexpr uint32_t kPropModel = 0x47C86B4Au;
    static constexpr uint32_t kPropSecondModel = 0x5DC6E917u;
    static constexpr uint32_t kPropAlternateModel = 0x0DF468CAu;
    static constexpr uint32_t kPropTintMin = 0x3F9CC4C8u;
    static constexpr uint32_t kPropTintMax = 0x35B1CFC2u;
    static constexpr uint32_t kPropTintHsv = 0x8123A629u;
    static constexpr uint32_t kPropReflections = 0xCB00FA3Bu;
    static constexpr uint32_t kPropLoopAtRest = 0xBA67F8D2u;
    static constexpr uint32_t kPropLighting = 0x827EB1C9u;
    static constexpr uint32_t kPropLoopSound = 0xF350B4E5u;
    static constexpr uint32_t kPropStartSound = 0x1B2CC185u;
    static constexpr uint32_t kPropStopSound = 0x2F78E0B7u;
    static constexpr uint32_t kPropEmitterOffset = 0xE6DEDB8Fu;
    static constexpr uint32_t kPropAttachClass = 0xA9D0D48Bu;
    static constexpr uint32_t kPropAttachBone = 0x3BE7B80Au;
    static constexpr uint32_t kPropAttachClear = 0x6A6C7E0Du;
    static constexpr uint32_t kPropModelFlag3 = 0xF31D1478u;
    static constexpr uint32_t kPropVehicleOnly = 0xC3F25CBBu;
    static constexpr uint32_t kPropVehicleMask = 0xDE5365A1u;   // the body set of kind 8
    // The value an attached object is given (printed with "%f").
    static constexpr uint32_t kInstAttachValue = 0xE6915CF6u;

    struct Attachment {
        Matrix4 bone;
        EntityClass* cls = nullptr;
        float value = -1.0f;
    };

    explicit EntityPropClass(uint32_t labelHash);
    EntityPropClass(EntityPropClass* base, uint32_t typeNameHash);
    ~EntityPropClass() override;
    EntityPropClass(const EntityPropClass&) = delete;
    EntityPropClass& operator=(const EntityPropClass&) = delete;

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // An EntityProp in the static collision list with its attachments (none
    // on a multiplayer client) and attached effects; null without a model.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    bool HasMotionSounds() const;
    bool HasMotionWatch() const;
    int GetAttachmentCount() const { return attachmentCount_; }
    const Attachment* GetAttachments() const { return attachments_; }

    GameModel* secondModel = nullptr;
    GameModel* alternateModel = nullptr;
    const CollisionMesh* collisionMesh = nullptr;   // the mesh body of the model's name
    bool largeObject = false;
    uint8_t minTint[4] = {255, 255, 255, 255};   // R G B A
    uint8_t maxTint[4] = {255, 255, 255, 255};
    SoundRef loopSound, startSound, stopSound;
    Vector3 emitterOffset{0, 0, 0};
    uint32_t propFlags = 0;

protected:
    // The model line's own steps after the geometry reader's.
    void ReadModel(const char* name);

private:
    bool ReadTint(const char* value, uint8_t* out);
    bool ReadAttachment(const char* value);
    bool ReadInlinePrimitive(uint32_t nameHash, const char* value);
    bool ReadProperty(uint32_t nameHash, const char* value);

    // The vehicle-only bodies leave the unit and shot sets again after every key.
    void KeepVehicleOnlyBodies();

    Attachment* attachments_ = nullptr;   // owned, kMaxAttachments
    uint64_t vehicleOnly_ = 0;            // bodies of the vehicles-only key
    int attachmentCount_ = 0;
    EntityClass* selected_ = nullptr;     // class of the attachment lines being read
};

// The first `count` blank-separated words of `text`, each at most 63
// characters, and the text after them in *rest (may be null): false when a
// word is longer (the line is skipped) or fewer words came.
bool ReadBoundedWords(const char* text, int count, char (*words)[64], const char** rest);
