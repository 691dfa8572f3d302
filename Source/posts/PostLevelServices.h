// The level-scoped hooks of objects and command posts: set-up and tear-down around a level and its frame updates.
//
//   CommandPost::ResetTable(); ResetDoorRegistry(); CommandPost::DeleteAll();
#pragma once

#include "Source/posts/CommandPost.h"
#include "Source/posts/FlagItem.h"

void ResetDoorRegistry();
void ClearLightAndHologramTables();

