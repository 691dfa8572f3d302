/*
 * Turns HUD layout text into the nested records of a "hud_" chunk, in three steps: Lex cuts the
 * whole text into tokens, Parser builds a tree of nodes by recursive descent, and WriteNode walks
 * that tree into the writer. Record and Body call each other, one pair of calls for each scope
 * level. The first error is logged with its line and ends the parse, so Write is meant to follow a
 * Parse that returned true. WriteRecord lets other sources emit a single node in the same form.
 */
#include "tools/lvlbuild/HudSource.h"

#include <cctype>
#include <cstring>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

// kEof doubles as the default kind, so a fresh Token is already a valid end marker. For a string,
// text holds the characters without quotes and with escapes resolved; for punctuation it stays
// empty.
struct Token {
    enum Kind { kWord, kNumber, kString, kOpen, kClose, kComma, kBegin, kEnd, kEof } kind = kEof;
    std::string text;
    int line = 0;
};

// On success the list always ends with one kEof token. Parser relies on that: it reads tokens[at]
// without testing for an empty list.
bool Lex(const std::string& text, const std::string& file, BuildLog& log, std::vector<Token>& out) {
    int line = 1;
    size_t i = 0;
    // Skips a UTF-8 byte order mark, whose bytes would otherwise be refused as unexpected
    // characters.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
            while (i < text.size() && text[i] != '\n') ++i;
            // The newline stays unread so that the top of the loop counts it. Comment marks inside
            // quotes never get here, because the string branch consumes them.
            continue;
        }
        Token t;
        t.line = line;
        static const char kPunct[] = "(),{}";
        // Runs parallel to kPunct: the position of a character there picks its kind here, so both
        // must change together.
        static const Token::Kind kPunctKind[] = {Token::kOpen, Token::kClose, Token::kComma, Token::kBegin,
                                                 Token::kEnd};
        // strchr also finds the terminating zero, so a zero byte in the text would give index 5,
        // past the end of kPunctKind; the c != 0 test keeps it out.
        if (const char* p = std::strchr(kPunct, c); p != nullptr && c != 0) {
            t.kind = kPunctKind[p - kPunct];
            ++i;
        } else if (c == '"') {
            t.kind = Token::kString;
            ++i;
            while (i < text.size() && text[i] != '"') {
                // A text may not span lines. Stopping at the newline reports the error on the line
                // where the quote was opened.
                if (text[i] == '\n') break;
                // Drops the backslash only before a quote or another backslash, and the escaped
                // character is then added as it is. Any other backslash remains part of the text.
                if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
                t.text += text[i++];
            }
            if (i >= text.size() || text[i] != '"') {
                log.Error(file, line, "text without its closing quote");
                return false;
            }
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            t.kind = Token::kWord;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                t.text += text[i++];
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            // Takes letters and signs greedily and leaves judging to the parser: "1e-5" and
            // "0x12345678" each become one token, and so does "1-2".
            t.kind = Token::kNumber;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                                       text[i] == '-' || text[i] == '+'))
                t.text += text[i++];
        } else {
            log.Error(file, line, "unexpected character '%c'", c);
            return false;
        }
        out.push_back(std::move(t));
    }
    Token end;
    // Gives the end marker the last line, where a missing '}' is then reported.
    end.line = line;
    out.push_back(end);
    return true;
}

// Cursor over the tokens from Lex. It holds references only, so the tokens and the file name must
// outlive it.
struct Parser {
    const std::vector<Token>& tokens;
    const std::string& file;
    BuildLog& log;
    size_t at = 0;

    const Token& Peek() const { return tokens[at]; }
    // Never steps past the final kEof, so Peek and Take remain valid however often they are called
    // at the end of the input.
    const Token& Take() { return tokens[at < tokens.size() - 1 ? at++ : at]; }

    bool Fail(const Token& t, const char* what) {
        log.Error(file, t.line, "%s", what);
        return false;
    }

    // NAME ( values ) [ { body } ]; NAME a word or 0x and eight hex digits (the hash itself).
    bool Record(HudSource::Node& node, int depth) {
        const Token& name = Take();
        uint32_t hash = 0;
        // A hash name arrives as a number token because it starts with a digit. The hash itself is
        // dropped here; WriteNode derives it again from node.name.
        if (name.kind != Token::kWord && !(name.kind == Token::kNumber && HudSource::HexName(name.text, hash)))
            return Fail(name, "a kind or property name was expected");
        node.name = name.text;
        node.line = name.line;
        if (Take().kind != Token::kOpen) return Fail(name, "'(' must follow the name");
        if (Peek().kind != Token::kClose) {
            for (;;) {
                // A value must follow each comma, so "(1,)" is refused at the ')'. The empty list
                // "()" takes the other branch.
                const Token& v = Take();
                HudSource::Value value;
                if (v.kind == Token::kString) {
                    value.isText = true;
                    value.text = v.text;
                } else if (v.kind == Token::kNumber) {
                    if (!SourceText::ParseFloat(v.text, value.number)) return Fail(v, "not a finite number");
                } else {
                    return Fail(v, "a number or a quoted text was expected");
                }
                node.values.push_back(std::move(value));
                const Token& sep = Take();
                if (sep.kind == Token::kClose) break;
                if (sep.kind != Token::kComma) return Fail(sep, "',' or ')' was expected");
            }
        } else {
            Take();
        }
        // Counts 4 bytes per value plus each text with its terminating zero. Rect(0.3, 0.16,
        // "Left", "Bottom", "Viewport") gives 5 * 4 + 5 + 7 + 9 = 41. A sum of exactly 512 is
        // already refused: 127 numbers (508) pass, 128 do not.
        uint32_t bytes = 4 * static_cast<uint32_t>(node.values.size());
        for (const HudSource::Value& v : node.values)
            if (v.isText) bytes += static_cast<uint32_t>(v.text.size()) + 1;
        if (bytes >= HudSource::kMaxRecordBytes) return Fail(name, "the record's values and texts pass 512 bytes");
        if (Peek().kind != Token::kBegin) return true;
        Take();
        node.hasScope = true;
        // Bounds the recursion. Parse starts the file level at depth 1, so a record at depth 32
        // may have values but no scope.
        if (depth >= HudSource::kMaxDepth) return Fail(name, "scopes nest deeper than 32");
        return Body(node.children, depth + 1, Token::kEnd);
    }

    // Reads records up to the closing token and consumes it. The file level passes kEof as
    // `until`, so a stray '}' there reaches Record and fails as a missing name.
    bool Body(std::vector<HudSource::Node>& out, int depth, Token::Kind until) {
        while (Peek().kind != until) {
            if (Peek().kind == Token::kEof) return Fail(Peek(), "'}' is missing");
            HudSource::Node node;
            if (!Record(node, depth)) return false;
            // Only the file level insists on a scope; inside one, a record without braces is a
            // plain property.
            if (until == Token::kEof && !node.hasScope) return Fail(Peek(), "an item declaration needs its { scope }");
            out.push_back(std::move(node));
        }
        Take();
        return true;
    }
};

// Declared early because WriteRecord uses it ahead of its definition.
void WriteNode(ChunkWriter& w, const HudSource::Node& node);

}  // namespace

// Accepts exactly ten characters and leaves `hash` untouched on failure. Each digit shifts the
// value by 16: "0x0000001F" ends with 1 * 16 + 15 = 31.
bool HudSource::HexName(const std::string& text, uint32_t& hash) {
    if (text.size() != 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    uint32_t v = 0;
    for (size_t i = 2; i < 10; ++i) {
        const char c = text[i];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    hash = v;
    return true;
}

void HudSource::WriteRecord(ChunkWriter& writer, const Node& node) { WriteNode(writer, node); }

namespace {

void WriteNode(ChunkWriter& w, const HudSource::Node& node) {
    std::vector<ChunkWriter::Value> values;
    values.reserve(node.values.size());
    for (const HudSource::Value& v : node.values)
        values.push_back(v.isText ? ChunkWriter::Value(v.text.c_str()) : ChunkWriter::Value(v.number));
    uint32_t hash = 0;
    if (!HudSource::HexName(node.name, hash)) hash = HashName(node.name.c_str());
    w.Property(hash, values.data(), values.size(), ChunkTag("DATA"));
    // Tests hasScope and not the children, so an empty "{ }" still writes its SCOP chunk.
    if (!node.hasScope) return;
    w.Begin("SCOP");
    for (const HudSource::Node& child : node.children) WriteNode(w, child);
    w.End();
}

}  // namespace

bool HudSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    std::vector<Token> tokens;
    if (!Lex(text, file, log, tokens)) return false;
    Parser p{tokens, file, log};
    // Cleared only once lexing has succeeded: a lexing error keeps the items of an earlier Parse,
    // while a syntax error leaves those read before it.
    items_.clear();
    return p.Body(items_, 1, Token::kEof);
}

void HudSource::Write(ChunkWriter& writer) const {
    writer.Begin("hud_");
    for (const Node& item : items_) WriteNode(writer, item);
    writer.End();
}
