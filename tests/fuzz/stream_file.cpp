// Fuzz target: a stream file on a stream channel. The input is written to a
// file, its stream table opened on channel 0, the first segment played and
// two seconds of every substream pulled through the chain (silent output, so
// the nodes are pulled here); the sanitizers check that every read stays
// inside the file and the buffers.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "sound/Engine.h"
#include "sound/SoundFileThread.h"
#include "sound/StreamChannel.h"
#include "sound/StreamRenderer.h"
#include "sound/ThreadUpdate.h"

namespace {

std::string& Path() {
    static std::string s_path;
    if (s_path.empty()) {
        char name[] = "/tmp/sk-fuzz-stream-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        s_path = name;
        std::atexit([] { std::remove(Path().c_str()); });
    }
    return s_path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string& path = Path();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (!Snd::Engine::Start(nullptr, 4, true, 100.0f, true, 48000, 32, nullptr, nullptr)) return 0;
    StartSoundFileThread(0x7FFFFFFF);
    std::vector<uint8_t> copy(data, data + size);
    FileStream stream;
    stream.OpenMemory(copy.data(), static_cast<uint32_t>(copy.size()));
    FileChunk root;
    Snd::StreamChannel* c = Snd::GetStreamChannel(0);
    if (c && root.Open(stream, "fuzz") && c->OpenFile(root, 0, path.c_str(), nullptr, nullptr)) {
        Snd::ThreadUpdate& thread = Snd::GetThreadUpdate();
        thread.Lock(false);
        c->RequestPlay(true);
        c->Step(0.025f);
        thread.Unlock();
        // Two seconds at the first segment's rate (at most 48 kHz), in frames of 16-bit samples.
        const Snd::StreamSegment* g = c->GetSegment();
        const uint64_t wanted = uint64_t(g && g->rate < 48000 ? g->rate : 48000) * 2 * 2;
        uint64_t pulled = 0;
        for (int round = 0; round < 400 && pulled < wanted; ++round) {
            bool any = false;
            thread.Lock(false);
            for (int i = 0; i < c->SubstreamCount(); ++i)
                if (StreamBuffer* b = c->GetRenderer(i)->GetBuffer(0)) {
                    pulled += b->length / (c->SubstreamCount() ? c->SubstreamCount() : 1);
                    any = true;
                    ReleaseBuffer(b);
                }
            thread.Unlock();
            if (!any) usleep(200);
        }
        c->Close();
    }
    Snd::Engine::Stop(0, true);
    return 0;
}
