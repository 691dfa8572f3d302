// One-line summaries of the chunks a person looks for in a level dump:
// skeletons, models (segments, vertices, palettes), textures, skeleton and
// animation banks, sample banks, terrains and visibility cells ("port"). `lvlbuild --dump` prints them
// as comments before the chunk.
//
//   std::string line = ChunkSummary::Of(tag, payload, size);   // "" for other chunks
//   // skel "tst_oru_trooper": 27 bones
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ChunkSummary {
public:
    static std::string Of(uint32_t tag, const uint8_t* data, size_t size);
};
