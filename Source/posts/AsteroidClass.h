// AsteroidClass: the class of asteroids ("asteroid"): the speed and spin
// ranges each asteroid draws from, its collision bodies (a collision mesh of
// the model's name meets units and shots alone), up to ten pieces (a class
// and the model bone it appears at) and the break-up and destruction
// explosions.
//
//   cls->SetProperty(AsteroidClass::kPropPiece, "tst_rock_chip bone_a");
//   Entity* rock = cls->CreateObject(desc);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObjectClass.h"

class ExplosionClass;

class AsteroidClass : public GameObjectClass {
    SK_ENTITY_TYPE(AsteroidClass, GameObjectClass)

    static constexpr int kMaxPieces = 10;
    static constexpr uint32_t kPropSpeedMin = 0xFBE2EB62u;
    static constexpr uint32_t kPropSpeedMax = 0x86DF0364u;
    static constexpr uint32_t kPropSpinMin = 0x8EC2719Eu;
    static constexpr uint32_t kPropSpinMax = 0x38970514u;
    static constexpr uint32_t kPropCollide = 0x74E9DBAEu;
    static constexpr uint32_t kPropPiece = 0xA20A3388u;
    static constexpr uint32_t kPropExplosion = 0x02BB1FE0u;
    static constexpr uint32_t kPropExplosionB = 0x8A323F32u;
    static constexpr uint32_t kPropExplosionC = 0x9B30E763u;
    static constexpr uint32_t kPropBreakExplosion = 0x0E15A87Fu;
    static constexpr uint32_t kPropBody = 0x5DFDC07Fu;
    static constexpr uint32_t kPropShotBody = 0xFB2BDF07u;

    struct Piece {
        uint32_t classHash = 0;
        uint32_t boneHash = 0;
    };

    explicit AsteroidClass(uint32_t labelHash) : GameObjectClass(labelHash) {}
    AsteroidClass(AsteroidClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // Null on a dedicated server or when the pool "Asteroid" is full.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    float speedMin = 10.0f;
    float speedMax = 30.0f;
    float spinMin = 5.0f;
    float spinMax = 10.0f;
    int32_t collide = 1;
    Piece pieces[kMaxPieces];
    int32_t pieceCount = 0;
    ExplosionClass* breakExplosion = nullptr;
    ExplosionClass* destroyExplosion = nullptr;

private:
    void SetCollision(const char* value);
    void AddBodyToKind(uint32_t kind, const char* name);
};
