/*
 * Parses lights into a HudSource tree and writes them as one chunk, where the item count must
 * precede the records it counts.
 */
#include "tools/lvlbuild/LightSource.h"

#include "base/ChunkWriter.h"

bool LightSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    return tree_.Parse(text, file, log);
}

void LightSource::Write(ChunkWriter& writer) const {
    writer.Begin("lght");
    writer.U32Chunk("HEAD", static_cast<uint32_t>(Items().size()));
    for (const HudSource::Node& item : Items()) HudSource::WriteRecord(writer, item);
    writer.End();
}
