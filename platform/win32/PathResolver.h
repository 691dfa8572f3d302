// Case-insensitive resolution of Windows-style paths on a case-sensitive
// file system, with a cache of directory listings.
//
//   std::string host;
//   PathResolver::Result r = PathResolver::Instance().Resolve("Data\\_LVL_PC\\core.lvl", host);
//
// `\` reads as `/`, repeated separators collapse, a leading drive ("C:") is
// dropped. Each component is looked up in its directory's listing: the exact
// name first, then the first name (in byte order) equal to it without regard
// to ASCII case. A component missing from a cached listing rescans that
// directory once. Components that do not exist keep their spelling. Paths
// found in full are remembered until a listing they may depend on changes.
// Used by the Win32 file calls (platform/win32/Win32Files.h); thread-safe.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class PathResolver {
public:
    enum class Result {
        Invalid,      // null or empty path
        TooLong,      // longer than the callers' path buffers allow
        Found,        // every component exists
        ParentFound,  // every directory exists, the last component does not
        Missing,      // a directory on the way does not exist
    };

    static PathResolver& Instance();

    Result Resolve(const char* in, std::string& out);

    // Names in a host directory (no "." or ".."), read afresh; refreshes the
    // cached listing. False when the directory cannot be read.
    bool ListFresh(const std::string& hostDir, std::vector<std::string>& names);

    // Forget the listing of the directory holding hostPath (after a create,
    // delete or rename there).
    void InvalidateParent(const std::string& hostPath);
    // Forget the listings of every directory on the way to hostPath.
    void InvalidateAlong(const std::string& hostPath);
    void Flush();

    // Splits a resolved host path into directory ("." for none) and name.
    static void SplitHostPath(const std::string& hostPath, std::string& dir, std::string& name);

private:
    struct Listing {
        std::unordered_set<std::string> exact;
        std::unordered_map<std::string, std::string> folded;   // lower-case -> first real name
    };

    static constexpr size_t kMaxListings = 4096;
    static constexpr size_t kMaxResults = 8192;

    // Looks `name` up in hostDir. Returns 1 found (real name in `real`),
    // 0 not there, -1 the directory cannot be read. Lock held.
    int LookupLocked(const std::string& hostDir, const std::string& name, std::string& real);
    // Rereads hostDir's listing; `names` receives its names, sorted. Null when
    // the directory cannot be read. Lock held.
    Listing* ReadListingLocked(const std::string& hostDir, std::vector<std::string>& names);
    static bool ReadDirectory(const std::string& hostDir, std::vector<std::string>& names);

    std::mutex mutex_;
    std::unordered_map<std::string, Listing> listings_;
    // Input path -> host path of fully found resolutions; dropped whenever a
    // known listing is reread or forgotten.
    std::unordered_map<std::string, std::string> results_;
};
