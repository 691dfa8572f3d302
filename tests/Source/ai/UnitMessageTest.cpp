#include <gtest/gtest.h>

#include <cstring>

#include "Source/ai/UnitController.h"

namespace {

// A unit whose agent fills in a board command for message kind 4.
class BoardingUnit : public UnitController {
public:
    BoardingUnit() : UnitController(nullptr) {}
    int HandleMessage(int32_t kind) override {
        lastKind = kind;
        return kind == 4 ? 1 : 0;
    }
    int32_t lastKind = -1;
};

TEST(UnitMessage, ValueMessagesCarryTheirValueAndWordInTheFourthAndFifthWords) {
    UnitMessage m;
    m.words[0] = 99;
    m.command.kind = 7;
    InitUnitMessageWithValue(m, 8.0f, 4, 1);
    EXPECT_EQ(m.kind, 4);
    EXPECT_EQ(m.command.kind, 0);
    EXPECT_EQ(m.object, nullptr);
    EXPECT_EQ(m.objectHandleId, 0);
    float value;
    std::memcpy(&value, &m.words[3], sizeof value);
    EXPECT_EQ(value, 8.0f);
    EXPECT_EQ(m.words[4], 1u);
    for (int i : {0, 1, 2, 5}) EXPECT_EQ(m.words[i], 0u) << i;
}

TEST(UnitMessage, AFilledInCommandIsQueuedForTheUnit) {
    BoardingUnit unit;
    UnitController& controller = unit;
    UnitMessage m;
    InitUnitMessageWithValue(m, 8.0f, 4, 1);
    EXPECT_EQ(controller.HandleMessage(m), 1);
    EXPECT_EQ(unit.lastKind, 4);
    EXPECT_EQ(unit.GetCommandCount(), 0u);   // the agent left the command empty
    UnitCommand::Init(m.command, 4, {1.0f, 2.0f, 3.0f}, nullptr, nullptr);
    controller.HandleMessage(m);
    EXPECT_EQ(unit.GetCommandCount(), 1u);
    EXPECT_EQ(unit.GetLastCommand(), 4);
    EXPECT_EQ(m.command.position.y, 2.0f);
}

}  // namespace
