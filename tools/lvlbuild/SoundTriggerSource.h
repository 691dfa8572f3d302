// Sound trigger lists of the level builder: the groups and sets that
// "soundtrigger <set>" regions of the world play from.
//
//   # group <name> <threshold> <slot 1> [<slot 2> [<slot 3> [<slot 4>]]]   ("-": an empty slot)
//   group  cp2_calm   0.5  tst_vo_bleed  tst_vo_bleed
//   group  cp2_alarm  0    tst_vo_low    tst_vo_low
//   # set <name> <group> ...   (groups given above; the game orders them by threshold)
//   set    cp2_horns  cp2_calm  cp2_alarm
//
// A slot is the sound of a team number (slot 1 for team 1 ...); the game
// picks the first enabled group whose threshold is at most the team's share
// of its starting reinforcements (0 .. 1).
//
// Output: one "tsr_" chunk of DATA children {u32 hash, u8 count, values}: per
// group a header {0x5FB91E8C, n} and its n records (id, threshold, the given
// slots' sound name hashes), per set a header {0x031AFE7D, n} and its n
// records (id, then one group id each). Write it before the world that names
// the sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BuildLog;
class ChunkWriter;

class SoundTriggerSource {
public:
    static constexpr size_t kMaxName = 63;
    static constexpr size_t kMaxGroupsPerSet = 32;

    struct Group {
        std::string name;
        float threshold = 0.0f;
        std::string slots[4];   // empty: no sound
    };
    struct Set {
        std::string name;
        std::vector<std::string> groups;
    };

    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& writer) const;

    const std::vector<Group>& Groups() const { return groups_; }
    const std::vector<Set>& Sets() const { return sets_; }

private:
    std::vector<Group> groups_;
    std::vector<Set> sets_;
};
