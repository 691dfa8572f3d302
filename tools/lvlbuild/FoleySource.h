// Foley lists of the level builder: the sound sets of bodies touching the
// world and the groups (one per surface material) that gather them, written
// as one "ffx_" chunk.
//
//   # KIND    NAME               CLASS   KEY VALUE ...   (KIND: soldier, walker, impact; CLASS 0: any kind)
//   soldier   tst_grass_soldier  soldier 0x2a9f6673 tst_step_grass jump tst_step_grass
//   # group NAME MEMBER ...      (sets given above)
//   group     0x26c04c0e         tst_grass_soldier
//
// Names, classes, keys and sound names are words (hashed with NameHash) or a
// "0x" hash. Output: per set a "DATA" record of its kind, then its property
// container ("name", "class", then the pairs in order); per group a "DATA"
// record 0xa1c9cbc5 with "name" and one "foleyfx" property per member.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/SoundChunkWriter.h"

class BuildLog;
class ChunkWriter;

class FoleySource {
public:
    struct Record {
        uint32_t kind = 0;
        std::vector<SoundChunkWriter::Property> properties;
    };

    bool Parse(const std::string& text, const std::string& file, BuildLog& log);
    void Write(ChunkWriter& w) const;
    const std::vector<Record>& Records() const { return records_; }
    int SetCount() const { return sets_; }

private:
    std::vector<Record> records_;
    int sets_ = 0;
};
