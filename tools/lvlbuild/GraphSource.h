// Connectivity graphs of the level builder: hubs, arcs and closable arc
// groups, compiled into the "plan" chunk (hubs, arcs, next-hop rows per size
// class) and, with groups, the "plnp" chunk (one packed XOR difference of the
// rows for every combination of closed groups).
//
//   graph "graphs/tst1.graph"        // in a .lvl.txt description
//
//   #     name   x    y   z     radius
//   hub   cp1    0    0   -85   8
//   hub   cp3    0    0   -73   6
//   #     from   to   sizes           flags  [name]
//   arc   cp1    cp3  SOLDIER|HOVER   0      gate
//   #     name   arc names (a script closes the group by its number, its name or an arc's name)
//   group gates  gate
//
// Sizes: SOLDIER, HOVER, SMALL, MEDIUM, HUGE. Flags: bit 0 keeps the arc out
// of nearest-arc searches, bits 1 and 2 are jump flags. The rows hold the
// shortest routes by length (hub centre to hub centre) per size class: the
// first arc of each best route, weight 30 for one, equal routes sharing it
// (at most 4; more take "any arc", 248). At most 256 hubs, 255 arcs, 8 arcs a
// hub, 8 groups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/D3DXMath.h"

class BuildLog;
class ChunkWriter;

class GraphSource {
public:
    struct Hub {
        std::string name;
        Vector3 position;
        float radius = 0.0f;
        std::vector<int> arcs;   // arc indices in slot order
    };
    struct Arc {
        int from = 0, to = 0;
        uint32_t sizeMask = 0;
        uint32_t flags = 0;
        std::string name;
    };
    struct Group {
        std::string name;
        std::vector<int> arcs;
    };

    // False (with "file:line: message" lines in the log) on a malformed file.
    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    // Adds parts directly (tests, benchmarks); false on a bad reference.
    int AddHub(const std::string& name, const Vector3& position, float radius);
    int AddArc(int from, int to, uint32_t sizeMask, uint32_t flags, const std::string& name = "");
    void AddGroup(const std::string& name, const std::vector<int>& arcs);

    // The next-hop rows of every hub for the closed-group mask: per hub, per
    // class, at most 4 rows of hub-count entries.
    using Rows = std::vector<std::vector<std::vector<std::vector<uint8_t>>>>;
    Rows BuildRows(uint32_t closedMask) const;
    // The "plan" chunk, then the "plnp" chunk when there are groups. False
    // (with `error`) when the graph exceeds the format's bounds.
    bool Write(ChunkWriter& writer, std::string& error) const;

    const std::vector<Hub>& Hubs() const { return hubs_; }
    const std::vector<Arc>& Arcs() const { return arcs_; }

private:
    bool Check(std::string& error) const;

    std::vector<Hub> hubs_;
    std::vector<Arc> arcs_;
    std::vector<Group> groups_;
};
