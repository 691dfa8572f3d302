// Fuzz target: one soldier on flat ground between a wall and a low ceiling,
// driven for 300 frames by the input read in records of eight bytes (forward,
// strafe and yaw inputs, the time step, an action, an impulse direction and
// magnitude; the input repeats when shorter). The actions include hits,
// blasts, burns and invisibility of hostile values (NaN, infinities, huge and
// negative numbers). Its position, velocity and matrix must stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Source/world/TerrainFixture.h"
#include "base/VectorMath.h"
#include "support/CollisionTestWorld.h"
#include "Source/collision/CollisionManager.h"
#include "Source/objects/EntityDesc.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/world/EntityTerrain.h"
#include "base/NameHash.h"

namespace {

// A static box.
struct Slab {
    // Half extents go in, and the length of the half diagonal serves as the radius: for the wall's
    // (0.5, 2, 4) that is the square root of 20.25, or 4.5.
    Slab(const Vector3& at, const Vector3& half)
        : model(collision_test::BoxModel(half)), placed(model.get(), at, D3DXVec3Length(&half)) {
        placed.RegisterAsStatic();
    }
    // Must stay declared ahead of the placed box, whose initializer takes the model's raw pointer;
    // members are built in this order and destroyed in reverse.
    std::unique_ptr<CollisionModel> model;
    collision_test::Placed placed;
};

bool Finite(const Matrix4& m) {
    for (const auto& row : m.m)
        for (float f : row)
            if (!std::isfinite(f)) return false;
    return true;
}

// Byte 128 is the neutral value and gives exactly 0.
float Signed(uint8_t b) { return (static_cast<float>(b) - 128.0f) / 100.0f; }   // -1.28 .. 1.27

// The first byte values give hostile numbers, the rest 0 .. 123.5.
float Hostile(uint8_t b) {
    // Bytes 6 and 7 give numbers that are tiny but not zero, so they pass a plain test against
    // zero and can still blow up a division.
    constexpr float kSpecial[] = {NAN, INFINITY, -INFINITY, -50.0f, -1.0f, 0.0f, 1e-30f, -1e-30f};
    return b < 8 ? kSpecial[b] : static_cast<float>(b - 8) * 0.5f;
}

// A direction component: not finite for the first byte values, else -1.28 .. 1.27.
float Direction(uint8_t b) {
    constexpr float kSpecial[] = {NAN, INFINITY, -INFINITY};
    return b < 3 ? kSpecial[b] : Signed(b);
}

constexpr SoldierState kStates[] = {
    SoldierState::Stand,  SoldierState::Crouch,  SoldierState::Prone,    SoldierState::Sprint,
    SoldierState::Jump,   SoldierState::Roll,    SoldierState::JetJump,  SoldierState::JetHover,
    SoldierState::Fall,   SoldierState::Thrown,  SoldierState::Tumble,   SoldierState::GetUp,
    SoldierState::AirTumble, SoldierState::Combo, SoldierState::Seated,  SoldierState::Dead,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UnloadTerrainData();
    if (!LoadFlatTerrain(0.0f) || !CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024))) std::abort();
    const Vector3 view(0, 0, 0);
    SetCollisionViewPositions(&view, 1);
    {
        // The inner scope matters: the soldier, his class, the boxes and the terrain entity are
        // destroyed at its end, in reverse order, while the collision manager still exists.
        EntityTerrain terrain;
        // The wall fills x 1 to 2 and y 0 to 4, the ceiling x -1 to 1 and y 2.0 to 2.4. The
        // soldier is placed at the origin, so he starts beneath the ceiling with the wall one unit
        // to his side.
        Slab wall(Vector3(1.5f, 2.0f, 0.0f), Vector3(0.5f, 2.0f, 4.0f));
        Slab ceiling(Vector3(0.0f, 2.2f, 0.0f), Vector3(1.0f, 0.2f, 4.0f));
        EntitySoldierClass root(HashName("soldier"));
        std::unique_ptr<EntitySoldierClass> cls(
            static_cast<EntitySoldierClass*>(root.CreateDerivedClass(HashName("fuzz_trooper"))));
        cls->SoldierFlags |= EntitySoldierClass::kFlagAirTumble;
        cls->Finish();
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        std::unique_ptr<EntitySoldier> s(static_cast<EntitySoldier*>(cls->CreateObject(desc)));
        if (s == nullptr) std::abort();
        for (int frame = 0; frame < 300; ++frame) {
            // Used as it stands only for empty input: 128 means no movement or turn, action 0 does
            // nothing, and 8 gives a step of about 0.006 s.
            uint8_t r[8] = {128, 128, 128, 8, 0, 128, 128, 0};
            // The index wraps over the whole input. With 10 bytes, frame 1 reads bytes 8, 9, 0, 1
            // and so on, so a byte changes its role between frames unless the size divides evenly
            // by eight.
            if (size > 0)
                for (size_t i = 0; i < 8; ++i) r[i] = data[(static_cast<size_t>(frame) * 8 + i) % size];
            const float dt = static_cast<float>(r[3]) / 1275.0f;   // 0 .. 0.2 s
            // The low three bits pick the action, bit 3 is an on/off argument for some of them,
            // and under action 7 the high four bits pick the hostile call. So 0x17 is a blast with
            // the flag clear and 0x1F the same blast with it set.
            switch (r[4] & 7) {
            case 1: s->ApplyImpulse(Vector3(Signed(r[5]), Signed(r[6]), Signed(r[0])), static_cast<float>(r[7]) * 0.2f, (r[4] & 8) != 0); break;
            // The state is forced whatever the current one is, so transitions that play would not
            // produce are reached too.
            case 2: s->SetState(kStates[r[7] % (sizeof kStates / sizeof kStates[0])]); break;
            case 3: s->TryStand(); break;
            case 4: s->TryCrouch(); break;
            // Gives -20 to 235, so negative and far too large indices are both tried.
            case 5: s->SetComboIndex(static_cast<int32_t>(r[7]) - 20); break;
            case 6: s->SetAnimationHold(static_cast<float>(r[7]) / 50.0f); break;
            case 7:
                switch (r[4] >> 4) {
                case 0: {
                    DamageDesc d(DamageOwner(), Hostile(r[7]));
                    const Vector3 direction(Direction(r[5]), Signed(r[6]), Direction(r[0]));
                    const Vector3 at = s->GetBoundCenter();
                    s->TakeDamage(&d, &direction, &at, r[1] & 1, Damageable::kDamageAll);
                    break;
                }
                case 1:
                    s->ApplyBlastPush(s->GetBoundCenter() + Vector3(Direction(r[5]), Signed(r[6]), Signed(r[0])),
                                      Hostile(r[1]), Hostile(r[2]), Hostile(r[7]), (r[4] & 8) != 0);
                    break;
                case 2: s->SetDamageOverTime((r[4] & 8) != 0, DamageOwner(), Hostile(r[5]), Hostile(r[7])); break;
                // Finite bytes from 8 up give 0 to 1.235, so values just above 1 are covered as
                // well as the special ones.
                case 3: s->SetInvisibility(Hostile(r[7]) / 100.0f); break;
                case 4: s->ApplyHitPush(Vector3(Direction(r[5]), Direction(r[6]), Direction(r[7]))); break;
                case 5: s->OfferRechargeA(Hostile(r[5]), Hostile(r[7])); break;
                case 6: s->OfferRechargeB(Hostile(r[5]), Hostile(r[7])); break;
                case 7: s->OfferRechargeC(Hostile(r[5]), Hostile(r[7])); break;
                case 8: s->OfferRechargeWithOwner(Hostile(r[5]), Hostile(r[7]), DamageOwner()); break;
                default: break;
                }
                break;
            default: break;
            }
            s->UpdateDamageOverTime(dt);
            s->UpdateRecharge(dt);
            // Has to come before the movement below, so that the stored matrix is the one the
            // soldier had when the frame's movement began.
            s->SetPreviousMatrix(s->GetMatrix());
            // The flag read here is what the previous frame left behind; in the air the normal
            // goes back to straight up instead of keeping that of the last surface.
            if (!s->IsOnGround()) s->SetGroundNormal(Vector3(0, 1, 0));
            s->AdvanceStateTime(dt);
            s->UpdateRidingAndTilt(dt);
            s->RegainJetFuel(dt);
            s->UpdateStamina(dt);
            s->MoveByState(dt, Signed(r[0]), Signed(r[1]), Signed(r[2]) * 3.0f);
            s->SetPostureCollision(s->GetPosture());
            s->UpdateBounds();
            s->UpdateBodyPoints(dt);
            s->UpdateWater(dt);
            // Cleared right before the collision run, so ground contact has to be found anew each
            // frame and a soldier who left the ground does not keep the old flag.
            s->SetMoveFlags(static_cast<uint8_t>(s->GetMoveFlags() & ~EntitySoldier::kMoveOnGround));
            GetCollisionManager()->Run(dt);
            s->PostCollisionStep(dt);
            // Tested every frame, so an abort points at the first frame whose result went bad, not
            // at a later one that inherited it.
            if (!IsFinite(s->GetPosition()) || !IsFinite(s->GetVelocity()) || !Finite(s->GetMatrix()) ||
                !IsFinite(s->GetGroundNormal()) || !IsFinite(s->GetBoundCenter()))
                std::abort();
        }
    }
    DestroyCollisionManager();
    SetCollisionViewPositions(nullptr, 0);
    UnloadTerrainData();
    return 0;
}
