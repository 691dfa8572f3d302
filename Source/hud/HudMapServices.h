// What game objects ask of the HUD map: its targets (objects shown while
// they live) and its command posts (a post shows from its host's spawn to
// its deletion).
//
//   MapAddTarget(soldier, false);   // not networked
//   MapRemoveTarget(soldier);
//   MapUpdatePost(post); MapRemovePost(post);
//
// An object is a target once, however often it is added. The targets and
// posts of a level leave the tables when its heaps are laid out anew.
#pragma once

#include <cstdint>

class CommandPost;
class GameObject;

void MapAddTarget(GameObject* object, bool networked);
void MapRemoveTarget(GameObject* object);
uint32_t GetMapTargetCount();
// A post enters (or is refreshed in) the map's post table; removal of a post not shown does nothing.
void MapUpdatePost(const CommandPost* post);
void MapRemovePost(const CommandPost* post);
uint32_t GetMapPostCount();
