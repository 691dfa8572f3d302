/*
 * Checks that the static initialisers of UnitMessage and UnitCommand overwrite an object already
 * in use, and that the accessors read the stored words back. The meaning of parameter depends on
 * kind: milliseconds for a timed wait, the order's target kind for a defend command.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Source/ai/UnitController.h"
#include "Source/ai/UnitOrder.h"

namespace {

TEST(UnitMessage, EachInitialiserFillsItsWordsAndEmptiesTheRest) {
    // One message serves all three calls, so each must also wipe what the previous one wrote, such
    // as value 8 before InitWithPosition.
    UnitMessage m;
    m.command.kind = 7;
    m.answer = 9;
    m.relayed = 1;
    UnitMessage::InitWithValue(m, 4, 8.0f, 1);
    EXPECT_EQ(m.kind, 4);
    EXPECT_EQ(m.command.kind, 0);
    EXPECT_EQ(m.GetObject(), nullptr);
    EXPECT_EQ(m.value, 8.0f);
    EXPECT_EQ(m.answer, 1);
    EXPECT_EQ(m.relayed, 0);
    EXPECT_EQ(m.position, Vector3(0, 0, 0));

    UnitMessage::InitWithPosition(m, 2, Vector3(1, 2, 3));
    EXPECT_EQ(m.kind, 2);
    EXPECT_EQ(m.position, Vector3(1, 2, 3));
    EXPECT_EQ(m.value, 0.0f);
    EXPECT_EQ(m.answer, 0);

    UnitMessage::Init(m, 21);
    EXPECT_EQ(m.kind, 21);
    EXPECT_EQ(m.position, Vector3(0, 0, 0));
    EXPECT_EQ(m.path, nullptr);
    EXPECT_EQ(m.character, nullptr);
}

// Expected values are whole milliseconds with the lowest bit set: 2.5 s gives 2500, then 2501;
// 0.0001 s truncates to 0, then 1. Negative and NaN waits give 1.
TEST(UnitCommand, TimedWaitMillisecondsAreTruncatedOddAndClamped) {
    struct Case {
        float seconds;
        int32_t ms;
    } cases[] = {
        {4.0f, 4001},
        {2.5f, 2501},
        {0.0001f, 1},
        {-3.0f, 1},
        {std::numeric_limits<float>::quiet_NaN(), 1},
        {1e12f, 0x7FFFFFFF},
        {std::numeric_limits<float>::infinity(), 0x7FFFFFFF},
        {-std::numeric_limits<float>::infinity(), 1},
    };
    for (const Case& c : cases) {
        UnitCommand command;
        command.targetC.Clear();
        UnitCommand::InitTimedWait(command, c.seconds);
        EXPECT_EQ(command.kind, UnitCommand::kTimedWait);
        EXPECT_EQ(command.parameter, c.ms) << c.seconds;
        EXPECT_TRUE(std::isfinite(command.GetWaitSeconds()));
    }
}

TEST(UnitCommand, AnOrderTravelsInItsWordsAndComesBack) {
    UnitOrder order = UnitOrder::FromPosition(Vector3(5, 0, -2));
    UnitCommand c;
    c.flag = 1;
    c.targetB.Clear();
    UnitCommand::InitFromOrder(c, UnitCommand::kDefend, order);
    EXPECT_EQ(c.kind, UnitCommand::kDefend);
    EXPECT_EQ(c.parameter, UnitOrder::kPosition);
    EXPECT_EQ(c.position, Vector3(5, 0, -2));
    // The 1 set beforehand must not survive into the new command.
    EXPECT_EQ(c.flag, 0);
    UnitOrder back;
    c.ReadOrder(back);
    EXPECT_EQ(back.targetKind, UnitOrder::kPosition);
    Vector3 p;
    ASSERT_TRUE(back.GetPosition(&p));
    EXPECT_EQ(p, Vector3(5, 0, -2));
    // A default order holds no target, so callers must check GetPosition's result.
    UnitOrder none;
    EXPECT_FALSE(none.GetPosition(&p));
    EXPECT_EQ(none.GetObject(), nullptr);
}

TEST(UnitCommand, AConquestOrderWithoutAPostHasADeadHolder) {
    UnitCommand c;
    // A null post is accepted: the kind is still set and the holder reads back as null.
    UnitCommand::InitConquest(c, nullptr);
    EXPECT_EQ(c.kind, UnitCommand::kConquest);
    EXPECT_EQ(c.GetHolderPost(), nullptr);
}

}  // namespace
