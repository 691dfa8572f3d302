// Keyframed level animations in a world source, written as the world's
// "anim" chunk:
//
//   #         name     duration  [loop] [relative]
//   animation lift_up  4         loop
//   #         time  x y z   [step|linear|spline  [ax ay az  bx by bz]]   (tangents A and B)
//   poskey    0     0 0 0   linear
//   poskey    2     0 3 0   linear
//   rotkey    1     0 90 0                                              // angles in degrees
//   group     lift  [play] [hold]      // played from the start; held while its object has a team
//   member    lift_up  tst_lift        // a slot: an animation driving a named object
//   nohierarchy                        // the group moves no hierarchy children
//   hierarchy tst_lift tst_lift_rail   // children follow the root object (1 to 254 of them)
//
// The keys belong to the animation line above them. The chunk holds per
// animation an INFO {name, float duration, byte looping, byte relative},
// then its POSK keys and its ROTK keys (each kind one after another), each
// {float time, x, y, z, byte interpolation (0 step, 1 linear, 2 spline),
// tangent A x y z, tangent B x y z}; rotation values in radians. Groups go
// to an "anmg" chunk: per group an INFO {name, byte play, byte hold}, an ANIM
// {animation name, object name} per member and a NOHI when asked;
// hierarchies to an "anmh" chunk, an INFO {byte n, root name, n - 1 child
// names} each.
#pragma once

#include <string>
#include <utility>
#include <vector>

class BuildLog;
class ChunkWriter;

class LevelAnimationSource {
public:
    struct Key {
        float time = 0.0f;
        float value[3] = {};
        uint8_t interpolation = 0;
        float tangents[6] = {};
    };
    struct Animation {
        std::string name;
        float duration = 0.0f;
        bool looping = false;
        bool relative = false;
        std::vector<Key> positions;
        std::vector<Key> rotations;
    };

    struct Group {
        std::string name;
        bool play = false;
        bool hold = false;
        bool noHierarchy = false;
        std::vector<std::pair<std::string, std::string>> members;   // animation, object
    };

    static constexpr size_t kMaxTextLength = 127;
    static constexpr size_t kMaxHierarchyChildren = 254;

    // True when the keyword is one of this source's lines.
    static bool Takes(const std::string& keyword);
    // One line of words (the keyword first); false with an error logged.
    bool ParseLine(const std::vector<std::string>& words, const std::string& file, int line, BuildLog& log);
    // The "anim", "anmg" and "anmh" chunks; none of a kind without its lines.
    void Write(ChunkWriter& writer) const;

    const std::vector<Animation>& Animations() const { return animations_; }
    const std::vector<Group>& Groups() const { return groups_; }
    // Root first, then the children.
    const std::vector<std::vector<std::string>>& Hierarchies() const { return hierarchies_; }

private:
    void WriteGroups(ChunkWriter& writer) const;
    bool ParseGroupLine(const std::vector<std::string>& words, const std::string& file, int line, BuildLog& log);

    std::vector<Animation> animations_;
    std::vector<Group> groups_;
    std::vector<std::vector<std::string>> hierarchies_;
};
