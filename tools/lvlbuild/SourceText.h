// Text helpers shared by the source readers of the level builder.
//
//   std::vector<std::string> lines = SourceText::Lines(text);   // BOM and CRs dropped
//   std::string v; if (!SourceText::Unquote(raw, v, error)) ...  // "a \"b\"" -> a "b"
//   std::u16string w; SourceText::Utf8ToUtf16(v, w);            // false on bad UTF-8
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SourceText {
public:
    // Splits at line feeds; a leading UTF-8 byte-order mark and the CR of CR LF are dropped.
    static std::vector<std::string> Lines(const std::string& text);
    static std::string Trim(const std::string& text);
    // Cuts a line comment outside quotes: "//" anywhere, '#' at the first
    // non-blank character or after a blank.
    static std::string StripComment(const std::string& line);
    // A value as written after '=': quoted (escapes \" \\ \n \t, nothing may follow
    // the closing quote) or bare (trimmed). False with `error` set when malformed.
    static bool Unquote(const std::string& raw, std::string& out, std::string& error);
    // Decodes UTF-8 into UTF-16 (surrogate pairs above U+FFFF). False on a
    // malformed or overlong sequence or an encoded surrogate.
    static bool Utf8ToUtf16(const std::string& text, std::u16string& out);
    // Splits at blanks; a quoted word keeps its blanks (quotes removed, escapes as Unquote).
    static bool Words(const std::string& line, std::vector<std::string>& out, std::string& error);
    // "12", "-3", "0x1F"; false when the text is not a whole number in range.
    static bool ParseInteger(const std::string& text, int64_t minimum, int64_t maximum, int64_t& out);
    // True when the text starts "0x" or "0X" and has more after it.
    static bool HasHexPrefix(const std::string& text) {
        return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    }
    // A property key: "0x" and a 32-bit number give that hash (keys the game knows only by hash),
    // any other key its HashName.
    static uint32_t PropertyKeyHash(const std::string& key);
    static bool ParseFloat(const std::string& text, float& out);
    // `relative` (a file named inside `fileOfFolder`, e.g. a model's image)
    // joined to the folder of that file and normalised: "models/a.gltf" and
    // "../textures/b.png" give "textures/b.png". False for absolute paths,
    // backslashes, and paths that climb above the first folder.
    static bool JoinBeside(const std::string& fileOfFolder, const std::string& relative, std::string& out);
    // The file name without folders and without its last extension.
    static std::string Stem(const std::string& path);
};
