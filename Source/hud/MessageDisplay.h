// MessageDisplay: the message line of local player 0's viewport. Game
// messages (orders, awards, script and network messages, kill lines) go out
// through the HUD events "player1.message.color" and "player1.message",
// which the layout binds to a text element. Two displays exist while a
// mission runs (CreateMessageDisplays at its start, DestroyMessageDisplays at
// unload); both feed the same two events. They are never scheduled: Run does
// nothing.
//
//   if (MessageDisplay* d = MessageDisplay::GetInstance(0, 0)) d->Post(Localize(key), 0xFFFFFFFF);
//   d->PostKillMessage(killer, victim, Team::GetByIndex(localTeam));   // "A killed B"
//
// The pause menu turns the kill lines of a view off while it is open
// (SetEnabledForPlayer). Main thread only.
#pragma once

#include <cstdint>
#include <string>

class Character;
class Team;

class MessageDisplay {
public:
    static constexpr int32_t kDisplays = 2;
    // A kill line's keys: a hero's death, a kill in the victim's own team, any other kill.
    static constexpr uint32_t kHeroKillKey = 0x083AB1E9u;
    static constexpr uint32_t kTeamKillKey = 0xC57AE533u;
    static constexpr uint32_t kKillKey = 0xACC1EEF7u;
    // Characters of a line and of a name, terminator not counted.
    static constexpr int kLineLength = 255;
    static constexpr int kNameLength = 63;

    // Display `which` (0 or 1) of local player 0; null for any other, or outside a mission.
    static MessageDisplay* GetInstance(int32_t localPlayer, int32_t which);
    // Shows the text (null shows nothing) in the colour.
    void Post(const char16_t* text, uint32_t colour);
    // Builds the line of `killer`'s kill of `victim` and posts it in the colour
    // `team` (the local player's team) gives the victim's team. Nothing while
    // the display is off, without a killer or victim, or for a hero victim of a
    // missing team.
    void PostKillMessage(const Character* killer, const Character* victim, const Team* team);
    // The pause menu: the view's kill lines off (show false) while it is open (PausedDisplays.h).
    static void SetEnabledForPlayer(int view, bool show);
    bool IsEnabled() const { return enabled_; }
    // Never scheduled; the pause menu steps it (twice for 0.01 s) and nothing happens.
    void Run(float) {}

    // What was posted (tests): count, last text and colour.
    uint32_t GetPostCount() const { return posts_; }
    std::u16string GetLastText() const { return lastText_; }
    uint32_t GetLastColour() const { return lastColour_; }
    // Fresh displays, as at mission start (tests).
    static void ResetAll();

private:
    bool enabled_ = true;
    bool killMessagesOn_ = true;
    uint32_t posts_ = 0;
    // A buffer of its own: a string's block would come from the heap current at the post (a level's).
    char16_t lastText_[kLineLength + 1] = {};
    uint32_t lastColour_ = 0;
};

// Mission start and unload: the two displays made and deleted.
void CreateMessageDisplays();
void DestroyMessageDisplays();

// A localized format filled with names: used as a format only when its
// conversions are all "%s" (or "%%") and no more than the names given; else
// the text stands unformatted. Null names read as empty; each name is cut to
// 63 characters and the result to `capacity` - 1.
int FormatNamedText(char16_t* out, int capacity, const char16_t* format, const char16_t* const* names, int count);
