/*
 * Formats HUD properties as indented text lines and leaves out those that equal their defaults.
 * Each property writer makes that check first, then writes the indent and the line; the float
 * writers share FloatLine, and the vector ones also Same. All formatted text passes through the
 * fixed buffer in WriteFormat.
 */
#include "Source/hud/HudTextWriters.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/FileStream.h"

namespace HUD {

namespace {

bool Same(const float* v, const float* d, int n) {
    for (int i = 0; i < n; ++i)
        if (!(v[i] == d[i])) return false;
    return true;
}

void FloatLine(FileStream& s, int indent, const char* name, const float* v, int n) {
    WriteIndent(s, indent);
    // Any count other than 1 to 3 reads four floats, so v must hold that many.
    switch (n) {
    case 1: WriteFormat(s, "%s(%f)\n", name, v[0]); break;
    case 2: WriteFormat(s, "%s(%f, %f)\n", name, v[0], v[1]); break;
    case 3: WriteFormat(s, "%s(%f, %f, %f)\n", name, v[0], v[1], v[2]); break;
    default: WriteFormat(s, "%s(%f, %f, %f, %f)\n", name, v[0], v[1], v[2], v[3]); break;
    }
}

}  // namespace

void WriteIndent(FileStream& stream, int indent) {
    for (int i = 0; i < indent; ++i) stream.WriteString("    ");
}

void WriteFormat(FileStream& stream, const char* format, ...) {
    // Room for 1024 characters and the terminator. vsnprintf cuts anything longer, so a line must
    // fit whole to keep its closing bracket and newline.
    char text[1025];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    stream.WriteString(text);
}

void WriteTextProperty(FileStream& stream, int indent, const char* name, const char* text, const char* defaultText) {
    // Null or empty text writes nothing, whatever the default; a null default only switches off
    // the comparison below.
    if (text == nullptr || text[0] == 0) return;
    if (defaultText != nullptr && std::strcmp(text, defaultText) == 0) return;
    WriteIndent(stream, indent);
    WriteFormat(stream, "%s(\"%s\")\n", name, text);
}

void WriteIntProperty(FileStream& stream, int indent, const char* name, int32_t value, int32_t defaultValue) {
    if (value == defaultValue) return;
    WriteIndent(stream, indent);
    WriteFormat(stream, "%s(%d)\n", name, value);
}

void WriteInt3Property(FileStream& stream, int indent, const char* name, const int32_t (&v)[3],
                       const int32_t (&defaults)[3]) {
    // One differing component is enough to write all three: 1, 1, 2 against defaults of 1, 1, 1
    // gives "Name(1, 1, 2)".
    if (v[0] == defaults[0] && v[1] == defaults[1] && v[2] == defaults[2]) return;
    WriteIndent(stream, indent);
    WriteFormat(stream, "%s(%d, %d, %d)\n", name, v[0], v[1], v[2]);
}

void WriteFloatProperty(FileStream& stream, int indent, const char* name, float value, float defaultValue) {
    if (value == defaultValue) return;
    FloatLine(stream, indent, name, &value, 1);
}

void WriteFloat2Property(FileStream& stream, int indent, const char* name, const float* v, const float* defaults) {
    if (!Same(v, defaults, 2)) FloatLine(stream, indent, name, v, 2);
}

void WriteFloat3Property(FileStream& stream, int indent, const char* name, const float* v, const float* defaults) {
    // The same rule for floats: a scale of 1, 1, 2 against ones is written as "Scale(1.000000,
    // 1.000000, 2.000000)".
    if (!Same(v, defaults, 3)) FloatLine(stream, indent, name, v, 3);
}

void WriteFloat4Property(FileStream& stream, int indent, const char* name, const float* v, const float* defaults) {
    if (!Same(v, defaults, 4)) FloatLine(stream, indent, name, v, 4);
}

}  // namespace HUD
