// Script chunks of the level builder: one Lua source file becomes one "scr_"
// chunk {NAME: the script name, zero-terminated; BODY: the source bytes}.
//
//   ScriptSource::Write(writer, "tst1", body, "scripts/tst1.lua", log);
//
// The body is compiled once (and dropped) so that a syntax error stops the
// build with the compiler's "file:line: message"; the chunk holds the source.
#pragma once

#include <string>

class BuildLog;
class ChunkWriter;

class ScriptSource {
public:
    static constexpr size_t kMaxNameLength = 255;

    // False (nothing written) when the name is empty or too long or the body does not compile.
    static bool Write(ChunkWriter& writer, const std::string& name, const std::string& body,
                      const std::string& file, BuildLog& log);
};
