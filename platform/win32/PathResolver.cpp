#include "platform/win32/PathResolver.h"

#include "platform/win32/PlatformAllocScope.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/Win32Files.h"

namespace {

char FoldChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Fold(const std::string& s) {
    std::string r(s);
    for (char& c : r) c = FoldChar(c);
    return r;
}

const std::string& DirKey(const std::string& hostDir) {
    static const std::string dot(".");
    return hostDir.empty() ? dot : hostDir;
}

void AppendComponent(std::string& path, const std::string& name) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path += name;
}

}  // namespace

PathResolver& PathResolver::Instance() {
    static PathResolver instance;
    return instance;
}

bool PathResolver::ReadDirectory(const std::string& hostDir, std::vector<std::string>& names) {
    names.clear();
    DIR* d = opendir(hostDir.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return true;
}

PathResolver::Listing* PathResolver::ReadListingLocked(const std::string& hostDir,
                                                       std::vector<std::string>& names) {
    const std::string key = DirKey(hostDir);
    const bool known = listings_.find(key) != listings_.end();
    if (known) results_.clear();   // a reread may change earlier resolutions
    if (!ReadDirectory(key, names)) {
        listings_.erase(key);
        return nullptr;
    }
    if (listings_.size() >= kMaxListings && !known) {
        listings_.clear();
        results_.clear();
    }
    Listing& l = listings_[key];
    l.exact.clear();
    l.folded.clear();
    for (const std::string& n : names) {
        l.exact.insert(n);
        l.folded.emplace(Fold(n), n);   // names are sorted: the first one wins
    }
    return &l;
}

int PathResolver::LookupLocked(const std::string& hostDir, const std::string& name, std::string& real) {
    const std::string& key = DirKey(hostDir);
    auto it = listings_.find(key);
    Listing* l = nullptr;
    bool fresh = false;
    std::vector<std::string> names;
    if (it != listings_.end()) {
        l = &it->second;
    } else {
        l = ReadListingLocked(key, names);
        if (!l) return -1;
        fresh = true;
    }
    for (int pass = 0; pass < 2; ++pass) {
        if (l->exact.count(name)) {
            real = name;
            return 1;
        }
        auto f = l->folded.find(Fold(name));
        if (f != l->folded.end()) {
            real = f->second;
            return 1;
        }
        if (fresh) break;
        l = ReadListingLocked(key, names);   // a miss in a cached listing: rescan once
        if (!l) return -1;
        fresh = true;
    }
    return 0;
}

PathResolver::Result PathResolver::Resolve(const char* in, std::string& out) {
    PlatformAllocScope scope;
    out.clear();
    if (!in || !*in) return Result::Invalid;
    const size_t len = std::strlen(in);
    if (len > MAX_PATH_CHARS) return Result::TooLong;

    std::lock_guard<std::mutex> lock(mutex_);
    std::string path(in, len);
    if (auto hit = results_.find(path); hit != results_.end()) {
        out = hit->second;
        return Result::Found;
    }
    const std::string input = path;
    std::replace(path.begin(), path.end(), '\\', '/');
    size_t start = 0;
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        start = 2;
    const bool absolute = start < path.size() && path[start] == '/';
    const bool trailingSlash = path.size() > start && path.back() == '/';

    std::vector<std::string> parts;
    for (size_t i = start; i < path.size();) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) parts.emplace_back(path, i, j - i);
        i = j + 1;
    }

    std::string cur = absolute ? "/" : "";
    if (parts.empty()) {
        out = absolute ? "/" : ".";
        return Result::Found;
    }

    Result result = Result::Found;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string real = part;
        if (result == Result::Found && part != "." && part != "..") {
            const int r = LookupLocked(cur, part, real);
            if (r < 0) {
                result = Result::Missing;
                real = part;
            } else if (r == 0) {
                result = (i + 1 == parts.size()) ? Result::ParentFound : Result::Missing;
                real = part;
            }
        }
        AppendComponent(cur, real);
    }
    // A directory on the way that turns out unreadable leaves "Missing";
    // "ParentFound" only when the last lookup alone failed.
    if (trailingSlash && cur.back() != '/') cur.push_back('/');
    out = cur;
    if (result == Result::Found) {
        if (results_.size() >= kMaxResults) results_.clear();
        results_.emplace(input, cur);
    }
    return result;
}

bool PathResolver::ListFresh(const std::string& hostDir, std::vector<std::string>& names) {
    PlatformAllocScope scope;
    std::lock_guard<std::mutex> lock(mutex_);
    return ReadListingLocked(hostDir, names) != nullptr;
}

void PathResolver::SplitHostPath(const std::string& hostPath, std::string& dir, std::string& name) {
    std::string p = hostPath;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) {
        dir = ".";
        name = p;
    } else if (slash == 0) {
        dir = "/";
        name = p.substr(1);
    } else {
        dir = p.substr(0, slash);
        name = p.substr(slash + 1);
    }
}

void PathResolver::InvalidateParent(const std::string& hostPath) {
    PlatformAllocScope scope;
    std::string dir, name;
    SplitHostPath(hostPath, dir, name);
    std::lock_guard<std::mutex> lock(mutex_);
    listings_.erase(dir);
    results_.clear();
}

void PathResolver::InvalidateAlong(const std::string& hostPath) {
    PlatformAllocScope scope;
    std::string p = hostPath;
    std::lock_guard<std::mutex> lock(mutex_);
    results_.clear();
    for (;;) {
        std::string dir, name;
        SplitHostPath(p, dir, name);
        listings_.erase(dir);
        if (dir == "." || dir == "/" || dir == p) break;
        p = dir;
    }
}

void PathResolver::Flush() {
    PlatformAllocScope scope;
    std::lock_guard<std::mutex> lock(mutex_);
    listings_.clear();
    results_.clear();
}
