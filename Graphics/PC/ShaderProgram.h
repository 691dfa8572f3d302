// The holder of one vertex or pixel program (a shader definition's program
// lists own them; passes keep plain pointers). The state cache compares
// holder pointers to skip redundant device calls.
//
//   ShaderProgram* vs = new ShaderProgram;
//   LoadVertexProgram(vs, chunk);   // a "VS__" chunk, stream at its data start
//   SetVertexShader(vs);            // RenderStateCache.h
//   ReleaseShaderProgram(vs);       // releases the Direct3D object and frees the holder
//
// A byte count beyond the chunk leaves the holder empty with a debug line; an
// empty program (count 0) too, without one. Main thread only.
#pragma once

#include "platform/d3d9/D3D9.h"

class FileChunk;

struct ShaderProgram {
    IUnknown* object = nullptr;   // IDirect3DVertexShader9 or IDirect3DPixelShader9, one reference; null while empty

    IDirect3DVertexShader9* VertexShader() const { return static_cast<IDirect3DVertexShader9*>(object); }
    IDirect3DPixelShader9* PixelShader() const { return static_cast<IDirect3DPixelShader9*>(object); }
};

void LoadVertexProgram(ShaderProgram* holder, FileChunk& chunk);
void LoadPixelProgram(ShaderProgram* holder, FileChunk& chunk);
// Releases the holder's object (if any) and deletes the holder; null does nothing.
void ReleaseShaderProgram(ShaderProgram* holder);
