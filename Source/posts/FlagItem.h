// FlagItem: a flag that characters pick up, carry, drop and capture. Every
// flag is in the list of all flags while it exists.
//
//   FlagItem::ResetAll();     // mission start
//   FlagItem::ReleaseAll();   // level unload
//   for (int i = 0; i < FlagItem::GetCount(); ++i) FlagItem::Get(i)->GetCarrier();
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Character;
class Controllable;

class FlagItem {
public:
    static constexpr int kMaxFlags = 16;

    // Enters the list (not when it is full).
    FlagItem();
    ~FlagItem();
    FlagItem(const FlagItem&) = delete;
    FlagItem& operator=(const FlagItem&) = delete;

    static void ResetAll();
    // The mission's flag game type ("SetFlagGameplayType"): 0 none, 1 campaign, 2 one flag, 3 two flags.
    static void SetGameType(int32_t type);
    static int32_t GetGameType();
    static void ReleaseAll();
    static int GetCount();
    static FlagItem* Get(int index);

    int32_t GetTeam() const { return team_; }
    void SetTeam(int32_t team) { team_ = team; }
    Character* GetCarrier() const { return carrier_; }
    void SetCarrier(Character* carrier) { carrier_ = carrier; }
    // The carrier that died while carrying it.
    Character* GetLastCarrier() const { return lastCarrier_; }
    void SetLastCarrier(Character* carrier) { lastCarrier_ = carrier; }
    const Vector3& GetPosition() const { return position_; }
    void SetPosition(const Vector3& position) { position_ = position; }
    // The carrier's vehicle when seated, else its unit; null without a carrier.
    Controllable* GetCarrierObject() const;
    // Drops a carried flag at the carrier.
    void Drop();
    uint32_t GetDropCount() const { return drops_; }
    // The carrier's bone the flag hangs from (HashNameCrc); the draw at that bone's world matrix.
    uint32_t GetAttachmentBone() const { return attachmentBone_; }
    void SetAttachmentBone(uint32_t bone) { attachmentBone_ = bone; }
    void Render(const Matrix4& matrix, float alpha, uint32_t flags);
    uint32_t GetRenderCount() const { return renders_; }

private:
    int32_t team_ = 0;
    Character* carrier_ = nullptr;
    Character* lastCarrier_ = nullptr;
    Vector3 position_{0, 0, 0};
    uint32_t drops_ = 0;
    uint32_t attachmentBone_ = 0;
    uint32_t renders_ = 0;
};
