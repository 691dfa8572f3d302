// The holder of one vertex or pixel program (a shader definition's program
// lists own them; passes keep plain pointers). The state cache compares
// holder pointers to skip redundant device calls.
//
//   ShaderProgram* vs = ...;        // filled by the "VS__" reader
//   SetVertexShader(vs);            // RenderStateCache.h
#pragma once

#include "platform/D3D9.h"

struct ShaderProgram {
    IUnknown* object = nullptr;   // IDirect3DVertexShader9 or IDirect3DPixelShader9, one reference; null while empty

    IDirect3DVertexShader9* VertexShader() const { return static_cast<IDirect3DVertexShader9*>(object); }
    IDirect3DPixelShader9* PixelShader() const { return static_cast<IDirect3DPixelShader9*>(object); }
};
