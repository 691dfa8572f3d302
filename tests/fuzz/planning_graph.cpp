// Fuzz target: arbitrary bytes as the children of a level root; "plan" and
// "plnp" chunks are read as the connectivity graph and its groups, which are
// then queried (locate, nearest arc, next arc, a follower's route) and
// closed and opened over every mask.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Source/ai/AiChunkReaders.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ConnectivityGraph.h"
#include "Source/ai/ConnectivityGraphFollower.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    if (!root.Open(stream, "fuzz")) return 0;
    FileChunk child;
    int budget = 16;
    while (--budget > 0 && root.NextChild(child)) {
        if (child.Tag() == ChunkTag("plan")) ReadPlanningGraph(child);
        else if (child.Tag() == ChunkTag("plnp")) ReadPlanningGraphBlocks(child);
    }
    ConnectivityGraph* g = GetConnectivityGraph(~0u);
    if (g == nullptr) return 0;
    const int32_t hubs = g->GetHubCount() < 16 ? g->GetHubCount() : 16;
    const std::vector<uint8_t> open = g->GetRowTable();
    for (uint32_t mask = 0; mask < (1u << g->GetGroupCount()); ++mask) {
        g->SetClosedGroups(mask);
        for (uint32_t bit = 1; bit <= 0x20; bit <<= 1) {
            for (int32_t a = 0; a < hubs; ++a) {
                const ConnectivityHub& h = g->GetHub(a);
                int32_t hub = -1, arc = -1;
                const int32_t kind = g->Locate(h.position, &hub, &arc, bit);
                if ((kind == 1 && (hub < 0 || hub >= g->GetHubCount())) ||
                    (kind == 2 && (arc < 0 || arc >= g->GetArcCount())))
                    __builtin_trap();
                g->NearestArc(h.position, bit);
                for (int32_t b = 0; b < hubs; b += 5) {
                    const ConnectivityArc* next = g->NextArc(nullptr, a, b, bit);
                    if (next != nullptr && next->from != a && next->to != a) __builtin_trap();   // an arc of hub a
                    g->NextArc(next, a, b, bit);
                }
            }
            ConnectivityGraphFollower f;
            f.Init(nullptr);
            if (hubs > 1 && f.Plan(g, g->GetHub(0).position, g->GetHub(hubs - 1).position, bit))
                for (int i = 0; i < 100 && !f.IsAtGoal() && f.Advance(); ++i) {}
        }
    }
    g->SetClosedGroups(0);
    if (g->GetRowTable() != open) __builtin_trap();   // opening every group restores the rows
    ForgetPlanningGraph();
    return 0;
}
