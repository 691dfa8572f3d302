// LocalPlayerRecord: what the game keeps of the local player outside the
// profile: the character it drives, its viewport, its profile slot, the team
// it chose for games that are not networked, its network difficulty. There
// is exactly one record. Beside it, the campaign sides the shell chose per
// slot (0 to 3) for side-choice games.
//
//   LocalPlayerRecord* r = GetLocalPlayerRecord(0);   // null for any other index
//   SetMetagameSide(0, ParseSideName("oru"));
#pragma once

#include <cstdint>

class PlayerProfile;

struct LocalPlayerRecord {
    int32_t characterIndex = -1;
    int32_t viewportIndex = 0;
    int32_t profileIndex = 0;
    int32_t teamChoice = 1;
    int32_t difficulty = 2;
    PlayerProfile* profile = nullptr;
    uint8_t flag = 0;

    void Reset() { *this = LocalPlayerRecord(); }
};

LocalPlayerRecord* GetLocalPlayerRecord(int32_t index);
// 0 when the record holds the value, else -1.
int32_t FindLocalPlayerByCharacter(int32_t characterIndex);
int32_t FindLocalPlayerByViewport(int32_t viewportIndex);

constexpr int32_t kMetagameSlots = 4;
// Slots outside 0..3 change nothing; an unset slot answers -1.
void SetMetagameSide(int32_t slot, int32_t side);
int32_t GetMetagameSide(int32_t slot);
void ClearMetagameSides();
