// HUD::ElementMap: a local player's map element, and the command post its
// cursor points at (the spawn screen selects it on a left click).
//
//   if (HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(0)) post = map->GetPostUnderCursor(team);
//
// Main thread only.
#pragma once

#include <cstdint>

class CommandPost;

namespace HUD {

class ElementMap {
public:
    // The map element of that local player; null when it has none.
    static ElementMap* FindForPlayer(int32_t localPlayer);
    // The post of the team under the map's cursor, or null.
    CommandPost* GetPostUnderCursor(int32_t team);
    // The map shows the objective list (then activating an objective queues no "objectivesUpdated").
    bool AreObjectivesShown() const { return objectivesShown_; }
    void SetObjectivesShown(bool shown) { objectivesShown_ = shown; }

private:
    bool objectivesShown_ = false;
};

}  // namespace HUD
