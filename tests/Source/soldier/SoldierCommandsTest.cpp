// The soldier's movement commands: preconditions, velocity changes, stamina
// and fuel costs, refusals, and the stick tests.
#include <gtest/gtest.h>

#include <cmath>

#include "SoldierFrameWorld.h"
#include "Source/objects/EnergyBar.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimator.h"

namespace {

using namespace soldier_frame;

// Each test spawns soldiers of the shared class trooper, issues commands and compares the
// resulting state, velocity, stamina or fuel. Edits to trooper last for the rest of a test, so
// later steps override or undo what earlier ones changed before they check something else.
class SoldierCommands : public SoldierFrameWorld {};

// Every row gets a fresh soldier, so stamina and foot flags never carry over. A jump sets 8
// upwards and scales the ground speed: 1.3 forwards, JumpSideBoost backwards or sideways. A roll
// stretches the velocity to length 15.3 without turning it: (3, 0, 4) has length 5, so the factor
// is 3.06 and the result (9.18, 0, 12.24).
TEST_F(SoldierCommands, JumpsAndRollsByTable) {
    trooper->JumpSideBoost = 0.8f;
    struct {
        const char* what;
        SoldierState from;
        bool roll;
        Vector3 velocity;      // soldier faces +z
        bool done;
        Vector3 after;
        float energyCost;
    } cases[] = {
        {"jump from rest", SoldierState::Stand, false, {0, 0, 0}, true, {0, 8, 0}, 10},
        {"running jump keeps 1.3 x 9", SoldierState::Stand, false, {0, 0, 9}, true, {0, 8, 11.7f}, 10},
        {"a sprint's jump costs more", SoldierState::Sprint, false, {0, 0, 12}, true, {0, 8, 15.6f}, 30},
        {"backwards at 7 keeps 7 x JumpSideBoost", SoldierState::Stand, false, {0, 0, -7}, true, {0, 8, -5.6f}, 10},
        {"sideways keeps JumpSideBoost", SoldierState::Stand, false, {5, 0, 0}, true, {4, 8, 0}, 10},
        {"no jump when crouched", SoldierState::Crouch, false, {0, 0, 3}, false, {0, 0, 3}, 0},
        {"no jump in the air", SoldierState::Fall, false, {0, -2, 0}, false, {0, -2, 0}, 0},
        {"a roll from rest gains nothing", SoldierState::Stand, true, {0, 0, 0}, true, {0, 0, 0}, 10},
        {"a roll raises the speed to 15.3", SoldierState::Stand, true, {0, 0, 5}, true, {0, 0, 15.3f}, 10},
        {"a diagonal roll keeps its direction", SoldierState::Crouch, true, {3, 0, 4}, true, {9.18f, 0, 12.24f}, 10},
        {"a faster roll is not slowed", SoldierState::Sprint, true, {0, 0, 20}, true, {0, 0, 20}, 10},
        {"a backward part is not raised", SoldierState::Stand, true, {0, 0, -5}, true, {0, 0, -5}, 10},
        {"no roll in the air", SoldierState::Jump, true, {0, 0, 5}, false, {0, 0, 5}, 0},
    };
    for (const auto& c : cases) {
        EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
        if (c.from != SoldierState::Stand) {
            ASSERT_TRUE(s->SetState(c.from));
        }
        // Set after the state change, so the command starts from the row's velocity whatever
        // entering the state did to it.
        s->SetVelocity(c.velocity);
        const float before = s->GetEnergy();
        const bool done = c.roll ? s->RollWithEnergy() : s->JumpWithEnergy();
        EXPECT_EQ(done, c.done) << c.what;
        const Vector3 v = s->GetVelocity();
        EXPECT_NEAR(v.x, c.after.x, 1e-3f) << c.what;
        EXPECT_NEAR(v.y, c.after.y, 1e-3f) << c.what;
        EXPECT_NEAR(v.z, c.after.z, 1e-3f) << c.what;
        EXPECT_FLOAT_EQ(before - s->GetEnergy(), c.energyCost) << c.what;   // refunded when refused
        // A command that is carried out must also leave its mark in the foot flags; a refused one
        // must leave the state the row started in.
        if (c.done) {
            EXPECT_EQ(s->GetState(), c.roll ? SoldierState::Roll : SoldierState::Jump) << c.what;
            EXPECT_NE(s->GetFootFlags() & (c.roll ? EntitySoldier::kFootRolled : EntitySoldier::kFootJumped), 0) << c.what;
        } else {
            EXPECT_EQ(s->GetState(), c.from) << c.what;
        }
    }
}

// The view rolls when the strafe part outweighs the forward part, to the side of the strafe's
// sign. Equal parts (0.5 and 0.5) leave it still.
TEST_F(SoldierCommands, ASidewaysRollRollsALocalPlayersFirstPersonView) {
    struct {
        int32_t player;
        float forward, strafe;
        int32_t side;   // 0: no roll of the view
    } cases[] = {
        {0, 0.2f, 0.9f, 1}, {0, -0.2f, -0.9f, -1}, {0, 0.9f, 0.2f, 0}, {0, 0.5f, 0.5f, 0},
        {-1, 0.2f, 0.9f, 0}, {7, 0.2f, 0.9f, 0},   // a bot; a player of another machine
    };
    for (const auto& c : cases) {
        // The motion belongs to the view and not to the soldier, so it is cleared here or the
        // previous row's roll would still be read below.
        StartFirstPersonMotion(0, FirstPersonMotion::kNone);
        EntitySoldier* s = Spawn(Vector3(0, 50, 0), c.player);
        // The axes go in as strafe, then forward, the reverse of the table's columns and of the
        // stick tests' arguments.
        s->SetMoveAxes(c.strafe, c.forward);
        ASSERT_TRUE(s->TryRoll());
        const FirstPersonMotion expected = c.side > 0   ? FirstPersonMotion::kRollRight
                                           : c.side < 0 ? FirstPersonMotion::kRollLeft
                                                        : FirstPersonMotion::kNone;
        // View 0 is read in every row, so the rows for players -1 and 7 show that their rolls
        // leave the local player's view alone.
        EXPECT_EQ(GetFirstPersonMotion(0), expected) << c.player << " " << c.strafe;
    }
}

TEST_F(SoldierCommands, RefusalsAndStances) {
    EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
    EXPECT_FALSE(s->TryProne());
    EXPECT_FALSE(s->StopSprint());   // not sprinting
    EXPECT_TRUE(s->StopJet());       // not jetting: nothing to stop
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    // The heavy lock refuses jump, roll and sprint.
    s->SetStagger(1.0f, 0x3C);
    EXPECT_FALSE(s->TryJump());
    EXPECT_FALSE(s->TryRoll());
    EXPECT_FALSE(s->TrySprint());
    // Lifts the lock, so the sprint that follows shows that the stagger alone had refused it.
    s->SetStagger(0.0f, 0);
    EXPECT_TRUE(s->TrySprint());
    EXPECT_TRUE(s->TrySprint());   // already sprinting
    EXPECT_TRUE(s->StopSprint());
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    EXPECT_TRUE(s->TryCrouch());
    EXPECT_EQ(s->GetPosture(), 1);
    // A class whose sprint is no faster cannot sprint; one without a roll speed cannot roll.
    trooper->StateSpeedScale[3] = trooper->StateSpeedScale[0];
    // Both limits are written before the next soldier is spawned, so t has them from the start.
    trooper->RollSpeed = 0.0f;
    EntitySoldier* t = Spawn(Vector3(5, 50, 0), 0);
    EXPECT_FALSE(t->TrySprint());
    EXPECT_FALSE(t->RollWithEnergy());
    // A soldier starts with 100, so the refused roll has cost nothing.
    EXPECT_FLOAT_EQ(t->GetEnergy(), 100.0f);
    // Exhausted stamina: no sprint.
    EntitySoldier* u = Spawn(Vector3(10, 50, 0), 0);
    // With the sprint scale still equal to the standing one the sprint would be refused for that
    // reason, and the stamina check would prove nothing.
    trooper->StateSpeedScale[3] = 1.5f;
    // Asks for more than the 100 a soldier has. Either answer of Consume will do, but when it is
    // false the bar must be depleted.
    ASSERT_TRUE(u->GetEnergyBar()->Consume(200.0f) || u->GetEnergyBar()->IsDepleted());
    EXPECT_FALSE(u->SprintIfRested());
}

TEST_F(SoldierCommands, JetJumpHoverAndDoubleJump) {
    trooper->JetFuelRecharge = 0.1f;
    trooper->JetJumpFuelCost = 0.2f;
    trooper->JetJumpEnergyCost = 5.0f;
    EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
    // Only in Jump or Fall, with fuel and stamina.
    EXPECT_FALSE(s->TryJetJump());
    ASSERT_TRUE(s->SetState(SoldierState::Jump));
    // The state is right by now, but 0.05 is below the cost of 0.2, so the fuel is what refuses
    // this one.
    s->SetJetFuel(0.05f);
    EXPECT_FALSE(s->TryJetJump());
    s->SetJetFuel(1.0f);
    // A small upward speed shows that the jet adds its 7 to what is there and does not replace it.
    s->SetVelocity(Vector3(0, 1, 0));
    EXPECT_TRUE(s->TryJetJump());
    EXPECT_EQ(s->GetState(), SoldierState::JetJump);
    EXPECT_FLOAT_EQ(s->GetJetFuel(), 0.8f);
    EXPECT_FLOAT_EQ(s->GetEnergy(), 95.0f);
    EXPECT_NEAR(s->GetVelocity().y, 1.0f + 7.0f, 1e-4f);   // straight up without stick input
    EXPECT_TRUE(s->IsOn());   // the jet-pack sound
    EXPECT_TRUE(s->StopJet());
    EXPECT_EQ(s->GetState(), SoldierState::Fall);
    // With exhausted stamina it is refused.
    ASSERT_TRUE(s->GetEnergyBar()->Consume(500.0f) || s->GetEnergyBar()->IsDepleted());
    // Fall is an allowed state and the remaining 0.8 of fuel covers the cost, which leaves stamina
    // as the reason for the refusal.
    EXPECT_FALSE(s->TryJetJump());

    // A hover class hovers; a melee soldier double-jumps instead.
    trooper->SoldierFlags |= EntitySoldierClass::kFlagJetHover;
    EntitySoldier* h = Spawn(Vector3(5, 50, 0), 0);
    ASSERT_TRUE(h->SetState(SoldierState::Fall));
    h->SetJetFuel(1.0f);
    EXPECT_TRUE(h->TryJetJump());
    EXPECT_EQ(h->GetState(), SoldierState::JetHover);

    // The flag sits in the shared class, so it has to go before the melee soldier is tried, or
    // that one would hover too.
    trooper->SoldierFlags &= ~EntitySoldierClass::kFlagJetHover;
    Arm({0});
    EntitySoldier* m = Spawn(Vector3(10, 50, 0), 0);
    // WeaponOf needs the spawned soldier, so the weapon is marked as melee here and not when it is
    // armed.
    WeaponOf(m, 0)->melee = true;
    ASSERT_TRUE(m->SetState(SoldierState::Fall));
    m->SetJetFuel(1.0f);
    m->SetMoveAxes(0.0f, 1.0f);
    EXPECT_TRUE(m->TryJetJump());
    EXPECT_EQ(m->GetState(), SoldierState::Jump);
    EXPECT_NEAR(m->GetVelocity().y, 12.0f, 1e-4f);   // 1.5 x JumpSpeed: already rising faster than half of it
    EXPECT_NEAR(m->GetVelocity().z, 9.0f, 1e-4f);    // forward input x MaxSpeed
    // Again in Jump: the state stays, the vertical speed is launched again.
    m->SetVelocity(Vector3(0, -3, 0));
    EXPECT_TRUE(m->TryJetJump());
    EXPECT_EQ(m->GetState(), SoldierState::Jump);
    // The stick is still fully forward, so the push of 7 follows a direction of 1 forward to 1.1
    // up, about 5.18 of it vertical. From -3 that makes 2.18, less than half the JumpSpeed of 8,
    // so the whole 8 is added: about 10.18. The first launch was past 4 and got 12 instead.
    EXPECT_NEAR(m->GetVelocity().y, 8.0f + (-3.0f + 7.0f * 1.1f / std::sqrt(1.0f + 1.21f)), 1e-3f);
    // A drawn soldier's animator is asked for the directional jump; taking it restarts the state time.
    SoldierAnimator animator;
    // The link is set on both sides: the animator knows its soldier and the soldier its animator.
    animator.SetOwner(m);
    m->SetAnimator(&animator);
    ASSERT_TRUE(m->SetState(SoldierState::Fall));
    m->SetJetFuel(1.0f);
    EXPECT_TRUE(m->TryJetJump());
    EXPECT_EQ(animator.GetSpecial(), 1);   // the jump
    EXPECT_EQ(m->GetStateTime(), 0.0f);
    // The animator is a local and the soldier outlives it, so the pointer is taken back before the
    // test ends.
    m->SetAnimator(nullptr);
}

// A sprint needs a deflection of 0.9 and a direction near straight ahead, with a wider angle
// allowed once sprinting: (0.8, 0.6) is 37 degrees off, too far to start but near enough to go on.
// A roll needs the same deflection and refuses directions close to straight back.
TEST_F(SoldierCommands, StickTests) {
    EntitySoldier* s = Spawn(Vector3(0, 50, 0), 0);
    struct {
        float forward, strafe;
        bool sprintStand, sprintSprinting, roll;
    } cases[] = {
        {1.0f, 0.0f, true, true, true},     {0.8f, 0.0f, false, false, false},   // under 0.9 deflection
        {0.9f, 0.45f, true, true, true},    {0.8f, 0.6f, false, true, true},     // 37 degrees off
        {0.5f, 0.87f, false, false, true}, {-1.0f, 0.0f, false, false, false},  // straight back
        {-0.7f, 0.7f, false, false, true},  {-0.8f, 0.6f, false, false, false},  // 45 and 37 degrees off back
        {0.0f, -1.0f, false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s->SprintStickTest(c.forward, c.strafe), c.sprintStand) << c.forward << " " << c.strafe;
        EXPECT_EQ(EntitySoldier::RollStickTest(c.forward, c.strafe), c.roll) << c.forward << " " << c.strafe;
    }
    // SprintStickTest depends on the soldier's state, so the table is run again while sprinting.
    // RollStickTest is static and needs no second pass.
    ASSERT_TRUE(s->TrySprint());
    for (const auto& c : cases)
        EXPECT_EQ(s->SprintStickTest(c.forward, c.strafe), c.sprintSprinting) << c.forward << " " << c.strafe;
}

}  // namespace
