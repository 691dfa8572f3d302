// The shader framework: the registry of shader-class prototypes (by the
// NameHash of the type name), instance creation, and the class reset and
// release around levels.
//
//   RegisterShaderClasses();                              // once, before any level data (CreateRenderDevice)
//   ResetShaderClasses();                                 // every ApplyDisplayMode
//   pcRedShader* s = CreateShaderInstance(HashName("Interface"), 0x222, nullptr, 0, 0, &white, &black, 32.0f);
//   ReadShaderChunk(chunk);                               // SHDR chunks of the level (pcRedShaderDef.h)
//   ReleaseShaderDefinitions();                           // every unload
//
// A shader class registers its prototype in RegisterShaderClasses
// (ShaderClassList.cpp). Main thread only.
#pragma once

#include <cstdint>

class pcRedShader;

constexpr uint32_t kShaderRegistryEntries = 256;

// Registers every shader class the renderer has (a class already registered is kept).
void RegisterShaderClasses();
// Inserts the prototype under the hash; yields the number of registered
// prototypes (unchanged when the hash is taken: the first stays).
uint32_t RegisterShaderPrototype(uint32_t typeHash, pcRedShader* prototype);
pcRedShader* FindShaderPrototype(uint32_t typeHash);
uint32_t CountShaderPrototypes();
// Prototype i in registration order (null past the count).
pcRedShader* GetShaderPrototype(uint32_t index);

// A new instance (one reference, render path selected) of the class
// registered under the hash, or null. Colours are ARGB words read through
// the pointers (null: opaque white diffuse, opaque black specular).
pcRedShader* CreateShaderInstance(uint32_t typeHash, uint32_t vertexFormat, const uint32_t* textures,
                                  uint32_t textureCount, uint32_t materialFlags, const uint32_t* diffuse,
                                  const uint32_t* specular, float specularPower);
// The same for a type name, with no textures, material flags 0 and the default colours and power.
pcRedShader* CreateShaderInstance(const char* typeName, uint32_t vertexFormat);
// Releases one reference (null does nothing).
void ReleaseShaderInstance(pcRedShader* shader);

// The technique-id counter restarts; every class resets its statics and,
// at support level 0 or without a descriptor name, builds its definition.
void ResetShaderClasses();
// Every class's definition released; the technique-id counter restarts.
void ReleaseShaderDefinitions();
