// The video-mode cache ("vidmode.ini"): which display sizes and multisampling
// modes this card and its memory really run. The first start on a card tests
// them with throw-away devices and writes the file; later starts read it. The
// queries answer "works" for everything while no record of the card is known.
//
//   TestVideoModes(d3d, window);                  // device creation, +install
//   if (GetCachedVideoModeResult(1024, 768, 0, 0)) ...
//   GetBestMultisampleForMode(1024, 768, &type, &quality);
//
// The file is "data/_lvl_pc/vidmode.ini", else the per-user file in the folder
// that SetVideoModeUserFolderHook names. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d9/D3D9.h"

struct VideoModeEntry {
    uint32_t width = 0, height = 0, multisampleType = 0, multisampleQuality = 0;
    bool works = false;
};

// One card and its memory: vendor and device ids and the texture memory a
// test device reports (the hint).
struct VideoModeAdapter {
    uint32_t vendorId = 0, deviceId = 0, hint = 0;
    std::vector<VideoModeEntry> entries;
};

constexpr size_t kMaxVideoModeAdapters = 16;
constexpr size_t kMaxVideoModeEntries = 256;

// Probes the card, reads the cache and, when it holds no record of the card,
// tests every display mode and multisampling mode and writes the file.
// `window` is the game window the test devices of mode size are made on.
void TestVideoModes(IDirect3D9* d3d, HWND window);

// Parses the text of "vidmode.ini" (at most 16 records of 256 entries; a
// malformed line is skipped) and formats it back (CR LF line ends).
std::vector<VideoModeAdapter> ParseVidmodeIni(std::string_view text);
std::string FormatVidmodeIni(const std::vector<VideoModeAdapter>& adapters);
// Replaces the cache's records with the file's; false when no file was read.
bool ReadVidmodeIni();
// Writes every record; false (one warning) when no file could be written.
bool WriteVidmodeIni();

// Answers from the record of the current card (vendor, device and hint).
bool GetCachedVideoModeResult(uint32_t width, uint32_t height, uint32_t multisampleType, uint32_t quality);
bool GetBestMultisampleForMode(uint32_t width, uint32_t height, uint32_t* type, uint32_t* quality);
bool GetBestModeForMultisample(uint32_t type, uint32_t quality, uint32_t* width, uint32_t* height);
bool IsMultisampleSupported(uint32_t type, uint32_t quality);
// True when the probe found that multisampling takes no texture memory.
bool IsMultisampleMemoryFree();

// The per-user folder (absolute, made on demand by the hook) for the cache
// file when the data folder cannot take it; empty or no hook: none.
void SetVideoModeUserFolderHook(std::string (*folder)());

// Tests: the cache's records and the current card, set directly; and forgetting everything.
void SetVideoModeCacheForTest(std::vector<VideoModeAdapter> adapters, uint32_t vendorId, uint32_t deviceId,
                              uint32_t hint);
void ResetVideoModeCache();
const std::vector<VideoModeAdapter>& GetVideoModeAdapters();
