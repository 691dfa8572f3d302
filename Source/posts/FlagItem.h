// FlagItem: the capture-the-flag item ("flag" classes). A flag belongs to a
// team and sits at its home placement; a character of another team takes it
// on touch (its own team too while it is away, unless the instance forbids
// it), carries it drawn on a bone, drops it when its unit dies, and the flag
// goes home when killed, lying dropped too long (60 s without a region),
// carried 180 s in the one-flag game, or falling out of the world. Each
// change raises its script event, tells the AI controllers and, in the flag
// games, shows a message. Flags live in the pool "FlagItem"; the live flags
// are listed, one list per world of a network host (the client view reads
// its own). A flag collides as one sphere round its current model; the
// cloth banners its model names hang on it, and a class may colour a carried
// or a lying flag (and its banners) in its team's colour as the viewer sees
// it. A lying flag with a finite class lifetime shows its timer.
//
//   Entity* f = flagClass->CreateObject(desc);        // listed, registered as an item
//   for (int i = 0; i < FlagItem::GetCount(); ++i) FlagItem::Get(i)->GetCarrier();
//   FlagItem::ReleaseAll();                            // level unload: lists empty, game type 0
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionModel.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/posts/EntityItem.h"
#include "Source/posts/EntityItemClass.h"

class Character;
class Controllable;
class FlagItemClass;
class GameModel;
class RedRegion;

class FlagItem : public EntityItem {
public:
    static constexpr uint32_t kTypeId = HashName("FlagItem");
    static constexpr const char* kTypeName = "FlagItem";
    static constexpr int kMaxFlags = 64;
    static constexpr float kDroppedLifetime = 60.0f;
    static constexpr float kCarryLimit = 180.0f;
    static constexpr uint32_t kMessageCarryOut = 0x8DBEBF7Fu;
    static constexpr uint32_t kMessageReturned = 0x7E6537BCu;
    static constexpr uint32_t kMessageColour = 0xFFDFDF20u;
    static constexpr int32_t kAiTaken = 12, kAiDropped = 13, kAiReset = 14;

    FlagItem(FlagItemClass* cls, const EntityDesc& desc);
    ~FlagItem() override;

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);

    // The mission's flag game ("SetFlagGameplayType"): 0 none, 1 campaign, 2 one flag, 3 two flags.
    static void SetGameType(int32_t type);
    static int32_t GetGameType();
    // Mission start: nothing to do, each world's list is its own.
    static void ResetAll();
    // Level unload: both lists forgotten, game type 0.
    static void ReleaseAll();
    // End of a mission load: a client of a network game deletes the level's flags (the host's come by replication).
    static void DeleteUnhostedFlags();
    // The flags of the current world (the client view's while it is selected).
    static int GetCount();
    static FlagItem* Get(int index);
    // Shows a flag message (a localized key) as the flag games do.
    static void ShowFlagMessage(uint32_t key);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityItem::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 21; }
    bool IsTargetable() const override { return false; }
    void StartAnimation() override;
    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    void OnDestroyed() override;
    void Kill(const DamageOwner* owner, bool checked) override;
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    void SetGeometry(GameModel* geometry) override;
    void Render(int level, float alpha, uint32_t passFlags) override;
    bool Run(float dt) override;

    Character* GetCarrier() const { return owner_; }
    // Sets the carrier and its flag link (the network code and tests).
    void SetCarrier(Character* carrier);
    Character* GetLastCarrier() const { return lastCarrier_; }
    void SetLastCarrier(Character* carrier) { lastCarrier_ = carrier; }
    bool IsAway() const { return away_ != 0; }
    // The instance lets AI characters carry it.
    bool BotsMayCarry() const { return botsMayCarry_ != 0; }
    float GetCarryTimer() const { return carryTimer_; }
    const Vector3& GetHomePosition() const { return homePosition_; }
    const RedRegion* GetRegion() const { return region_; }
    // The carrier's vehicle when seated, else its unit; null without a carrier
    // (a carrier with neither sends the flag home).
    Controllable* GetCarrierObject();
    // The pick-up test and take; true when `object`'s character took the flag.
    bool TryPickUp(GameObject* object);
    // Lets go of the carrier: the flag falls from 1 m above its unit.
    void Drop();
    // Sends the flag home.
    void Reset();
    // Clears the carrier character's flag reference.
    void ClearCarrierLink();
    // The flag lies in a landing region of the trigger-region manager.
    bool IsInLandingRegion() const;
    // The carrying soldier's bone (HashNameCrc) and the rolling robot's.
    uint32_t GetAttachmentBone() const { return soldierBone_; }
    uint32_t GetCarrierBone() const { return carrierBone_; }
    // The carrier's draw at the matrix it has set.
    void Render(const Matrix4& matrix, float alpha, uint32_t flags);
    // The banners (cloth objects) the current model's names made.
    int GetBannerCount() const { return bannerCount_; }
    Entity* GetBanner(int index) const { return index >= 0 && index < bannerCount_ ? banners_[index] : nullptr; }
    // The colour (ARGB) the banners were last drawn in.
    uint32_t GetLastBannerColour() const { return lastBannerColour_; }

    const FlagItemClass* GetFlagClass() const;

    // Replication: the two models and the region in the creation record; matrix, motion, timer, carrier
    // and the update flag in every update.
    void WriteNetCreate(BitStream& stream) override;
    void ReadNetCreate(BitStream& stream) override;
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;
    GameModel* GetHomeModel() const { return homeModel_; }
    GameModel* GetCarriedModel() const { return carriedModel_; }

private:
    static constexpr int kMaxBanners = 8;

    void ShowHomeModel();
    void LetGo(Character* lastCarrier);
    // One sphere of the current model's bounding radius at its bounding centre; re-registered as an item.
    void BuildCollisionSphere();
    void MakeBanners();
    void DeleteBanners();
    bool HasFiniteClassLifetime() const;

    Quaternion homeRotation_{0, 0, 0, 1};
    Vector3 homePosition_{0, 0, 0};
    SoundInstance loopVoice_;
    GameModel* homeModel_ = nullptr;
    GameModel* carriedModel_ = nullptr;
    GameModel* landingModel_ = nullptr;
    Character* lastCarrier_ = nullptr;
    float carryTimer_;
    uint32_t regionName_ = 0;
    RedRegion* region_ = nullptr;
    uint8_t ownTeamMayTake_ = 1;
    uint8_t botsMayCarry_ = 1;
    uint8_t away_ = 0;
    uint8_t clientWorld_ = 0;
    uint32_t soldierBone_;
    uint32_t carrierBone_;
    CollisionModel collisionModel_;
    CollisionBodyPrimitive sphere_;
    Entity* banners_[kMaxBanners] = {};
    int bannerCount_ = 0;
    uint32_t lastBannerColour_ = 0;
};

class FlagItemClass : public EntityItemClass {
public:
    static constexpr uint32_t kTypeId = HashName("FlagItemClass");
    static constexpr const char* kTypeName = "FlagItemClass";

    explicit FlagItemClass(uint32_t labelHash);
    FlagItemClass(FlagItemClass* base, uint32_t typeNameHash);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityItemClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // A flag from the pool; null when the pool is full.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    GameModel* carriedModel = nullptr;
    GameModel* landingModel = nullptr;
    Vector3 flyerOffset{0, 0, 0};
    bool colorWhenDropped = false;
    bool colorWhenCarried = false;
    SoundRef soundA;
    SoundRef soundB;
    SoundRef loopSound;
    uint32_t soldierBone = 0xE5B51072u;
    uint32_t carrierBone = 0x698AED8Au;
};
