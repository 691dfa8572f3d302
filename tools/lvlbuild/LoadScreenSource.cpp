/*
 * Parses loading-screen settings into a HudSource tree, then writes each top-level item in source
 * order inside one chunk.
 */
#include "tools/lvlbuild/LoadScreenSource.h"

#include "base/ChunkWriter.h"

bool LoadScreenSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    return tree_.Parse(text, file, log);
}

void LoadScreenSource::Write(ChunkWriter& writer) const {
    writer.Begin("load");
    for (const HudSource::Node& item : tree_.Items()) HudSource::WriteRecord(writer, item);
    writer.End();
}
