/*
 * Finds out by trial which display sizes and multisampling modes the current card can run, and
 * remembers the answers between starts. TestVideoModes is the entry point: Probe sets the card's
 * key, the ini text is read, and only a card without a record has its modes tried on test devices
 * before the text is written back. The query functions then look up the record whose vendor,
 * device and hint equal that key. All of them share the one Cache behind C(), so a query made
 * before TestVideoModes finds no record unless a test has set one.
 */
#include "Graphics/PC/VideoModeCache.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "Graphics/PC/PowerOfTwoLocal.h"
#include "base/FileStream.h"
#include "base/Log.h"

namespace {

constexpr char kDataPath[] = "data\\_lvl_pc\\vidmode.ini";
constexpr char kDataPathShown[] = "data/_lvl_pc/vidmode.ini";
// Longer files are read only up to this size; the parser then sees the cut text.
constexpr uint32_t kMaxFileBytes = 1u << 20;
// Applied both when modes are tested and when lines are parsed, so a size that gets recorded is
// also accepted on the next read.
constexpr uint32_t kMaxModeSide = 16384;
// Bounds the quality levels tried per multisampling type, since each level can cost a device
// creation for every display size.
constexpr DWORD kMaxQualities = 16;

// The three key fields describe the card of this run, while the adapters may hold records of other
// cards and memory sizes as well.
struct Cache {
    std::vector<VideoModeAdapter> adapters;
    uint32_t vendorId = 0, deviceId = 0, hint = 0;
    bool multisampleMemoryFree = false;
};

Cache& C() {
    static Cache s_cache;
    return s_cache;
}

// Kept outside Cache, so ResetVideoModeCache leaves the hook installed.
std::string (*s_userFolder)() = nullptr;

// An empty result means there is no per-user file; ReadWholeFile and WriteWholeFile both refuse an
// empty path, so callers need no check of their own.
std::string UserPath() {
    if (s_userFolder == nullptr) return std::string();
    const std::string folder = s_userFolder();
    return folder.empty() ? std::string() : folder + "/vidmode.ini";
}

// The pointer goes into the adapters vector, so it must not be kept across a read, a test run or a
// reset. The hint must match exactly: the same card reporting another amount of texture memory
// counts as unknown and is tested again.
const VideoModeAdapter* Current() {
    const Cache& c = C();
    for (const VideoModeAdapter& a : c.adapters)
        if (a.vendorId == c.vendorId && a.deviceId == c.deviceId && a.hint == c.hint) return &a;
    return nullptr;
}

// Reads `digits` hexadecimal digits at p; false unless all are there.
bool ReadHex(std::string_view line, size_t p, int digits, uint32_t* out) {
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i, ++p) {
        if (p >= line.size()) return false;
        const char c = line[p];
        if (c >= '0' && c <= '9') v = v << 4 | uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f') v = v << 4 | uint32_t(c - 'a' + 10);
        else return false;
    }
    *out = v;
    return true;
}

// Only the order of the three "0x" numbers matters, the words between them are ignored: "[vendor
// 0x1234 device 0x0abc hint 0x10000000]" gives 0x1234, 0x0abc and 0x10000000. On failure the
// record may be partly filled, and the caller drops it.
bool ParseHeader(std::string_view line, VideoModeAdapter* a) {
    uint32_t* fields[3] = {&a->vendorId, &a->deviceId, &a->hint};
    const int digits[3] = {4, 4, 8};
    size_t p = 0;
    for (int i = 0; i < 3; ++i) {
        p = line.find("0x", p);
        if (p == std::string_view::npos || !ReadHex(line, p + 2, digits[i], fields[i])) return false;
        p += 2 + size_t(digits[i]);
    }
    return true;
}

// Five decimal numbers separated by spaces; each bounded.
bool ParseEntry(std::string_view line, VideoModeEntry* e) {
    long v[5];
    size_t p = 0;
    for (long& n : v) {
        while (p < line.size() && line[p] == ' ') ++p;
        bool negative = false;
        if (p < line.size() && line[p] == '-') negative = true, ++p;
        const size_t start = p;
        n = 0;
        while (p < line.size() && line[p] >= '0' && line[p] <= '9' && p - start < 6) n = n * 10 + (line[p++] - '0');
        if (p == start || (p < line.size() && line[p] != ' ')) return false;
        if (negative) n = -n;
    }
    while (p < line.size() && line[p] == ' ') ++p;
    if (p != line.size()) return false;
    // A minus sign is parsed above so that the range test can refuse the value here. "1024 768 4 0
    // 1" passes as 1024x768, type 4, quality 0, working; the same line ending in 2 is refused.
    if (v[0] < 1 || v[0] > long(kMaxModeSide) || v[1] < 1 || v[1] > long(kMaxModeSide) || v[2] < 0 || v[2] > 16 ||
        v[3] < 0 || v[3] > 255 || v[4] < 0 || v[4] > 1)
        return false;
    *e = {uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2]), uint32_t(v[3]), v[4] == 1};
    return true;
}

// An empty file counts as not read, which lets ReadVidmodeIni go on to the per-user file.
bool ReadWholeFile(const char* path, std::string* text) {
    if (path == nullptr || *path == 0) return false;
    FileStream f;
    if (!f.Open(path, false, false, true)) return false;
    const uint32_t size = std::min(f.GetSize(), kMaxFileBytes);
    text->resize(size);
    const uint32_t got = size == 0 ? 0 : f.Read(text->data(), size);
    text->resize(got);
    f.Close();
    return got > 0;
}

bool WriteWholeFile(const char* path, const std::string& text) {
    if (path == nullptr || *path == 0) return false;
    FileStream f;
    if (!f.Create(path)) return false;
    const uint32_t n = static_cast<uint32_t>(text.size());
    const bool ok = f.Write(text.data(), n) == n;
    f.Close();
    return ok;
}

// Windowed, so trying a large mode does not switch the display. The discard swap effect is
// required by Direct3D 9 for a multisampled back buffer.
D3DPRESENT_PARAMETERS TestParameters(HWND window, UINT width, UINT height, D3DMULTISAMPLE_TYPE type, DWORD quality) {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = type;
    pp.MultiSampleQuality = quality;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return pp;
}

// The hint (texture memory of a plain test device) and whether multisampling costs none.
void Probe(IDirect3D9* d3d, HWND window, DWORD flags) {
    Cache& c = C();
    c.hint = 0;
    c.multisampleMemoryFree = false;
    D3DMULTISAMPLE_TYPE type = D3DMULTISAMPLE_2_SAMPLES;
    DWORD quality = 0, levels = 0;
    if (FAILED(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, type, nullptr))) {
        type = D3DMULTISAMPLE_NONMASKABLE;
        if (FAILED(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, type, &levels)) ||
            levels < 1)
            return;
        // Quality levels count from 0, so with 4 levels reported the highest is 3.
        quality = levels - 1;
    }
    D3DPRESENT_PARAMETERS pp = TestParameters(window, 640, 480, D3DMULTISAMPLE_NONE, 0);
    IDirect3DDevice9* device = nullptr;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, flags, &pp, &device)) || device == nullptr) return;
    c.hint = device->GetAvailableTextureMem();
    // Must go before the second device is made, or its memory would distort the comparison.
    device->Release();
    pp = TestParameters(window, 640, 480, type, quality);
    device = nullptr;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, flags, &pp, &device)) || device == nullptr) return;
    c.multisampleMemoryFree = device->GetAvailableTextureMem() == c.hint;
    device->Release();
}

bool HasShaderPath(const D3DCAPS9& caps) {
    return caps.VertexShaderVersion >= D3DVS_VERSION(1, 1) && caps.PixelShaderVersion >= D3DPS_VERSION(1, 1) &&
           caps.MaxVertexShaderConst >= 96;
}

// Makes the render targets and depth surfaces a level asks of this mode.
bool MakesTheLevelTargets(IDirect3DDevice9* device, UINT width, UINT height, D3DMULTISAMPLE_TYPE type) {
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    UINT w = width, h = height;
    // Cards limited to power-of-two textures get reduced sizes; the conditional capability lifts
    // that limit for plain textures such as these.
    if ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) && !(caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) {
        w = LargestPowerOfTwoAtMost(width, caps.MaxTextureWidth);
        h = LargestPowerOfTwoAtMost(height, caps.MaxTextureHeight);
    }
    const bool full = w == width && h == height;
    std::vector<IUnknown*> made;
    bool ok = true;
    auto texture = [&](UINT tw, UINT th) {
        if (!ok) return;
        IDirect3DTexture9* t = nullptr;
        ok = SUCCEEDED(device->CreateTexture(tw, th, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t,
                                             nullptr)) &&
             t != nullptr;
        if (t != nullptr) made.push_back(t);
    };
    auto depth = [&](UINT dw, UINT dh) {
        if (!ok) return;
        IDirect3DSurface9* s = nullptr;
        ok = SUCCEEDED(device->CreateDepthStencilSurface(dw, dh, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &s,
                                                         nullptr)) &&
             s != nullptr;
        if (s != nullptr) made.push_back(s);
    };
    for (int i = 0; i < 4; ++i) texture(w, h);
    const UINT sizes[][2] = {{512, 256}, {256, 256}, {16, 16}, {2, 2}, {256, 256}, {64, 64}, {4, 4}};
    for (const auto& s : sizes) texture(s[0], s[1]);
    texture(w, h);
    if (HasShaderPath(caps)) depth(w, h);
    if (type != D3DMULTISAMPLE_NONE && full) depth(512, 256);
    if (type != D3DMULTISAMPLE_NONE) texture(w, h);
    // The surfaces hold references to the device, so they must be gone before the caller releases
    // it.
    for (IUnknown* o : made) o->Release();
    return ok;
}

}  // namespace

// Works line by line, with inRecord telling whether entries have a card to belong to.
std::vector<VideoModeAdapter> ParseVidmodeIni(std::string_view text) {
    std::vector<VideoModeAdapter> out;
    bool inRecord = false;
    std::string line;
    size_t p = 0;
    while (p <= text.size()) {
        // A last line without a line end runs to the end of the text; p then passes the size and
        // the loop stops.
        const size_t end = std::min(text.find('\n', p), text.size());
        line.clear();
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        for (size_t i = p; i < end; ++i)
            if (text[i] != '\r') line.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i]))));
        p = end + 1;
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') {
            VideoModeAdapter a;
            // A bad header, or one past the record limit, clears inRecord, so the entries below it
            // are dropped instead of joining the previous card's record.
            inRecord = out.size() < kMaxVideoModeAdapters && ParseHeader(line, &a);
            if (inRecord) out.push_back(std::move(a));
            continue;
        }
        VideoModeEntry e;
        // inRecord is set only when a record is pushed, which makes back() valid here.
        if (inRecord && out.back().entries.size() < kMaxVideoModeEntries && ParseEntry(line, &e))
            out.back().entries.push_back(e);
    }
    return out;
}

// Ids are cut to 16 bits to fit the four digits ParseHeader reads. The longest line is 47
// characters, well within the buffer.
std::string FormatVidmodeIni(const std::vector<VideoModeAdapter>& adapters) {
    std::string out;
    char line[96];
    for (const VideoModeAdapter& a : adapters) {
        std::snprintf(line, sizeof line, "[Vendor 0x%04X Device 0x%04X Hint 0x%08X]\r\n", a.vendorId & 0xFFFF,
                      a.deviceId & 0xFFFF, a.hint);
        out += line;
        for (const VideoModeEntry& e : a.entries) {
            std::snprintf(line, sizeof line, "%u %u %u %u %d\r\n", e.width, e.height, e.multisampleType,
                          e.multisampleQuality, e.works ? 1 : 0);
            out += line;
        }
        out += "\r\n";
    }
    return out;
}

// The per-user file is tried only when the data file yields no bytes. When neither does, the
// present records stay.
bool ReadVidmodeIni() {
    std::string text;
    if (!ReadWholeFile(kDataPath, &text) && !ReadWholeFile(UserPath().c_str(), &text)) return false;
    C().adapters = ParseVidmodeIni(text);
    return true;
}

namespace {

// The path written, or empty (one warning) when neither file could be.
std::string WriteCache() {
    const std::string text = FormatVidmodeIni(C().adapters);
    if (WriteWholeFile(kDataPath, text)) return kDataPathShown;
    const std::string user = UserPath();
    if (WriteWholeFile(user.c_str(), text)) return user;
    SK_LOG(LOG_WARNING, "video modes: the cache cannot be written to %s%s%s", kDataPathShown,
           user.empty() ? "" : " nor ", user.c_str());
    return std::string();
}

}  // namespace

bool WriteVidmodeIni() { return !WriteCache().empty(); }

void TestVideoModes(IDirect3D9* d3d, HWND window) {
    if (d3d == nullptr) return;
    Cache& c = C();
    D3DADAPTER_IDENTIFIER9 id{};
    if (FAILED(d3d->GetAdapterIdentifier(0, 0, &id))) id = D3DADAPTER_IDENTIFIER9{};
    // Masked like the written text, so that a record read back compares equal to this key.
    c.vendorId = id.VendorId & 0xFFFF;
    c.deviceId = id.DeviceId & 0xFFFF;
    D3DCAPS9 caps{};
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    // The probe and the mode tests share these flags, so both run with the same kind of vertex
    // processing.
    const DWORD flags = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                      : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    Probe(d3d, window, flags);
    // Needed because ReadVidmodeIni leaves old records in place when it finds no file.
    c.adapters.clear();
    ReadVidmodeIni();
    if (const VideoModeAdapter* known = Current()) {
        const long working = std::count_if(known->entries.begin(), known->entries.end(),
                                           [](const VideoModeEntry& e) { return e.works; });
        SK_LOG(LOG_INFORM, "video modes: %d tested, %d working, cache %s", 0, int(working), "kept");
        return;
    }
    // New records go to the end, so the first one is the oldest; dropping it keeps the file within
    // what the parser accepts.
    if (c.adapters.size() >= kMaxVideoModeAdapters) c.adapters.erase(c.adapters.begin());
    c.adapters.push_back(VideoModeAdapter{c.vendorId, c.deviceId, c.hint, {}});
    // Stays valid through the loops below, since no adapter is added or removed there.
    std::vector<VideoModeEntry>& entries = c.adapters.back().entries;
    const UINT modeCount = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    int tested = 0, working = 0;
    for (uint32_t t = 0; t <= 16; ++t) {
        const auto type = static_cast<D3DMULTISAMPLE_TYPE>(t);
        DWORD qualities = 0;
        if (FAILED(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, type, &qualities)))
            continue;
        qualities = std::min(qualities, kMaxQualities);
        for (DWORD q = 0; q < qualities; ++q) {
            // Starts again for each type and quality, because a size that fits without
            // multisampling may not fit with it.
            uint64_t lastWorkingArea = 0;
            for (UINT m = modeCount; m-- > 0;) {
                D3DDISPLAYMODE mode{};
                if (FAILED(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, m, &mode))) continue;
                if (mode.Width == 0 || mode.Height == 0 || mode.Width > kMaxModeSide || mode.Height > kMaxModeSide)
                    continue;
                // The adapter lists a size once per refresh rate, and one result per size is
                // enough.
                const bool recorded = std::any_of(entries.begin(), entries.end(), [&](const VideoModeEntry& e) {
                    return e.width == mode.Width && e.height == mode.Height && e.multisampleType == t &&
                           e.multisampleQuality == q;
                });
                if (recorded) continue;
                if (entries.size() >= kMaxVideoModeEntries) break;
                const uint64_t area = uint64_t(mode.Width) * mode.Height;
                bool works = true;
                // A mode smaller than one that already worked is recorded as working without a
                // device. If 1600x1200 (1920000 pixels) fails and 1280x1024 (1310720) works,
                // 1024x768 (786432) is taken on trust. The working count can therefore exceed the
                // tested count.
                if (area >= lastWorkingArea) {
                    ++tested;
                    D3DPRESENT_PARAMETERS pp = TestParameters(window, mode.Width, mode.Height, type, q);
                    IDirect3DDevice9* device = nullptr;
                    works = SUCCEEDED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, flags, &pp, &device)) &&
                            device != nullptr;
                    if (works) works = MakesTheLevelTargets(device, mode.Width, mode.Height, type);
                    if (device != nullptr) device->Release();
                    if (works) lastWorkingArea = area;
                }
                if (works) ++working;
                entries.push_back({mode.Width, mode.Height, t, q, works});
            }
        }
    }
    // A failed write costs only the next start's time: the records in memory still answer this
    // run's queries.
    std::string where = WriteCache();
    if (where.empty()) where = "not written";
    SK_LOG(LOG_INFORM, "video modes: %d tested, %d working, cache %s", tested, working, where.c_str());
}

// With a record present, a combination it does not list is answered false; only an unknown card
// gets true for everything.
bool GetCachedVideoModeResult(uint32_t width, uint32_t height, uint32_t type, uint32_t quality) {
    const VideoModeAdapter* a = Current();
    if (a == nullptr) return true;
    for (const VideoModeEntry& e : a->entries)
        if (e.width == width && e.height == height && e.multisampleType == type && e.multisampleQuality == quality)
            return e.works;
    return false;
}

// For an unknown card it returns true without touching the outputs, so callers should set them
// beforehand. With a record but no working entry, it writes zeros and returns false.
bool GetBestMultisampleForMode(uint32_t width, uint32_t height, uint32_t* type, uint32_t* quality) {
    const VideoModeAdapter* a = Current();
    if (a == nullptr) return true;
    uint32_t bestType = 0, bestQuality = 0;
    bool found = false;
    for (const VideoModeEntry& e : a->entries) {
        if (!e.works || e.width != width || e.height != height) continue;
        // Type outranks quality: type 4 quality 0 beats type 2 quality 1. The found flag is needed
        // because type 0 with quality 0 is itself a valid answer.
        if (!found || e.multisampleType > bestType ||
            (e.multisampleType == bestType && e.multisampleQuality > bestQuality)) {
            bestType = e.multisampleType;
            bestQuality = e.multisampleQuality;
        }
        found = true;
    }
    if (type != nullptr) *type = bestType;
    if (quality != nullptr) *quality = bestQuality;
    return found;
}

bool GetBestModeForMultisample(uint32_t type, uint32_t quality, uint32_t* width, uint32_t* height) {
    const VideoModeAdapter* a = Current();
    if (a == nullptr) return true;
    uint32_t bestWidth = 0, bestHeight = 0;
    for (const VideoModeEntry& e : a->entries) {
        if (!e.works || e.multisampleType != type || e.multisampleQuality != quality) continue;
        // Width decides before height, not area: 1280x720 beats 1024x1024 although it has fewer
        // pixels.
        if (e.width > bestWidth || (e.width == bestWidth && e.height > bestHeight)) {
            bestWidth = e.width;
            bestHeight = e.height;
        }
    }
    if (width != nullptr) *width = bestWidth;
    if (height != nullptr) *height = bestHeight;
    // Tested and parsed entries have a width of at least 1, so 0 means nothing matched.
    return bestWidth > 0;
}

bool IsMultisampleSupported(uint32_t type, uint32_t quality) {
    const VideoModeAdapter* a = Current();
    if (a == nullptr) return true;
    return std::any_of(a->entries.begin(), a->entries.end(), [&](const VideoModeEntry& e) {
        return e.works && e.multisampleType == type && e.multisampleQuality == quality;
    });
}

bool IsMultisampleMemoryFree() { return C().multisampleMemoryFree; }

void SetVideoModeUserFolderHook(std::string (*folder)()) { s_userFolder = folder; }

// Leaves multisampleMemoryFree as it was; only the probe and a reset change it.
void SetVideoModeCacheForTest(std::vector<VideoModeAdapter> adapters, uint32_t vendorId, uint32_t deviceId,
                              uint32_t hint) {
    Cache& c = C();
    c.adapters = std::move(adapters);
    c.vendorId = vendorId;
    c.deviceId = deviceId;
    c.hint = hint;
}

void ResetVideoModeCache() { C() = Cache{}; }

// Refers to the live cache, so its contents change with the next read, test run or reset.
const std::vector<VideoModeAdapter>& GetVideoModeAdapters() { return C().adapters; }
