// The AI's hint nodes: points with a facing and a type that level designers
// place to tell the AI where to take cover, snipe, pause, jump and so on.
// The world reader makes one per "Hint" record (pool "BaseHint") and puts it
// into the hint grid (16 m cells over the world's extent); units claim hints
// for a while so that others pick different ones.
//
//   SetupHints();                                    // SetupAI
//   BaseHint* h = BaseHint::Create(matrix, HashName("7"));   // null: unknown type, bad placement, pool full
//   if (h) { h->SetProperty(hash, "3"); h->Insert(); }
//   BaseHint* found[10];
//   int32_t n = FindHints(BaseHint::kPause, unit, point, 5.0f, 10, found);   // unclaimed ones
//   found[0]->Claim(unit);
//   CleanupHints();                                  // CleanupAI, and when the level's heaps go
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/ClaimStamp.h"
#include "Source/collision/TreeGridObject.h"
#include "platform/d3d9/D3DXMath.h"

class CommandPost;
class GameObject;
class MemoryPool;

class BaseHint : public TreeGridObject {
public:
    // Type bits, from the hashes of the record's "TYPE" texts "5", "4", "7", "6", "1", "0", "2", "8".
    static constexpr uint8_t kType01 = 0x01;
    static constexpr uint8_t kType02 = 0x02;
    static constexpr uint8_t kPause = 0x04;   // the navigators' pause points
    static constexpr uint8_t kType08 = 0x08;
    static constexpr uint8_t kType10 = 0x10;   // claimed for 10 s, the others for 2 s
    static constexpr uint8_t kType20 = 0x20;
    static constexpr uint8_t kType40 = 0x40;
    static constexpr uint8_t kType80 = 0x80;
    // What the helpers read each type as.
    static constexpr uint8_t kDefend = kType01;         // defend points; mine hints too
    static constexpr uint8_t kPatrol = kType02;         // patrol hints of a post
    static constexpr uint8_t kCover = kType08;
    static constexpr uint8_t kSnipe = kType10;
    static constexpr uint8_t kLanding = kType20;
    static constexpr uint8_t kJetJump = kType40;
    static constexpr uint8_t kVehicleCover = kType80;
    static constexpr uint32_t kPropFirstPostures = 0xBF0F1CD1u;
    static constexpr uint32_t kPropSecondPostures = 0x92C05A59u;
    static constexpr uint32_t kPropPost = 0x844CCDB4u;

    // The type bit of a "TYPE" hash (0: none of the eight).
    static uint8_t TypeOfHash(uint32_t typeHash);
    // Position and facing from the matrix, unclaimed, options at their
    // defaults; not yet in the grid.
    static BaseHint* Create(const Matrix4& placement, uint32_t typeHash);
    void SetProperty(uint32_t nameHash, const char* text);
    // Into the hint grid at its position (false: no grid or no block left).
    bool Insert();

    uint8_t GetType() const { return static_cast<uint8_t>(bits_ & 0xFF); }
    uint16_t GetOptions() const { return bits_; }
    Vector3 GetPosition() const { return position_; }
    const Vector3& GetFacing() const { return facing_; }
    // Forward = facing, right = up x facing, up = facing x right.
    Matrix4 GetMatrix() const;
    // A uniformly random set bit (0 or 1) of the first or second posture set.
    int32_t RandomFirstPosture() const;
    int32_t RandomSecondPosture() const;
    bool HasThirdOption() const { return ((bits_ >> 12) & 3) != 0; }
    // 0 without one, else a random set bit (0 or 1).
    int32_t RandomThirdOption() const;

    void Claim(GameObject* unit) { claim_.Claim(unit); }
    bool IsClaimed() const;
    void ReleaseClaim() { claim_.Init(); }
    void ExtendClaim(float seconds) { claim_.ExtendTo(seconds); }
    GameObject* GetClaimer() { return claim_.GetClaimer(); }
    // The post the hint names by its host's name (property 0x844CCDB4),
    // looked up at each use: null when none is named or the post is gone.
    CommandPost* GetPost() const;
    uint32_t GetPostHostHash() const { return postHost_; }

private:
    BaseHint() = default;

    ClaimStamp claim_;
    Vector3 position_ = {0.0f, 0.0f, 0.0f};
    Vector3 facing_ = {0.0f, 0.0f, 1.0f};
    uint32_t postHost_ = 0;   // NameHash of the post's host, 0: none
    uint16_t bits_ = 0;
};

MemoryPool& GetHintPool();
// The hint grid and pool: made by SetupHints (the pool laid out for 350), all
// hints gone with CleanupHints.
void SetupHints();
void CleanupHints();
int32_t GetHintCount();

// Hints whose type meets the mask in the box point +- radius, in grid order,
// at most `max`. With a unit: unclaimed ones only, none for a unit whose
// active weapon is of kind code 4.
int32_t FindHints(uint32_t typeMask, GameObject* unit, const Vector3& point, float radius, int32_t max,
                  BaseHint** out);
// The typed forms (radius and count fixed where the form fixes them). The
// post forms read the hint's post: 0x02 keeps the hints of the given post;
// 0x10 drops hints whose post is not the unit's team's; 0x20 keeps only hints
// of the unit's team's posts that lie no higher than the point.
int32_t FindHintsType1(GameObject* unit, const Vector3& point, BaseHint** out);                     // 100 m, 20
int32_t FindHintsType2ForPost(GameObject* unit, const Vector3& point, CommandPost* post, BaseHint** out);
int32_t FindHintsType4(GameObject* unit, const Vector3& point, float radius, int32_t max, BaseHint** out);
int32_t FindHintsType8(GameObject* unit, const Vector3& point, float radius, BaseHint** out);       // 30
int32_t FindHintsType10(GameObject* unit, const Vector3& point, BaseHint** out);                    // 100 m, 3
int32_t FindHintsType20(GameObject* unit, const Vector3& point, BaseHint** out);
int32_t FindHintsType40(GameObject* unit, const Vector3& point, float radius, int32_t max, BaseHint** out);
int32_t FindHintsType80(GameObject* unit, const Vector3& point, float radius, BaseHint** out);      // 30
