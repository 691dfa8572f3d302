// Fuzz target: bytes as a movie file (written to a file of this process) opened
// by a movie and stepped a few hundred updates, frames taken and shown; the
// same bytes as a "mcfg" chunk read into movie definitions, whose first one
// is then played on the movie.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Graphics/interface/InterfaceChunkReaders.h"
#include "Graphics/interface/MovieDefinition.h"
#include "Graphics/interface/RedMovie.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "sound/SoundFileThread.h"
#include "tests/fuzz/FuzzRenderDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzRenderDevice();
    // The file thread serves the movie's reads; it ends before the process's statics go.
    static const bool s_thread = [] {
        const bool started = StartSoundFileThread(0x7FFFFFFF);
        std::atexit([] { StopSoundFileThread(); });
        return started;
    }();
    (void)s_thread;
    static const std::string s_path = "/tmp/sk_fuzz_movie_" + std::to_string(getpid()) + ".mvs";
    if (std::FILE* f = std::fopen(s_path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    FileStream stream;
    stream.OpenMemory(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    FileChunk chunk;
    if (chunk.Open(stream, "fuzz.lvl")) ReadMovieDefinitions(chunk);

    {
        RedMovie movie;
        if (movie.Open(s_path.c_str(), 0, 0, 16384, 4096)) {
            movie.SetRect(0.0f, 0.0f, 64.0f, 48.0f, false);
            movie.QueueSegment(0, true);
            movie.RequestPlay();
            for (int i = 0; i < 300; ++i) {
                if (i == 5) movie.PlayDefinition(MovieDefinition::First(), i % 2 == 0);
                movie.Update(1.0f / 15.0f);
                movie.PrepareFrame();
                movie.BeginSprites();
                if ((i & 15) == 0) std::this_thread::yield();
            }
            movie.Close();
        }
    }
    FreeMovieDefinitions();
    std::remove(s_path.c_str());
    return 0;
}
