// The level-scoped hooks of objects and command posts: set-up and tear-down around a level and its frame updates.
//
//   InitCommandPostTables(); DeleteCommandPosts();
#pragma once

#include "Source/posts/CommandPost.h"
#include "Source/posts/FlagItem.h"

// How near a soldier must be to use an interactive object (its class's use distance); 0 for other objects.
float GetInteractiveUseDistance(const GameObject* object);

// The hologram class table (and the light tables) emptied at unload.
void ClearLightAndHologramTables();

