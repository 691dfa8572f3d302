// The "soundtrigger" region factory (SoundRegionFactories.h).
#include <cstdio>

#include "Source/gamesound/SoundRegionFactories.h"
#include "Source/world/TriggerSoundGroup.h"
#include "Source/world/TriggerSoundRegion.h"
#include "base/Log.h"
#include "base/NameHash.h"

RedRegion* TriggerSoundRegionFactory::CreateRegion(RegionRecord& record, const char* nameText) {
    char word[64] = {};
    // "soundtrigger" with no word after it converts nothing and takes this branch. The limit of 63
    // leaves room for the terminator.
    if (nameText == nullptr || std::sscanf(nameText, "soundtrigger %63s", word) != 1) {
        SK_LOG(LOG_WARNING, "sound trigger region '%.64s' names no trigger set: a plain region", nameText ? nameText : "");
        return GetDefaultRegionFactory().CreateRegion(record, nameText);
    }
    const TriggerSoundSet* set = FindTriggerSoundSet(HashName(word));
    if (set == nullptr) {
        SK_LOG(LOG_WARNING, "sound trigger region '%.64s': no trigger set '%s' was read: a plain region", nameText, word);
        // An unknown set still yields a region, so the area survives without its sound trigger. A
        // null from TriggerSoundRegion::Create below is passed on with no such fallback.
        return GetDefaultRegionFactory().CreateRegion(record, nameText);
    }
    return TriggerSoundRegion::Create(record, set);
}
