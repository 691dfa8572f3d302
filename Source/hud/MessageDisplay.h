// MessageDisplay: the message line of a local player's viewport, where game
// messages (orders, awards, kills) appear for a few seconds.
//
//   if (MessageDisplay* d = MessageDisplay::GetInstance(localPlayer, 0)) d->Post(Localize(key), 0xFFFFFFFF);
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

class MessageDisplay {
public:
    static constexpr int32_t kLocalPlayers = 4;

    // Display `index` of local player 0..3 (only display 0 exists); null otherwise.
    static MessageDisplay* GetInstance(int32_t localPlayer, int32_t index);
    // Shows the text (null shows nothing) in the colour.
    void Post(const char16_t* text, uint32_t colour);

    // What was posted (tests): count, last text and colour.
    uint32_t GetPostCount() const { return posts_; }
    const std::u16string& GetLastText() const { return lastText_; }
    uint32_t GetLastColour() const { return lastColour_; }
    static void ResetAll();
    // The pause menu: the view's messages off (show false) while it is open (PausedDisplays.h).
    static void SetEnabledForPlayer(int view, bool show);
    // Runs the display for dt seconds (the pause menu steps it twice for 0.01 s).
    void Run(float dt) { runTime_ += dt; }
    float GetRunTime() const { return runTime_; }

private:
    uint32_t posts_ = 0;
    std::u16string lastText_;
    uint32_t lastColour_ = 0;
    float runTime_ = 0.0f;
};
