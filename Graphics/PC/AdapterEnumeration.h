// What every display adapter can do, asked once at start-up before the device
// is made: its identity, its full-screen modes (sorted) and, for the hardware
// device, the adapter/back-buffer format combinations that meet the fixed
// minimums (8 bits per channel, 8 alpha bits, 24 depth and 8 stencil bits),
// each with its texture, depth-stencil and multisample support.
//
//   SetEnumerationDirect3D(d3d);
//   EnumerateAdapters(8, 8, 24, 8);
//   for (const AdapterRecord& a : GetAdapterRecords()) ... a.displayModes ...
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3D9.h"

struct FormatCombination {
    UINT adapterOrdinal = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    bool windowed = false;
    std::vector<D3DFORMAT> textureFormats;
    std::vector<D3DFORMAT> depthStencilFormats;
    std::vector<D3DMULTISAMPLE_TYPE> multiSampleTypes;
};

struct DeviceTypeRecord {
    UINT adapterOrdinal = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DCAPS9 caps{};
    std::vector<FormatCombination> combinations;
};

struct AdapterRecord {
    UINT adapterOrdinal = 0;
    D3DADAPTER_IDENTIFIER9 identifier{};
    std::vector<D3DDISPLAYMODE> displayModes;   // by width, height, refresh rate
    std::vector<DeviceTypeRecord> devices;
};

void SetEnumerationDirect3D(IDirect3D9* d3d);
// Replaces the adapter list.
void EnumerateAdapters(uint32_t minColorBits, uint32_t minAlphaBits, uint32_t minDepthBits, uint32_t minStencilBits);
const std::vector<AdapterRecord>& GetAdapterRecords();
void ClearAdapterRecords();

// Bits of a format, by the tables the requirements use.
uint32_t ColorChannelBits(D3DFORMAT format);
uint32_t AlphaChannelBits(D3DFORMAT format);
uint32_t DepthBits(D3DFORMAT format);
uint32_t StencilBits(D3DFORMAT format);
