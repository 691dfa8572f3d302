// One object class of each replicated level-object layout for the network
// tests and the update fuzz target: a mine, a power-up and a flag class
// (creation records, class serials in that order after whatever came
// before), and one placed object of each building layout (armed tower,
// armed animated tower, command building, remote terminal, power-up station,
// trap), registered in that order in the static net table (indices 0-5).
//
//   NetLevelObjectClasses k;      // its model in the game-model table (ClearGameModelTable drops it)
//   PlaceNetLevelObjects(k);      // after ClearStaticNetTable; RemoveNetLevelObjects(k) at the end
#pragma once

#include <vector>

#include "Source/net/NetStaticWorld.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/EntityBuildingAnimatedArmed.h"
#include "Source/posts/EntityBuildingArmedClass.h"
#include "Source/posts/EntityMine.h"
#include "Source/posts/EntityRemoteTerminal.h"
#include "Source/posts/EntityTrap.h"
#include "Source/posts/FlagItem.h"
#include "Source/posts/PowerupItem.h"
#include "Source/posts/PowerupStation.h"
#include "base/NameHash.h"

struct NetLevelObjectClasses {
    NetLevelObjectClasses() {
        block.name = HashName("tst_net_block");
        AddGameModel(&block);
        flags.carriedModel = &block;
    }
    EntityMineClass mines{HashName("mine")};
    PowerupItemClass powerups{HashName("powerup")};
    FlagItemClass flags{HashName("flag")};
    GameModel block;
    EntityBuildingArmedClass towers{HashName("armedbuilding")};
    EntityBuildingAnimatedArmedClass animatedTowers{HashName("armedanimatedbuilding")};
    CommandBuildingClass posts{HashName("commandpost")};
    EntityRemoteTerminalClass terminals{HashName("remoteterminal")};
    PowerupStationClass stations{HashName("powerupstation")};
    EntityTrapClass traps{HashName("trap")};
    std::vector<Entity*> placed;
};

namespace net_level_objects_detail {
template <class Kind>
void Place(NetLevelObjectClasses& k, Kind& cls, const char* maxShield) {
    cls.SetProperty(GameObjectClass::kPropMaxHealth, "100");
    cls.SetProperty(EntityGeometryClass::kPropGeometry, "tst_net_block");
    if (maxShield != nullptr) cls.SetProperty(GameObjectClass::kPropMaxShield, maxShield);
    Entity* e = cls.CreateObject(EntityDesc{});
    GameObject* o = e != nullptr ? e->AsGameObject() : nullptr;
    if (o == nullptr) return;
    k.placed.push_back(e);
    RegisterStaticNetTwin(o, o);
}
}  // namespace net_level_objects_detail

inline void PlaceNetLevelObjects(NetLevelObjectClasses& k) {
    using net_level_objects_detail::Place;
    Place(k, k.towers, "50");
    Place(k, k.animatedTowers, "50");
    Place(k, k.posts, nullptr);
    Place(k, k.terminals, nullptr);
    Place(k, k.stations, nullptr);
    Place(k, k.traps, nullptr);
}

inline void RemoveNetLevelObjects(NetLevelObjectClasses& k) {
    for (Entity* e : k.placed) delete e;
    k.placed.clear();
    // The command building's post stays in the post table until unload deletes it.
    DeleteCommandPosts();
    ClearStaticNetTable();
}
