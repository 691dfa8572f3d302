// The chat entry line of a networked game and the checks on bindings and
// settings written by the profile or the shell.
#include "Source/control/InputTestFixture.h"

#include "Source/hud/ChatMessageDisplay.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetChat.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/PlayerInput.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Both flags that mark the session as networked are set before the input fixture starts and
// dropped only after it has been torn down, so its whole life falls inside the networked state.
class NetworkedChat : public InputFixture {
protected:
    void SetUp() override {
        SetNetGameActive(true);
        SetNetGamePending(true);
        // The tests compare queue counts with absolute values such as 0 and 1, so a record left by
        // an earlier test would break them. TearDown clears the queues again for whatever runs
        // next.
        ClearChatQueues();
        CreateChatMessageDisplay();
        ChatMessageDisplay::Init();
        InputFixture::SetUp();
    }
    void TearDown() override {
        InputFixture::TearDown();
        DestroyChatMessageDisplay();
        SetNetGameActive(false);
        SetNetGamePending(false);
        ClearChatQueues();
    }
    // Press and release get a frame each, so the input code sees two separate key states; a full
    // tap therefore costs two frames.
    void Tap(SDL_Scancode sc) {
        Key(sc, true);
        Frame();
        Key(sc, false);
        Frame();
    }
};

TEST_F(NetworkedChat, LineKeepsSixtyTwoCharactersAndEnterReleaseSendsToAll) {
    Tap(SDL_SCANCODE_T);
    ASSERT_EQ(Block().ChatMode(), 1);
    EXPECT_EQ(ChatMessageDisplay::InputMode(), 1);
    // Eight more than the line holds: the count stops at 62 and the surplus is dropped, so one
    // backspace leaves 61.
    for (int i = 0; i < 70; ++i) Tap(SDL_SCANCODE_A);
    EXPECT_EQ(Block().ChatLength(), 62);
    Tap(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(Block().ChatLength(), 61);
    // Pressed and released by hand instead of through Tap, so that the queue can be checked
    // between the two frames.
    Key(SDL_SCANCODE_RETURN, true);
    Frame();
    EXPECT_EQ(GetChatQueueCount(false), 0) << "Enter sends on its release";
    Key(SDL_SCANCODE_RETURN, false);
    Frame();
    // A client's line waits in the local queue for its next client update.
    ASSERT_EQ(GetChatQueueCount(false), 1);
    const ChatRecord* sent = GetChatQueueHead(false);
    EXPECT_EQ(sent->teamOnly, 0);
    EXPECT_EQ(sent->preset, -1);
    // 62 kept less one deleted gives 61, all of them "a": the T that opened the line is not part
    // of its text.
    EXPECT_EQ(std::u16string(sent->text), std::u16string(61, u'a'));
    EXPECT_EQ(Block().ChatMode(), 0);
    EXPECT_EQ(ChatMessageDisplay::InputMode(), 0);
}

TEST_F(NetworkedChat, TeamChatEscapeCancelsAndQuickChatGoesOnChannelOne) {
    Tap(SDL_SCANCODE_Y);
    ASSERT_EQ(Block().ChatMode(), 2);
    Tap(SDL_SCANCODE_B);
    ASSERT_NE(ChatMessageDisplay::GetInstance(), nullptr);
    EXPECT_EQ(ChatMessageDisplay::GetInstance()->Prompt().GetColor(), ChatMessageDisplay::kTeamColour);
    EXPECT_EQ(ChatMessageDisplay::GetInstance()->Input().GetColor(), ChatMessageDisplay::kTeamColour);
    // Only the first character is compared, so whatever the display holds after the typed text
    // does not matter here.
    EXPECT_EQ(std::u16string(ChatMessageDisplay::InputText()).substr(0, 1), u"b");
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Block().ChatMode(), 0);
    EXPECT_EQ(GetChatQueueCount(false), 0);

    Tap(SDL_SCANCODE_F5);
    Frame();
    ASSERT_EQ(GetChatQueueCount(false), 1);
    EXPECT_EQ(GetChatQueueHead(false)->teamOnly, 1);
    EXPECT_EQ(GetChatQueueHead(false)->preset, 0);
}

class Bindings : public InputFixture {};

TEST_F(Bindings, OutOfRangeWritesAreRefusedAndBadCodesReadAsUnbound) {
    // The two accepted rows are the lowest and highest corners: modes 0 to 4, slots 0 to 42,
    // alternatives 0 and 1. Each refused row steps just outside one limit and keeps the other two
    // at 0, so a failure points at a single check.
    struct Write {
        int mode, slot, alternative;
        bool accepted;
    } writes[] = {{0, 0, 0, true}, {4, 42, 1, true}, {5, 0, 0, false}, {-1, 0, 0, false},
                  {0, 43, 0, false}, {0, -1, 0, false}, {0, 0, 2, false}, {0, 0, -1, false}};
    for (const Write& w : writes)
        EXPECT_EQ(Block().SetBinding(w.mode, w.slot, w.alternative, 0x11, 0), w.accepted)
            << w.mode << " " << w.slot << " " << w.alternative;
    EXPECT_FALSE(Block().SetControlMode(5));
    EXPECT_FALSE(Block().SetControlMode(-1));

    // Forward bound to a raw index past the record, and to a device past the ten.
    ASSERT_TRUE(Block().SetBinding(0, 37, 0, MakeBindingCode(76), 0));
    // SetBinding accepts these because the mode, slot and alternative are in range; the unusable
    // code or device matters only when a frame reads the binding.
    ASSERT_TRUE(Block().SetBinding(0, 37, 1, MakeBindingCode(kRawMouseButton1), 10));
    ASSERT_TRUE(Block().SetBinding(0, 38, 0, 0xFFFF, 0));
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    Push(e);
    Frame();
    EXPECT_EQ(Record().axes[1], 0.0f);
    e.type = SDL_MOUSEBUTTONUP;
    Push(e);
    Frame();
}

TEST_F(Bindings, ProfileTableRoundTripsAndANonFiniteMouseScaleReadsAsOne) {
    uint8_t table[kBindingTableBytes];
    Block().WriteBindingTable(1, table);
    // A slot takes six bytes, so slot 37 starts at byte 222. Its first code is stored low byte
    // first: 0x1F then 0 reads back as 0x001F.
    table[37 * 6] = 0x1F;   // slot 37, first code: S
    table[37 * 6 + 1] = 0;
    EXPECT_TRUE(Block().ApplyBindingTable(1, table, sizeof table));
    // A table even one byte short is refused.
    EXPECT_FALSE(Block().ApplyBindingTable(1, table, kBindingTableBytes - 1));
    uint16_t code = 0;
    Block().GetBinding(1, 37, 0, &code, nullptr);
    EXPECT_EQ(code, 0x1F);

    for (double scale : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Block().SetMouseScale(0, scale);
        Frame();
        Frame();
        Motion(20, 0);
        Frame(1.0f / 30.0f);
        // Both scales must give this same finite value, which is exactly 300/1024.
        EXPECT_FLOAT_EQ(Record().axes[2], 0.29296875f);
        EXPECT_TRUE(std::isfinite(Record().axes[2]));
    }
}

}  // namespace
