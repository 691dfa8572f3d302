/*
 * Encodes a list of movie files and pictures and joins them into the bytes of one movie file.
 * Build collects the ids and encoded streams in step, in the order of the segments, and hands both
 * to Layout, which writes the table and appends the streams. Layout can be called alone, but needs
 * an id for every stream.
 */
#include "tools/lvlbuild/MovieFileSource.h"

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "platform/movie/MovieEncoder.h"
#include "tools/lvlbuild/BuildLog.h"

namespace {

// Judges by the extension alone, ignoring ASCII case: "a/Crate.PNG" is a picture, a name without a
// dot is not.
bool IsPicture(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (char& ch : ext) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return ext == "png" || ext == "tga";
}

// Rounds up to whole sectors: 0 stays 0, 1 gives 2048, 2048 stays 2048 and 2049 gives 4096.
uint32_t Padded(size_t n) {
    return static_cast<uint32_t>((n + MovieFileSource::kSector - 1) / MovieFileSource::kSector * MovieFileSource::kSector);
}

}  // namespace

std::vector<uint8_t> MovieFileSource::Layout(const std::string& name, const std::vector<std::string>& ids,
                                             const std::vector<std::vector<uint8_t>>& streams) {
    // The base offset is known once the tree's size is: the tree is written twice.
    uint32_t base = 0;
    std::vector<uint8_t> tree;
    // The base is a fixed-width number, so both passes yield a tree of equal size. A tree of 300
    // bytes gives 2048 in the first pass; the second writes 2048 and computes it again.
    for (int pass = 0; pass < 2; ++pass) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin(HashName("info"));
        w.U32(HashName("numSegments")).U32(static_cast<uint32_t>(streams.size()));
        w.U32(HashName("name")).U32(HashName(name.c_str()));
        w.U32(HashName("segmentinfo"));
        for (size_t i = 0; i < streams.size(); ++i) {
            w.U32(HashName("segment"));
            w.U32(HashName("name")).U32(HashName(ids[i].c_str()));
            w.U32(HashName("length")).U32(static_cast<uint32_t>(streams[i].size()));
            w.U32(HashName("padding")).U32(Padded(streams[i].size()) - static_cast<uint32_t>(streams[i].size()));
            w.U32(HashName("segmentend"));
        }
        w.End();
        w.Begin(HashName("data"));
        w.U32(base);
        w.End();
        w.End();
        tree.assign(w.Bytes().begin(), w.Bytes().end());
        base = Padded(tree.size());
    }
    std::vector<uint8_t> out = tree;
    // Zeros fill the gap up to the base. The streams follow in table order, so a segment's offset
    // is the base plus the length and padding of those before it.
    out.resize(base, 0);
    for (const auto& s : streams) {
        out.insert(out.end(), s.begin(), s.end());
        out.resize(out.size() + (Padded(s.size()) - s.size()), 0);
    }
    return out;
}

bool MovieFileSource::Build(const std::string& file, BuildLog& log,
                            const std::function<bool(const std::string&, int, std::string&)>& resolve,
                            std::vector<uint8_t>& out) const {
    if (segments.empty()) {
        log.Error(file, 0, "movie '%s' has no segments", name.c_str());
        return false;
    }
    std::vector<std::string> ids;
    std::vector<std::vector<uint8_t>> streams;
    bool ok = true;
    for (const Segment& s : segments) {
        std::string path;
        if (!resolve(s.source, s.line, path)) {
            // A failed segment does not stop the loop, so the remaining ones are still tried; the
            // output is left untouched if any failed.
            ok = false;
            continue;
        }
        const bool picture = IsPicture(s.source);
        std::vector<uint8_t> bytes;
        std::string error;
        // A picture without a positive time is shown for 2 seconds; for a movie file 0 is passed,
        // whatever time the segment carries.
        if (!EncodeMovieFile(path.c_str(), picture ? (s.seconds > 0.0 ? s.seconds : kDefaultSeconds) : 0.0, bytes, error)) {
            log.Error(file, s.line, "segment '%s' from '%s': %s", s.id.c_str(), s.source.c_str(), error.c_str());
            ok = false;
            continue;
        }
        ids.push_back(s.id);
        streams.push_back(std::move(bytes));
    }
    if (!ok) return false;
    out = Layout(name, ids, streams);
    return true;
}
