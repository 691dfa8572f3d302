// The OpenGL Direct3D 9: the fixed-function pipeline of Direct3D 9 run on an
// OpenGL compatibility context (loaded by libepoxy) in the game's SDL window.
//
//   IDirect3D9* d3d = CreateGlDirect3D();          // or null: no GL windows
//   d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
//
// It reports fixed-function caps (no shaders). CreateDevice answers
// D3DERR_NOTAVAILABLE when the window has no GL surface or GL refuses a
// context. A minimised or hidden window loses the device (DEVICELOST, draws
// do nothing); once restored it answers DEVICENOTRESET until Reset. A lost
// GL context (a GPU reset the driver reports) answers DEVICENOTRESET, and
// Reset makes a new context and remakes every GL object. The
// device is a recording device too: RecordingDevice::From gives its counts.
// Main thread only.
#pragma once

#include "platform/d3d9/D3D9.h"

// Null when top-level windows have no OpenGL surface (PlatformWindowsHaveOpenGL).
IDirect3D9* CreateGlDirect3D();
// Sends every GL state before each draw (off) or only the changed ones (on,
// the default). False for devices that are not the GL device.
bool SetGlStateFilter(IDirect3DDevice9* device, bool on);
// As if the driver had reported a GPU reset (the context and its objects are
// gone): the device answers as lost until Reset makes a new context. False
// for devices that are not the GL device.
bool SimulateGlContextLoss(IDirect3DDevice9* device);
