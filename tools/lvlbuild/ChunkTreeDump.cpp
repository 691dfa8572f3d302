/*
 * Walks a chunk file recursively and prints it in the description language that the level builder
 * reads. Dump checks the root header and passes its payload to PrintItems, which either splits a
 * byte range into child chunks or gives it to PrintData as plain values. PrintChunk writes one
 * child's heading and goes back to PrintItems for its payload. All offsets count from the start of
 * the buffer, because alignment is judged from there. Where a guess about the data could be wrong,
 * the code picks a form that still builds back to the same bytes.
 */
#include "tools/lvlbuild/ChunkTreeDump.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/ChunkTag.h"
#include "tools/lvlbuild/ChunkSummary.h"
#include "tools/lvlbuild/ChunkTreeSource.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

// The header field is the offset of the tag in the whole buffer; the payload starts 8 bytes later.
struct Child {
    size_t header;
    uint32_t tag;
    uint32_t size;
};

// Puts the value together byte by byte, low byte first, so neither alignment nor the host's byte
// order matters.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The children of [begin, end) when they fill it exactly (trailing padding
// to 4 allowed: `trailingAlign`). Offsets are from the buffer start.
bool SplitChildren(const uint8_t* data, size_t begin, size_t end, std::vector<Child>& out, bool& trailingAlign) {
    out.clear();
    trailingAlign = false;
    size_t pos = begin;
    while (pos < end) {
        // Rounds up to the next multiple of 4: 13 becomes 16, and 16 stays 16. The skipped bytes
        // must be zero, because the dump does not show them and a rebuild would fill in zeros.
        const size_t aligned = (pos + 3) & ~size_t{3};
        for (size_t i = pos; i < aligned && i < end; ++i)
            if (data[i] != 0) return false;
        if (aligned >= end) {
            // Padding that would reach beyond the range, or padding with no child before it, means
            // that this is not a container.
            if (aligned != end || out.empty()) return false;
            trailingAlign = true;
            return true;
        }
        if (end - aligned < 8) return false;
        const uint32_t size = ReadU32(data + aligned + 4);
        // Compared by subtraction, since adding a size taken from the file to an offset could
        // overflow.
        if (end - aligned - 8 < size) return false;
        out.push_back({aligned, ReadU32(data + aligned), size});
        pos = aligned + 8 + size;
    }
    // An empty range does not count as a container.
    return !out.empty();
}

bool PrintableTag(uint32_t tag) {
    for (int i = 0; i < 4; ++i) {
        const uint32_t c = (tag >> (8 * i)) & 0xFFu;
        // Quotes and backslashes are refused because TagText puts the tag between quotes without
        // escaping it.
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
    }
    return true;
}

// Picks the plainest form that reads back as the same tag: a bare word such as INFO, a quoted text
// when it holds other printable characters, or a hex number. A tag that begins with 0x is quoted
// so that it cannot be taken for a number.
std::string TagText(uint32_t tag) {
    char text[5];
    for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((tag >> (8 * i)) & 0xFFu);
    text[4] = 0;
    bool word = PrintableTag(tag) && !(text[0] == '0' && (text[1] == 'x' || text[1] == 'X'));
    for (int i = 0; i < 4 && word; ++i) {
        const char c = text[i];
        word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    }
    if (word) return text;
    if (PrintableTag(tag)) return std::string("\"") + text + "\"";
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", tag);
    return hex;
}

// Bytes outside printable ASCII become \x with exactly two digits, the number the lexer reads, so
// a hex digit that follows in the text is not drawn into the escape. The UTF-8 pair C3 A9 prints
// as \xc3\xa9.
void AppendEscaped(std::string& out, const uint8_t* p, size_t n) {
    out += '"';
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = p[i];
        if (b == '\n') out += "\\n";
        else if (b == '\t') out += "\\t";
        else if (b == '\r') out += "\\r";
        else if (b == '"') out += "\\\"";
        else if (b == '\\') out += "\\\\";
        else if (b >= 0x20 && b < 0x7F) out += static_cast<char>(b);
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    out += '"';
}

void Indent(std::string& out, int depth) { out.append(static_cast<size_t>(depth) * 4, ' '); }

// Text: printable ASCII, tab and line ends, and whole UTF-8 sequences; at
// most one zero byte, at the end (`terminated`).
bool IsText(const uint8_t* p, size_t n, bool& terminated) {
    terminated = n > 0 && p[n - 1] == 0;
    const size_t length = terminated ? n - 1 : n;
    std::string bytes;
    for (size_t i = 0; i < length; ++i) {
        if (p[i] == 0 || p[i] == 0x7F || (p[i] < 0x20 && p[i] != '\n' && p[i] != '\t' && p[i] != '\r')) return false;
        bytes.push_back(static_cast<char>(p[i]));
    }
    std::u16string wide;
    // The converted text is dropped; what counts is whether the bytes are valid UTF-8.
    return SourceText::Utf8ToUtf16(bytes, wide);
}

// Floats that print back to the same bits and look like real values.
bool AreFloats(const uint8_t* p, size_t n) {
    if (n == 0 || n % 4 != 0) return false;
    for (size_t i = 0; i < n; i += 4) {
        const uint32_t bits = ReadU32(p + i);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        const float a = std::fabs(f);
        // Small integers seen as floats are tiny, 1 being about 1.4e-45, and fall out here. The
        // negated test refuses NaN and infinity as well. Four zero bytes pass and print as "f32
        // 0".
        if (!(f == 0.0f || (a > 1e-6f && a < 1e7f))) return false;
    }
    return true;
}

void PrintText(std::string& out, const uint8_t* p, size_t n, int depth, bool terminated) {
    const size_t length = terminated ? n - 1 : n;
    Indent(out, depth);
    out += terminated ? "str" : "text";
    if (length == 0) out += " \"\"";
    // A "text" is printed one quoted piece per line; a "str" stays one piece.
    size_t start = 0;
    bool first = true;
    while (start < length) {
        size_t end = start;
        while (end < length && (terminated || p[end] != '\n')) ++end;
        // The line feed stays with the piece it ends, so "a\nb" prints as "a\n" and "b". A "str"
        // cannot be split this way, because the builder would add a zero byte after every piece.
        if (end < length) ++end;
        if (!first) {
            out += "\n";
            Indent(out, depth + 1);
        } else {
            out += " ";
        }
        AppendEscaped(out, p + start, end - start);
        first = false;
        start = end;
    }
    out += "\n";
}

void PrintData(std::string& out, const uint8_t* p, size_t n, int depth) {
    if (n == 0) return;
    bool terminated = false;
    if (IsText(p, n, terminated)) {
        PrintText(out, p, n, depth, terminated);
        return;
    }
    // A name hash or number followed by a text ("PROP").
    if (n > 4 && IsText(p + 4, n - 4, terminated) && terminated) {
        char word[32];
        std::snprintf(word, sizeof word, "u32 0x%08X\n", ReadU32(p));
        Indent(out, depth);
        out += word;
        PrintText(out, p + 4, n - 4, depth, true);
        return;
    }
    if (AreFloats(p, n)) {
        Indent(out, depth);
        out += "f32";
        for (size_t i = 0; i < n; i += 4) {
            const uint32_t bits = ReadU32(p + i);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            char number[32];
            // Nine significant digits are enough to get the same 32-bit float back.
            std::snprintf(number, sizeof number, " %.9g", static_cast<double>(f));
            out += number;
        }
        out += "\n";
        return;
    }
    for (size_t i = 0; i < n; i += 32) {
        Indent(out, depth);
        out += "bytes ";
        for (size_t k = i; k < n && k < i + 32; ++k) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", p[k]);
            out += hex;
        }
        out += "\n";
    }
}

// Declared ahead because PrintChunk and PrintItems call each other.
void PrintItems(std::string& out, const uint8_t* data, size_t begin, size_t end, int depth, bool sections);

void PrintChunk(std::string& out, const uint8_t* data, const Child& c, int depth, bool asSection) {
    // The tag of a section is a name hash, so it must not be matched against the known chunk tags.
    const std::string summary = asSection ? std::string() : ChunkSummary::Of(c.tag, data + c.header + 8, c.size);
    if (!summary.empty()) {
        Indent(out, depth);
        out += "# " + summary + "\n";
    }
    Indent(out, depth);
    if (asSection) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "section 0x%08X", c.tag);
        out += hex;
    } else {
        out += TagText(c.tag);
    }
    const size_t begin = c.header + 8, end = begin + c.size;
    if (c.size == 0) {
        out += " { }\n";
        return;
    }
    // The items go straight into `out` (no copy per level); one short line
    // is folded into the opening one afterwards.
    out += " {\n";
    const size_t mark = out.size();
    // Passing the flag for "lvl_" makes the children print as sections with their hash.
    PrintItems(out, data, begin, end, depth + 1, c.tag == ChunkTag("lvl_"));
    const size_t indent = static_cast<size_t>(depth + 1) * 4;
    const size_t length = out.size() - mark;
    // If the only line feed is the last character, the payload printed as one line. For str "a" at
    // depth 1 the length is 4 + 7 + 1 = 12, the 7 characters in the middle are lifted out, and
    // cutting 3 characters removes the " {" and line feed written before the mark. The result
    // reads { str "a" }.
    if (out.find('\n', mark) == out.size() - 1 && length - indent < 72) {   // one short line
        const std::string line = out.substr(mark + indent, length - indent - 1);
        out.resize(mark - 3);
        out += " { " + line + " }\n";
        return;
    }
    Indent(out, depth);
    out += "}\n";
}

void PrintItems(std::string& out, const uint8_t* data, size_t begin, size_t end, int depth, bool sections) {
    std::vector<Child> children;
    bool trailingAlign = false;
    bool nested = SplitChildren(data, begin, end, children, trailingAlign);
    // Children of the root and of "lvl_" are chunks; deeper, binary data could
    // parse as chunks by chance, so every child tag must be printable there.
    if (nested && !sections && depth > 0)
        for (const Child& c : children)
            if (!PrintableTag(c.tag)) nested = false;
    // Deeper chunks print as their bytes: the builder opens no more than
    // kMaxNesting chunks (the root is one), and the stack stays bounded.
    if (depth >= ChunkTreeSource::kMaxNesting - 1) nested = false;
    if (!nested) {
        PrintData(out, data + begin, end - begin, depth);
        return;
    }
    for (const Child& c : children) PrintChunk(out, data, c, depth, sections);
    if (trailingAlign) {
        // Padding after the last child belongs to the parent's size, so it needs an item of its
        // own to be rebuilt.
        Indent(out, depth);
        out += "align\n";
    }
}

}  // namespace

bool ChunkTreeDump::Dump(const uint8_t* data, size_t size, std::string& out) {
    out.clear();
    if (data == nullptr || size < 8) return false;
    const uint32_t rootTag = ReadU32(data);
    const uint32_t rootSize = ReadU32(data + 4);
    // The root must fill the buffer exactly; bytes after it could not be expressed in the
    // description.
    if (size - 8 != rootSize) return false;
    // The builder assumes "ucfb" when no root is named, so other tags alone need the line.
    if (rootTag != ChunkTag("ucfb")) out += "root " + TagText(rootTag) + "\n";
    PrintItems(out, data, 8, size, 0, false);
    return true;
}
