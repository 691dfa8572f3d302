// MountedTurretClass: the settings of one turret seat of a vehicle or an
// armed building, read from a turret section inside its owner's class. It
// names up to four weapon slots (a weapon class, an aimer chain, the fire
// channel and the ammunition and heat words of each), the turret's yaw and
// pitch limits, speeds and accelerations, the owner bone it drives, its
// camera (aim settings) and its sounds. The class makes no objects: the
// owner builds a MountedTurret from it.
//
//   MountedTurretClass* t = new MountedTurretClass(ownerLabelHash);
//   t->SetProperty(0xD0329E80u, "2", model);            // the per-slot keys now apply to slot 1
//   if (!t->SetProperty(hash, text, model)) ...          // not a turret key: the owner reads it
//
// The class is its owner's part and the owner deletes it; it is listed
// under the owner's label after the owner (so the label still finds the
// owner). The current weapon slot is the reader's, shared by every turret
// class (it stays in 0..3). Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/AimerDesc.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/objects/CameraSettings.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/EntityClass.h"
#include "platform/d3d9/D3DXMath.h"

class RedModel;
class WeaponClass;

class MountedTurretClass : public EntityClass, public ControllableClass {
public:
    static constexpr uint32_t kTypeId = HashName("MountedTurretClass");
    static constexpr const char* kTypeName = "MountedTurretClass";
    static constexpr int kMaxWeapons = 4;

    // Slot words: bit 31 shares the ammunition of the slot in bits 0-23;
    // bit 29 unlimited ammunition, else bits 0-23 the count; bit 30 shares
    // the heat of the slot in bits 24-28.
    static constexpr uint32_t kShareAmmo = 1u << 31;
    static constexpr uint32_t kShareHeat = 1u << 30;
    static constexpr uint32_t kUnlimitedAmmo = 1u << 29;
    static constexpr uint32_t kCountMask = 0xFFFFFFu;
    static constexpr uint32_t kHeatSlotShift = 24;
    static constexpr uint32_t kHeatSlotMask = 31u << kHeatSlotShift;

    static constexpr uint32_t kPropWeaponSlot = 0xD0329E80u;
    static constexpr uint32_t kPropWeaponName = HashName("Weapon");
    static constexpr uint32_t kPropWeaponNameB = HashName("WeaponName");
    static constexpr uint32_t kPropFireChannel = HashName("WeaponChannel");
    static constexpr uint32_t kPropAmmo = HashName("WeaponAmmo");
    static constexpr uint32_t kPropShareAmmo = HashName("WeaponShareAmmo");
    static constexpr uint32_t kPropShareHeat = 0x9455A446u;
    static constexpr uint32_t kPropAutoFire = HashName("AutoFire");
    static constexpr uint32_t kPropYawLimits = HashName("YawLimits");
    static constexpr uint32_t kPropPitchLimits = HashName("PitchLimits");
    static constexpr uint32_t kPropYawSpeed = 0x0F77C4E8u;
    static constexpr uint32_t kPropYawSpeedB = 0x5433F589u;
    static constexpr uint32_t kPropPitchSpeed = 0xB5534BE0u;
    static constexpr uint32_t kPropPitchSpeedB = 0xB9B8ABC3u;
    static constexpr uint32_t kPropYawAcceleration = 0xDE721CB4u;
    static constexpr uint32_t kPropPitchAcceleration = 0x9B0CA8C3u;
    static constexpr uint32_t kPropPitchDrive = 0x0B2FC2F9u;
    static constexpr uint32_t kPropYawDrive = 0x0EBB87C8u;
    static constexpr uint32_t kPropBone = 0xB69A7CB4u;
    static constexpr uint32_t kPropBoneOffset = 0xF2AA4A90u;
    static constexpr uint32_t kPropNoBoneDrive = 0x5D967EBCu;
    static constexpr uint32_t kPropOwnerFrameView = 0xD6C12C3Bu;
    static constexpr uint32_t kPropPilotRelativeAim = 0x865061FCu;
    static constexpr uint32_t kPropAIRegistered = 0xB371FC9Au;
    static constexpr uint32_t kPropFirstPersonModel = HashName("FirstPerson");
    static constexpr uint32_t kPropYawSound = HashName("TurretYawSound");
    static constexpr uint32_t kPropPitchSound = HashName("TurretPitchSound");
    static constexpr uint32_t kPropTurnSounds = 0x4C39154Du;
    static constexpr uint32_t kPropYawSoundFloor = 0x1503F425u;
    static constexpr uint32_t kPropPitchSoundFloor = 0x4ED7A4D0u;
    static constexpr uint32_t kPropEnterSound = HashName("TurretActivateSound");
    static constexpr uint32_t kPropMannedSound = HashName("TurretAmbientSound");
    static constexpr uint32_t kPropLeaveSound = HashName("TurretDeactivateSound");
    static constexpr uint32_t kPropOwnerSoundA = 0x8822CB3Cu;
    static constexpr uint32_t kPropOwnerSoundB = 0xC13068B6u;

    // `labelHash`: the owner class's label.
    explicit MountedTurretClass(uint32_t labelHash);
    ~MountedTurretClass() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }

    // Turrets are built by their owners: both answer null.
    EntityClass* CreateDerivedClass(uint32_t) override { return nullptr; }
    Entity* CreateObject(const EntityDesc&) override { return nullptr; }

    // One line of the turret section (the owner's model for bone look-ups);
    // false when no reader of the turret takes it.
    bool SetProperty(uint32_t nameHash, const char* text, RedModel* model);
    bool SetProperty(uint32_t nameHash, const char* text) override { return SetProperty(nameHash, text, nullptr); }

    // The reader's current weapon slot (0..3).
    static int32_t GetCurrentSlot();
    static void SetCurrentSlot(int32_t slot);

    AimerDesc aimerDescs[kMaxWeapons];
    WeaponClass* weaponClasses[kMaxWeapons] = {};
    uint32_t slotWords[kMaxWeapons] = {kUnlimitedAmmo, kUnlimitedAmmo, kUnlimitedAmmo, kUnlimitedAmmo};
    int32_t fireChannels[kMaxWeapons] = {0, 1, 2, 3};
    int32_t weaponCount = 0;
    CameraSettings aimSettings;
    Vector3 boneOffset{0.0f, 0.0f, 0.0f};
    Vector3 boneUp{0.0f, 0.0f, 0.0f};
    float pitchDrive = 1.0f;
    float yawDrive = 1.0f;
    uint32_t bone = 0;
    uint32_t parentBone = 0;
    int32_t boneDepth = 0;
    float yawMin = -10.0f;
    float yawMax = 10.0f;
    float pitchMin = -10.0f;
    float pitchMax = 10.0f;
    float yawSpeed = 2.0f;
    float yawAcceleration = 10.0f;
    float pitchSpeed = 0.5f;
    float pitchAcceleration = 10.0f;
    bool rearYawRange = false;
    bool aiRegistered = true;
    bool autoFire[kMaxWeapons] = {};
    bool noBoneDrive = false;
    bool ownerFrameView = false;
    bool pilotRelativeAim = false;
    SoundRef yawSound;
    SoundRef pitchSound;
    float yawSoundFloor = 0.8f;
    float pitchSoundFloor = 0.8f;
    SoundRef enterSound;
    SoundRef mannedSound;
    SoundRef leaveSound;
    SoundRef ownerSounds[2];
    int32_t firstPersonModel = -1;

private:
    bool SetSlotProperty(uint32_t nameHash, const char* text);
    bool SetTurnProperty(uint32_t nameHash, const char* text);
    bool SetSoundProperty(uint32_t nameHash, const char* text);
    void SetBone(const char* text, const RedModel* model);
};
