/*
 * Builds the bytes of a track chunk and of a silent stream file, and feeds them to the music
 * reader and to a stream channel. Tracks go from memory straight into the global track list. The
 * stream file exists twice: in memory, where its chunk is opened, and on disk, under a path handed
 * to the channel. The channel must be closed before that path is removed.
 */
#include "MusicTestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "base/SoundChunkWriter.h"
#include "sound/StreamChannel.h"

namespace {
using SW = SoundChunkWriter;
}

std::vector<uint8_t> MusicChunkBytes(std::initializer_list<MusicTrackDef> tracks) {
    ChunkWriter w;
    w.Begin("mus_");
    for (const MusicTrackDef& t : tracks) {
        std::vector<SW::Property> p{{SW::kKeyName, {HashName(t.name)}, {}}};
        if (t.stream) p.push_back({Music::kKeySoundStream, {HashName(t.stream)}, {}});
        // Priority is written even when it is NaN, so a test can see the reader keep its default.
        // The times below are left out when NaN, but infinity is still written.
        p.push_back({HashName("Priority"), {SW::FloatBits(t.priority)}, {}});
        const std::pair<uint32_t, float> values[] = {{HashName("FadeInTime"), t.fadeIn},
                                                     {HashName("FadeOutTime"), t.fadeOut},
                                                     {Music::kKeyMinPlayTime, t.minPlay},
                                                     {Music::kKeyMaxPlayTime, t.maxPlay},
                                                     {Music::kKeyReplayDelay, t.replayDelay}};
        for (const auto& v : values)
            if (!std::isnan(v.second)) p.push_back({v.first, {SW::FloatBits(v.second)}, {}});
        SW::WriteRecord(w, SW::kKindMusic, p);
    }
    w.End();
    return w.Bytes();
}

MusicTracksScope::MusicTracksScope(std::initializer_list<MusicTrackDef> tracks) {
    std::vector<uint8_t> bytes = MusicChunkBytes(tracks);
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    EXPECT_TRUE(root.Open(stream, "fixture"));
    EXPECT_TRUE(ReadMusicChunk(root));
}

std::vector<uint8_t> MusicStreamFileBytes(const char* streamName, std::initializer_list<uint32_t> segmentIds,
                                          uint32_t frames) {
    std::vector<SW::Sample> segments;
    for (uint32_t id : segmentIds) {
        SW::Sample s;
        s.id = id;
        s.rate = 48000;
        s.length = frames;
        // One 16-bit zero per frame: 48000 frames make 96000 bytes, one second at this rate.
        s.data = SW::Pcm16Bytes(std::vector<int16_t>(frames, 0));
        segments.push_back(s);
    }
    ChunkWriter w;
    w.Begin("ucfb");
    SW::WriteStreamTable(w, HashName(streamName), SW::kFormatPcm16, 1, 1, 0, segments);
    w.End();
    return w.Bytes();
}

MusicStreamFile::MusicStreamFile(const char* streamName, std::initializer_list<uint32_t> segmentIds, int channel,
                                 uint32_t frames)
    : channel_(channel) {
    std::vector<uint8_t> bytes = MusicStreamFileBytes(streamName, segmentIds, frames);
    // mkstemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/sk-music-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    // Kept as a member because the destructor needs it to delete the file.
    path_ = name;
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    EXPECT_TRUE(root.Open(stream, "fixture"));
    open_ = Snd::GetStreamChannel(channel)->OpenFile(root, 0, path_.c_str(), nullptr, nullptr);
    EXPECT_TRUE(open_);
}

MusicStreamFile::~MusicStreamFile() {
    Snd::GetStreamChannel(channel_)->Close();
    // Clears claims such as the music's, so that the next test finds the channel free.
    Snd::GetStreamChannel(channel_)->reserved_ = 0;
    std::remove(path_.c_str());
}
