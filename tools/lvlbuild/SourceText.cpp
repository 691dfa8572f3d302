/*
 * Provides the text helpers of the builder's readers: splitting into lines and words, number
 * parsing, UTF-8 conversion and path joining. A source text goes through Lines, StripComment, Trim
 * and Words in that order; StripComment and ReadQuoted both step over a backslashed character, so
 * an escaped quote does not end a quoted word in either. The functions keep no state between
 * calls. Failure is a false result; the number parsers then leave `out` untouched, while the text
 * conversions may leave it partly filled.
 */
#include "tools/lvlbuild/SourceText.h"

#include "base/NameHash.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

std::vector<std::string> SourceText::Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Skips a UTF-8 byte order mark, which would otherwise stick to the first word.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (end == text.size() && line.empty()) break;   // no empty line after the last line feed
        // Blank lines inside the text are kept, so that an entry's index plus one is its line
        // number.
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string SourceText::Trim(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    return text.substr(a, b - a);
}

std::string SourceText::StripComment(const std::string& line) {
    const std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed[0] == '#') return "";
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // The character after a backslash is stepped over, so an escaped quote does not flip
        // `quoted`.
        if (quoted && c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            return line.substr(0, i);
        } else if (!quoted && c == '#' && i > 0 && (line[i - 1] == ' ' || line[i - 1] == '\t')) {
            // A # cuts here only after a blank: 'a #b' leaves 'a ', while 'a#b' stays whole. The
            // // above cuts inside a word too.
            return line.substr(0, i);
        }
    }
    return line;
}

namespace {

// Reads a quoted text starting at text[i] == '"'; i ends past the closing quote.
bool ReadQuoted(const std::string& text, size_t& i, std::string& out, std::string& error) {
    ++i;
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '"') return true;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash as the last character has nothing to escape and ends in the missing-quote
        // error.
        if (i >= text.size()) break;
        const char e = text[i++];
        switch (e) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case '\\': out.push_back('\\'); break;
            case '"': out.push_back('"'); break;
            default:
                error = std::string("unknown escape \\") + e;
                return false;
        }
    }
    error = "missing closing quote";
    return false;
}

}  // namespace

bool SourceText::Unquote(const std::string& raw, std::string& out, std::string& error) {
    out.clear();
    const std::string t = Trim(raw);
    if (t.empty() || t[0] != '"') {
        out = t;
        return true;
    }
    size_t i = 0;
    if (!ReadQuoted(t, i, out, error)) return false;
    if (i != t.size()) {
        error = "text after the closing quote";
        return false;
    }
    return true;
}

bool SourceText::Words(const std::string& line, std::vector<std::string>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        // A quote is special only at the start of a word. There "" yields an empty word, and the
        // closing quote ends the word even with no blank after it.
        if (line[i] == '"') {
            if (!ReadQuoted(line, i, word, error)) return false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word.push_back(line[i++]);
        }
        out.push_back(word);
    }
    return true;
}

bool SourceText::Utf8ToUtf16(const std::string& text, std::u16string& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        uint32_t cp;
        int extra;
        if (b < 0x80) {
            cp = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1Fu;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0Fu;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07u;
            extra = 3;
        } else {
            return false;
        }
        // A lead byte whose followers run past the end fails here, before the loop reads them.
        if (i + extra >= text.size() && extra > 0) return false;
        for (int k = 1; k <= extra; ++k) {
            const uint8_t c = static_cast<uint8_t>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Smallest code point per number of extra bytes; a form longer than needed is refused,
        // such as C0 80, which decodes to 0. Surrogate values are refused too.
        static const uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += 1 + extra;
    }
    return true;
}

bool SourceText::ParseInteger(const std::string& text, int64_t minimum, int64_t maximum, int64_t& out) {
    if (text.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    int base = 10;
    // The sign comes before the prefix, so '-0x10' is -16; a leading zero alone stays decimal,
    // '010' being 10.
    if (text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return false;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        value = value * base + digit;
        // Checked per digit, so the next multiplication cannot overflow 64 bits. Magnitudes above
        // 2^40 fail whatever range the caller passes.
        if (value > (1ull << 40)) return false;
    }
    const int64_t v = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    if (v < minimum || v > maximum) return false;
    out = v;
    return true;
}

bool SourceText::ParseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it, so an old ERANGE would look like a
    // failure.
    errno = 0;
    const float v = std::strtof(text.c_str(), &end);
    // The whole text must be consumed, so '0.5x' fails; strtof accepts 'inf' and 'nan', which
    // isfinite turns down.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string SourceText::Stem(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A dot at the start is kept: '.cfg' stays '.cfg', while 'a/b.tar.gz' gives 'b.tar'.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// Resolves `relative` against the folder of `file` purely as text, without touching the disk:
// 'lv/a/x.txt' with '../b.snd' gives 'lv/b.snd'.
bool SourceText::JoinBeside(const std::string& file, const std::string& relative, std::string& out) {
    out.clear();
    if (relative.empty() || relative[0] == '/' || relative.find('\\') != std::string::npos ||
        relative.find('\0') != std::string::npos)
        return false;
    const size_t slash = file.find_last_of('/');
    const std::string joined = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + relative;
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= joined.size()) {
        const size_t end = std::min(joined.find('/', at), joined.size());
        const std::string part = joined.substr(at, end - at);
        if (part == "..") {
            // A '..' with no part left to drop would climb above the start of the path, so it
            // fails.
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    if (parts.empty()) return false;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return true;
}

uint32_t SourceText::PropertyKeyHash(const std::string& key) {
    int64_t hash = 0;
    // A hex key from 1 to 0xFFFFFFFF is taken as the hash itself; '0x0' or a malformed number is
    // hashed as a name instead.
    if (HasHexPrefix(key) && ParseInteger(key, 1, 0xFFFFFFFFll, hash)) return static_cast<uint32_t>(hash);
    return HashName(key.c_str());
}
