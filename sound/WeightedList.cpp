/*
 * Picks the next item of a weighted list, at random or in turn depending on the mode, then walks
 * on round the list until an item's own play interval lets it through.
 */
#include "sound/SoundDefinitions.h"
#include "sound/SoundRandom.h"

namespace Snd {
namespace {

WeightedItem* After(WeightedList& list, WeightedItem* item) { return item && item->next ? item->next : list.head; }

// The item's own interval (no probability).
bool ItemMayPlay(WeightedItem& item) { return PassPlayInterval(item.nextAllowed, item.minInterval, item.intervalSpread); }

}  // namespace

WeightedItem* WeightedList::Draw(const WeightedItem* exclude) {
    const float r = SoundRandomFloat();
    WeightedItem* last = nullptr;
    WeightedItem* beforeLast = nullptr;
    for (WeightedItem* i = head; i; i = i->next) {
        // The first threshold not above r wins: with 0.7, 0.2 and 0, a draw of 0.5 takes the
        // second item.
        if (i->threshold <= r && i != exclude) return i;
        beforeLast = last;
        last = i;
    }
    return last == exclude ? beforeLast : last;
}

WeightedItem* WeightedList::Pick() {
    if (head == nullptr) return nullptr;
    WeightedItem* chosen = nullptr;
    switch (mode) {
    case 2: chosen = current ? After(*this, current) : Draw(nullptr); break;
    case 3: chosen = current ? After(*this, current) : head; break;
    case 4:
        chosen = Draw(nullptr);
        // With a single item, After wraps back to that same item, so it does repeat.
        if (chosen == current && current) chosen = After(*this, current);
        break;
    default: chosen = Draw(nullptr); break;
    }
    if (chosen == nullptr) return nullptr;
    current = chosen;
    WeightedItem* start = chosen;
    WeightedItem* item = chosen;
    do {
        if (ItemMayPlay(*item)) return item;
        item = After(*this, item);
    } while (item != start);
    return nullptr;
}

}  // namespace Snd
