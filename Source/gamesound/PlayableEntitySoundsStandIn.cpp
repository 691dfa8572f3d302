// Stand-in for the playable sound set until the event sounds are built: it keeps its class part and plays nothing.
#include "Source/gamesound/PlayableEntitySounds.h"

PlayableEntitySounds::PlayableEntitySounds(const PlayableEntitySoundsClass* cls) : class_(cls) {}

PlayableEntitySounds::~PlayableEntitySounds() = default;
