// The text writers of the HUD layout files: one property line each,
// "Name(values)" at four spaces per indent level, nothing when the value
// equals the default the caller gives (floats compared exactly, so -0 equals
// 0).
//
//   HUD::WriteFloatProperty(stream, indent, "Alpha", alpha_, 1.0f);
//   HUD::WriteTextProperty(stream, indent, "EventEnable", enable_.GetEventName(true), "");
//
// Main thread only.
#pragma once

#include <cstdint>

class FileStream;

namespace HUD {

void WriteIndent(FileStream& stream, int indent);
// At most 1024 characters.
void WriteFormat(FileStream& stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WriteTextProperty(FileStream& stream, int indent, const char* name, const char* text, const char* defaultText);
void WriteIntProperty(FileStream& stream, int indent, const char* name, int32_t value, int32_t defaultValue);
void WriteInt3Property(FileStream& stream, int indent, const char* name, const int32_t (&v)[3],
                       const int32_t (&defaults)[3]);
void WriteFloatProperty(FileStream& stream, int indent, const char* name, float value, float defaultValue);
void WriteFloat2Property(FileStream& stream, int indent, const char* name, const float* v, const float* defaults);
void WriteFloat3Property(FileStream& stream, int indent, const char* name, const float* v, const float* defaults);
void WriteFloat4Property(FileStream& stream, int indent, const char* name, const float* v, const float* defaults);

}  // namespace HUD
