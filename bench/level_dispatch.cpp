// Level dispatch speed: a 64 MB level file of 100,000 chunks, read through
// ReadLevelFile (asynchronous file thread, readers that read their data)
// against a plain read() of the same file into memory, page cache warm.
// Prints both times and the ratio; the goal is a ratio of at least 0.5.
// The file is written in a temporary folder below the working folder (the
// game's file layer opens no absolute path); a failed read exits 1.
//
//   bench_level_dispatch [--runs N]   (default 5 timed runs)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Source/core/LevelLoader.h"
#include "Source/core/LowerLayerHooks.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "sound/SoundFileThread.h"

namespace {

constexpr int kChunks = 100000;
constexpr uint32_t kFileBytes = 64u * 1024u * 1024u;
constexpr int kDefaultRuns = 5;

uint64_t s_sum = 0;
uint32_t s_read = 0;
std::vector<uint8_t> s_buffer;

void ReadAll(FileChunk& chunk, const char*) {
    const uint32_t n = chunk.Size();
    if (s_buffer.size() < n) s_buffer.resize(n);
    if (chunk.ReadBytes(s_buffer.data(), n)) {
        s_sum += s_buffer[0] + s_buffer[n - 1];
        ++s_read;
    }
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool PlainRead(const char* path, std::vector<uint8_t>& out) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = read(fd, out.data() + done, out.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    return done == out.size();
}

// The same chunk-by-chunk reads straight from a FileStream: what the file
// layer alone costs, without the dispatch.
bool StreamRead(const char* path) {
    FileStream s;
    if (!s.Open(path, true, false, true)) return false;
    uint8_t header[8];
    s.Read(header, 8);
    uint32_t position = 8;
    const uint32_t size = s.GetSize();
    while (position + 8 <= size) {
        s.Seek(static_cast<int32_t>(position), 1);
        if (s.Read(header, 8) != 8) break;
        const uint32_t n = uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 |
                           uint32_t(header[7]) << 24;
        if (s_buffer.size() < n) s_buffer.resize(n);
        if (s.Read(s_buffer.data(), n) != n) break;
        s_sum += s_buffer[0];
        position = (position + 8 + n + 3) & ~3u;
    }
    s.Close();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = kDefaultRuns;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
            return 2;
        }
    }
    char dir[] = "sk_bench_level_XXXXXX";
    if (mkdtemp(dir) == nullptr) return 1;
    const std::string path = std::string(dir) + "/bench.lvl";
    {
        // Chunk data sizes vary around the mean so that alignment padding occurs.
        const uint32_t mean = (kFileBytes - 8) / kChunks - 8;
        std::vector<uint8_t> payload(mean + 8, 0xA5);
        ChunkWriter w;
        w.Begin("ucfb");
        for (int i = 0; i < kChunks; ++i) {
            const uint32_t n = mean - 4 + static_cast<uint32_t>(i % 9);
            payload[0] = static_cast<uint8_t>(i);
            w.Chunk(i % 2 == 0 ? ChunkTag("tex_") : ChunkTag("modl"), payload.data(), n);
        }
        w.End();
        if (!w.SaveTo(path.c_str())) return 1;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 1;
    std::printf("level file: %lld bytes, %d chunks\n", static_cast<long long>(st.st_size), kChunks);

    InstallLowerLayerHooks();   // as the game does at start-up
    if (!StartSoundFileThread(0x7FFFFFFF)) return 1;
    const LevelChunkReader previousTex = SetLevelChunkReader(ChunkTag("tex_"), &ReadAll);
    const LevelChunkReader previousModl = SetLevelChunkReader(ChunkTag("modl"), &ReadAll);
    const std::string levelPath = "raw:" + path;
    std::vector<uint8_t> memory(static_cast<size_t>(st.st_size));

    // Warm the page cache with both readers once.
    PlainRead(path.c_str(), memory);
    ReadLevelFile(levelPath.c_str(), nullptr, 0);

    double plain = 1e9;
    double loader = 1e9;
    double stream = 1e9;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        ok &= PlainRead(path.c_str(), memory);
        plain = std::min(plain, Seconds(t0));
        s_read = 0;
        t0 = std::chrono::steady_clock::now();
        ok &= ReadLevelFile(levelPath.c_str(), nullptr, 0);
        loader = std::min(loader, Seconds(t0));
        ok &= s_read == static_cast<uint32_t>(kChunks);
        t0 = std::chrono::steady_clock::now();
        ok &= StreamRead(path.c_str());
        stream = std::min(stream, Seconds(t0));
    }
    SetLevelChunkReader(ChunkTag("tex_"), previousTex);
    SetLevelChunkReader(ChunkTag("modl"), previousModl);
    StopSoundFileThread();
    unlink(path.c_str());
    rmdir(dir);

    std::printf("plain read():          %8.2f ms (%.0f MB/s)\n", plain * 1e3, st.st_size / plain / 1e6);
    std::printf("ReadLevelFile dispatch: %7.2f ms (%.0f MB/s)\n", loader * 1e3, st.st_size / loader / 1e6);
    std::printf("FileStream reads alone: %7.2f ms (the file layer's share)\n", stream * 1e3);
    std::printf("ratio loader speed / file-layer speed: %.2f (the loader's own overhead)\n", stream / loader);
    std::printf("ratio loader speed / plain read speed: %.2f (goal: at least 0.50)%s\n", plain / loader,
                ok ? "" : "  [READ FAILED]");
    std::printf("(checksum %llu)\n", static_cast<unsigned long long>(s_sum));
    return ok ? 0 : 1;
}
