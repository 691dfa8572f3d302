/*
 * Reads a chunk-tree description and writes the chunks it describes. Lex turns the text into
 * tokens, Items loops over the items of one chunk, and Item handles a section, a sound or movie
 * block or a nested chunk itself and passes other words to Directive, which writes values or runs
 * a source converter. Source files are fetched through the builder. Faults go to the builder's log
 * and parsing carries on where it can, so success is judged by whether the log grew and not by
 * return values alone. Each Begin on the writer is paired with an End, also after a fault.
 */
#include "tools/lvlbuild/ChunkTreeSource.h"

#include <cstdlib>
#include <cstring>

#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/ConfinedPath.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/AnimationSource.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/ClassSource.h"
#include "tools/lvlbuild/ClothSource.h"
#include "tools/lvlbuild/PropSource.h"
#include "tools/lvlbuild/CollisionSource.h"
#include "tools/lvlbuild/ComboSource.h"
#include "tools/lvlbuild/EffectSource.h"
#include "tools/lvlbuild/FnvNameForge.h"
#include "tools/lvlbuild/FoleySource.h"
#include "tools/lvlbuild/FontSource.h"
#include "tools/lvlbuild/GraphSource.h"
#include "tools/lvlbuild/HudSource.h"
#include "tools/lvlbuild/LightSource.h"
#include "tools/lvlbuild/LoadScreenSource.h"
#include "tools/lvlbuild/MovieConfigSource.h"
#include "tools/lvlbuild/MovieFileSource.h"
#include "tools/lvlbuild/SkySource.h"
#include "tools/lvlbuild/GltfScene.h"
#include "tools/lvlbuild/LevelBuilder.h"
#include "tools/lvlbuild/LocaleSource.h"
#include "tools/lvlbuild/ModelSource.h"
#include "tools/lvlbuild/ScriptSource.h"
#include "tools/lvlbuild/SoundBankSource.h"
#include "tools/lvlbuild/StreamFileSource.h"
#include "tools/lvlbuild/SoundDefinitionSource.h"
#include "tools/lvlbuild/SoundTriggerSource.h"
#include "tools/lvlbuild/SoldierAnimationSource.h"
#include "tools/lvlbuild/SourceText.h"
#include "tools/lvlbuild/TerrainSource.h"
#include "tools/lvlbuild/TextureSource.h"
#include "tools/lvlbuild/WorldSource.h"

namespace {

// Inside an explicit chunk of this tag, sections are written directly; elsewhere Item opens one
// for them.
constexpr uint32_t kTagSections = ChunkTag("lvl_");

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsHexWord(const std::string& w) {
    // An empty word has no bad digit either, so it has to be refused separately.
    if (w.empty()) return false;
    for (char c : w)
        if (HexDigit(c) < 0) return false;
    return true;
}

}  // namespace

// Reading position in the tokens of one description. Lex ends a successful list with a kEnd token,
// so the list is never empty, and Peek past the end gives kEnd again. The depth counts includes,
// not chunks.
struct ChunkTreeSource::Cursor {
    std::vector<Token> tokens;
    size_t at = 0;
    std::string file;
    int depth = 0;

    const Token& Peek(size_t ahead = 0) const {
        const size_t i = at + ahead;
        return i < tokens.size() ? tokens[i] : tokens.back();
    }
    const Token& Next() {
        const Token& t = Peek();
        // Stops at the last token, so callers may keep calling Next at the end of the file and
        // still get kEnd.
        if (at < tokens.size() - 1) ++at;
        return t;
    }
};

// Produces braces, quoted texts with their escapes resolved, and bare words, each with its line
// number. White space and comments leave no token, so later stages cannot tell where a line ended.
// The first fault stops it, because a broken quote would make the rest meaningless.
bool ChunkTreeSource::Lex(const std::string& text, const std::string& file, std::vector<Token>& out) {
    BuildLog& log = builder_.Log();
    int line = 1;
    size_t i = 0;
    const size_t n = text.size();
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first word.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#' || (c == '/' && i + 1 < n && text[i + 1] == '/')) {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '{' || c == '}') {
            out.push_back({c == '{' ? Token::kOpen : Token::kClose, std::string(1, c), line});
            ++i;
        } else if (c == '"') {
            Token t{Token::kString, "", line};
            ++i;
            bool closed = false;
            while (i < n) {
                const char d = text[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\n') {
                    log.Error(file, line, "line feed inside a quoted text (write \\n)");
                    return false;
                }
                if (d != '\\') {
                    t.text.push_back(d);
                    continue;
                }
                // A backslash as the very last character leaves the loop unclosed and is reported
                // as a missing quote.
                if (i >= n) break;
                const char e = text[i++];
                switch (e) {
                    case 'n': t.text.push_back('\n'); break;
                    case 't': t.text.push_back('\t'); break;
                    case 'r': t.text.push_back('\r'); break;
                    // A zero byte is kept inside the token, as std::string carries its own length.
                    case '0': t.text.push_back('\0'); break;
                    case '\\': t.text.push_back('\\'); break;
                    case '"': t.text.push_back('"'); break;
                    case 'x': {
                        // Missing characters at the end of the text count as bad digits, so
                        // nothing is read past it.
                        const int hi = i < n ? HexDigit(text[i]) : -1;
                        const int lo = i + 1 < n ? HexDigit(text[i + 1]) : -1;
                        if (hi < 0 || lo < 0) {
                            log.Error(file, line, "\\x needs two hex digits");
                            return false;
                        }
                        // \x41 gives 4 * 16 + 1 = 65, the letter A.
                        t.text.push_back(static_cast<char>(hi * 16 + lo));
                        i += 2;
                        break;
                    }
                    default:
                        log.Error(file, line, "unknown escape \\%c", e);
                        return false;
                }
            }
            if (!closed) {
                log.Error(file, line, "missing closing quote");
                return false;
            }
            out.push_back(t);
        } else if (c == '\0') {
            // strchr would take it for the end of its set: a word that never grows.
            log.Error(file, line, "a NUL byte (a description is text)");
            return false;
        } else {
            // A word runs on until white space, a brace or a quote. A # or // in the middle of a
            // word is therefore part of it, and comments need a space or other break before them.
            Token t{Token::kWord, "", line};
            while (i < n && text[i] != '\0' && std::strchr(" \t\r\n{}\"", text[i]) == nullptr) t.text.push_back(text[i++]);
            out.push_back(t);
        }
    }
    // This token gives Cursor a fixed last element to stop at, with the last line number for
    // messages about a missing brace.
    out.push_back({Token::kEnd, "", line});
    return true;
}

// The four-character form is tried first, so 0x12 is a tag made of those four characters and not a
// number. Longer words need the 0x prefix and must fit in 32 bits.
bool ChunkTreeSource::ParseTag(const Token& t, uint32_t& tag, const std::string& file) {
    if ((t.kind == Token::kWord || t.kind == Token::kString) && t.text.size() == 4) {
        tag = 0;
        // The first character lands in the lowest byte, as it does in the file. The cast to
        // uint8_t comes first so that characters above 0x7F do not spread their sign over the
        // upper bytes.
        for (int k = 0; k < 4; ++k) tag |= static_cast<uint32_t>(static_cast<uint8_t>(t.text[k])) << (8 * k);
        return true;
    }
    int64_t v = 0;
    if (t.kind == Token::kWord && SourceText::HasHexPrefix(t.text) && SourceText::ParseInteger(t.text, 0, 0xFFFFFFFFll, v)) {
        tag = static_cast<uint32_t>(v);
        return true;
    }
    builder_.Log().Error(file, t.line, "'%s' is not a chunk tag (four characters or 0x12345678)", t.text.c_str());
    return false;
}

bool ChunkTreeSource::BuildRoot(const std::string& text, const std::string& file, ChunkWriter& writer) {
    Cursor c;
    c.file = file;
    // A lexing fault returns before Begin, so the writer has not been touched.
    if (!Lex(text, file, c.tokens)) return false;
    uint32_t rootTag = ChunkTag("ucfb");
    // When a brace follows, "root" is an ordinary chunk of that tag and not the directive.
    if (c.Peek().kind == Token::kWord && c.Peek().text == "root" && c.Peek(1).kind != Token::kOpen) {
        c.Next();
        if (!ParseTag(c.Next(), rootTag, file)) return false;
    }
    // Items does not report every fault through its result, because Item ignores what Directive
    // and nested Items return. Comparing the number of messages before and after catches them all.
    const size_t before = builder_.Log().Messages().size();
    writer.Begin(rootTag);
    Items(c, writer, rootTag, false);
    writer.End();
    return builder_.Log().Messages().size() == before;
}

// Like BuildRoot but opens no chunk: the items go into whatever chunk the including description
// has open. The parent tag is passed along so that sections are treated as they would be in place
// of the include, and depth is the include depth of this text.
bool ChunkTreeSource::BuildItems(const std::string& text, const std::string& file, ChunkWriter& writer,
                                 uint32_t parentTag, int depth) {
    Cursor c;
    c.file = file;
    c.depth = depth;
    if (!Lex(text, file, c.tokens)) return false;
    const size_t before = builder_.Log().Messages().size();
    Items(c, writer, parentTag, false);
    return builder_.Log().Messages().size() == before;
}

// Reads items up to the end of the file or the closing brace. When nested, the brace is left in
// place for the caller to consume, which lets the caller tell a closed chunk from a file that
// ended early. At file level a stray brace is reported and skipped.
bool ChunkTreeSource::Items(Cursor& c, ChunkWriter& w, uint32_t parentTag, bool nested) {
    bool inImplicitSections = false;
    bool ok = true;
    for (;;) {
        const Token& t = c.Peek();
        if (t.kind == Token::kEnd) {
            if (nested) {
                builder_.Log().Error(c.file, t.line, "missing '}' at the end of the file");
                ok = false;
            }
            break;
        }
        if (t.kind == Token::kClose) {
            if (!nested) {
                builder_.Log().Error(c.file, t.line, "'}' without an open chunk");
                ok = false;
                c.Next();
                continue;
            }
            break;
        }
        // After a failed item the tokens up to the end of this chunk are skipped, counting braces
        // on the way. One fault then costs the rest of its chunk but not the chunks after the
        // parent.
        if (!Item(c, w, parentTag, inImplicitSections)) {
            ok = false;
            // Resynchronise: skip to the end of the current chunk's items.
            int level = 0;
            while (c.Peek().kind != Token::kEnd) {
                if (c.Peek().kind == Token::kOpen) ++level;
                if (c.Peek().kind == Token::kClose) {
                    // A closing brace at level 0 belongs to the current chunk and is left for the
                    // loop above.
                    if (level == 0) break;
                    --level;
                }
                c.Next();
            }
        }
    }
    // A run of sections at the end of the chunk still has its "lvl_" open; without this End the
    // caller's End would close the wrong chunk.
    if (inImplicitSections) w.End();
    return ok;
}

bool ChunkTreeSource::Item(Cursor& c, ChunkWriter& w, uint32_t parentTag, bool& inImplicitSections) {
    BuildLog& log = builder_.Log();
    const Token t = c.Next();
    const bool isSection = t.kind == Token::kWord && t.text == "section";
    // Any other item ends a run of sections, and the shared "lvl_" must be closed before that item
    // is written. Section a, section b, INFO thus becomes lvl_ with a and b inside, then INFO
    // beside it.
    if (inImplicitSections && !isSection) {
        w.End();
        inImplicitSections = false;
    }
    if (isSection) {
        const Token name = c.Next();
        uint32_t hash = 0;
        int64_t v = 0;
        // A quoted name is hashed even if it looks like a number; a bare word with the 0x prefix
        // is taken as the hash itself, which is the form the dump prints.
        if (name.kind == Token::kString || (name.kind == Token::kWord && !SourceText::HasHexPrefix(name.text))) {
            if (name.text.empty() || name.text.size() > 255) {
                log.Error(c.file, name.line, "a section name has 1 to 255 characters");
                return false;
            }
            hash = HashName(name.text.c_str());
        } else if (name.kind == Token::kWord && SourceText::ParseInteger(name.text, 0, 0xFFFFFFFFll, v)) {
            hash = static_cast<uint32_t>(v);
        } else {
            log.Error(c.file, name.line, "expected a section name after 'section'");
            return false;
        }
        if (c.Peek().kind != Token::kOpen) {
            log.Error(c.file, c.Peek().line, "expected '{' after the section name");
            return false;
        }
        if (w.OpenDepth() >= kMaxNesting) {
            log.Error(c.file, name.line, "chunks nested deeper than %d", kMaxNesting);
            return false;
        }
        c.Next();
        // The first section outside an explicit "lvl_" opens one, and the sections right after it
        // share it. Opening a new one per section would change the layout of the file.
        if (parentTag != kTagSections && !inImplicitSections) {
            w.Begin("lvl_");
            inImplicitSections = true;
        }
        w.Begin(hash);
        // The result may be dropped because its faults are already in the log.
        Items(c, w, hash, true);
        // At the end of the file there is no brace to consume; Items has reported that.
        if (c.Peek().kind == Token::kClose) c.Next();
        w.End();
        return true;
    }
    // The quoted name and the brace are both required, so a plain chunk with the tag "bank" can
    // still be written.
    if (t.kind == Token::kWord && t.text == "bank" && c.Peek().kind == Token::kString && c.Peek(1).kind == Token::kOpen)
        return BankBlock(c, w, t);
    if (t.kind == Token::kWord && t.text == "stream" && c.Peek().kind == Token::kString && c.Peek(1).kind == Token::kOpen)
        return StreamBlock(c, w, t);
    if (t.kind == Token::kWord && t.text == "movie" && c.Peek().kind == Token::kString && c.Peek(1).kind == Token::kOpen)
        return MovieBlock(c, t);
    if ((t.kind == Token::kWord || t.kind == Token::kString) && c.Peek().kind == Token::kOpen) {
        uint32_t tag = 0;
        // The brace is still unread if the tag is bad, so the skipping in Items passes over this
        // chunk's whole body.
        if (!ParseTag(t, tag, c.file)) return false;
        if (w.OpenDepth() >= kMaxNesting) {
            log.Error(c.file, t.line, "chunks nested deeper than %d", kMaxNesting);
            return false;
        }
        c.Next();
        w.Begin(tag);
        Items(c, w, tag, true);
        if (c.Peek().kind == Token::kClose) c.Next();
        w.End();
        return true;
    }
    // What is left here is a quoted text or a brace that does not start a chunk; directives begin
    // with a bare word.
    if (t.kind != Token::kWord) {
        log.Error(c.file, t.line, "unexpected '%s'", t.text.c_str());
        return false;
    }
    Directive(c, w, t, parentTag);   // its faults are logged; its words are consumed
    return true;
}

// Takes one number within lo and hi, both included. The token is consumed even when it is wrong,
// and the message names the keyword's line. The bounds have to be non-negative and fit 32 bits, as
// the result is stored unsigned.
bool ChunkTreeSource::SoundNumber(Cursor& c, const Token& at, int64_t lo, int64_t hi, uint32_t& out) {
    int64_t v = 0;
    const Token n = c.Next();
    if (n.kind != Token::kWord || !SourceText::ParseInteger(n.text, lo, hi, v)) {
        builder_.Log().Error(c.file, at.line, "'%s' takes a number from %lld to %lld", at.text.c_str(),
                             static_cast<long long>(lo), static_cast<long long>(hi));
        return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

// The block loops stop at a closing brace or at the end of the file; this tells the two apart and
// consumes the brace.
bool ChunkTreeSource::CloseSoundBlock(Cursor& c, const Token& keyword, const char* kind, const std::string& name) {
    if (c.Peek().kind != Token::kClose) {
        builder_.Log().Error(c.file, keyword.line, "%s '%s' is missing its '}'", kind, name.c_str());
        return false;
    }
    c.Next();
    return true;
}

// Gives the sound sources a way to read files relative to the description. The folder name is
// captured by copy, since the returned function lives on after this call; the builder is reached
// through this object, which must outlive it.
std::function<bool(const std::string&, int, std::string&)> ChunkTreeSource::SourceLoader(const std::string& from) {
    return [this, from](const std::string& relative, int at, std::string& bytes) {
        std::string resolved;
        return builder_.ReadSource(relative, from, at, bytes, resolved);
    };
}

// Banks and streams use different codes for ADPCM, so the caller passes the one that "adpcm"
// stands for.
bool ChunkTreeSource::SoundFormat(Cursor& c, const Token& at, uint32_t adpcmCode, uint32_t& out) {
    const Token f = c.Next();
    if (f.text == "pcm16") out = SoundChunkWriter::kFormatPcm16;
    else if (f.text == "adpcm") out = adpcmCode;
    else {
        builder_.Log().Error(c.file, at.line, "'format' is pcm16 or adpcm");
        return false;
    }
    return true;
}

// Reads a whole bank block before building it. Faults inside the block are noted in ok and reading
// goes on, so that one run reports as many as possible. Build loads the sounds before Write is
// called, so a bank that fails adds nothing to the writer.
bool ChunkTreeSource::BankBlock(Cursor& c, ChunkWriter& w, const Token& keyword) {
    BuildLog& log = builder_.Log();
    SoundBankSource bank;
    // Item has already checked that a quoted text and a brace come next.
    bank.name = c.Next().text;
    c.Next();   // '{'
    bool ok = true;
    if (bank.name.empty() || bank.name.size() > 255) {
        log.Error(c.file, keyword.line, "a bank name has 1 to 255 characters");
        ok = false;
    }
    while (c.Peek().kind != Token::kClose && c.Peek().kind != Token::kEnd) {
        const Token k = c.Next();
        if (k.kind == Token::kWord && k.text == "format") {
            // The call stands before ok in the expression so that it still runs, and consumes its
            // token, after an earlier fault.
            ok = SoundFormat(c, k, SoundChunkWriter::kFormatImaAdpcm, bank.format) && ok;
        } else if (k.kind == Token::kWord && k.text == "rate") {
            ok = SoundNumber(c, k, 1000, 192000, bank.rate) && ok;
        } else if (k.kind == Token::kWord && k.text == "sound" && c.Peek().kind == Token::kString) {
            SoundBankSource::Entry e;
            e.line = k.line;
            e.file = c.Next().text;
            if (c.Peek().kind == Token::kString) e.id = c.Next().text;
            // Line ends are not tokens, so a "rate" anywhere right after a sound belongs to that
            // sound. A rate for the whole bank therefore has to stand before the sounds or after
            // some other line.
            if (c.Peek().kind == Token::kWord && c.Peek().text == "rate") {
                const Token rateKey = c.Next();
                ok = SoundNumber(c, rateKey, 1000, 192000, e.rate) && ok;
            }
            bank.entries.push_back(e);
        } else {
            log.Error(c.file, k.line, "a bank holds 'format', 'rate' and 'sound \"file\"' lines, not '%s'", k.text.c_str());
            ok = false;
        }
    }
    // The brace is checked first so that it is consumed even when the block had faults.
    if (!CloseSoundBlock(c, keyword, "bank", bank.name) || !ok) return false;
    if (!bank.Build(c.file, log, SourceLoader(c.file))) return false;
    bank.Write(w);
    return true;
}

// Works like BankBlock with its own keywords: the lines are gathered first, then Build loads the
// files, and Write runs once that has succeeded.
bool ChunkTreeSource::StreamBlock(Cursor& c, ChunkWriter& w, const Token& keyword) {
    BuildLog& log = builder_.Log();
    StreamFileSource stream;
    stream.name = c.Next().text;
    c.Next();   // '{'
    bool ok = true;
    if (stream.name.size() < 2 || stream.name.size() > 255) {
        log.Error(c.file, keyword.line, "a stream name has 2 to 255 characters");
        ok = false;
    }
    while (c.Peek().kind != Token::kClose && c.Peek().kind != Token::kEnd) {
        const Token k = c.Next();
        if (k.kind == Token::kWord && k.text == "format") {
            ok = SoundFormat(c, k, SoundChunkWriter::kFormatImaAdpcmStream, stream.format) && ok;
        } else if (k.kind == Token::kWord && k.text == "rate") {
            ok = SoundNumber(c, k, 1000, 192000, stream.rate) && ok;
        } else if (k.kind == Token::kWord && k.text == "interleave") {
            // The limits are 36 and 0x1B000, which is 110592, both allowed.
            ok = SoundNumber(c, k, 36, 0x1B000, stream.interleave) && ok;
        } else if (k.kind == Token::kWord && k.text == "segment" && c.Peek().kind == Token::kString &&
                   c.Peek(1).kind == Token::kString) {
            StreamFileSource::Segment g;
            g.line = k.line;
            // The first text is the ID and each text after it is a file. The condition above saw
            // two texts, so a segment has at least one file.
            g.id = c.Next().text;
            while (c.Peek().kind == Token::kString) g.files.push_back(c.Next().text);
            stream.segments.push_back(g);
        } else {
            log.Error(c.file, k.line,
                      "a stream holds 'format', 'rate', 'interleave' and 'segment \"ID\" \"FILE\"...' lines, not '%s'",
                      k.text.c_str());
            ok = false;
        }
    }
    if (!CloseSoundBlock(c, keyword, "stream", stream.name) || !ok) return false;
    if (!stream.Build(c.file, log, SourceLoader(c.file))) return false;
    stream.Write(w);
    return true;
}

// Takes no writer, because the result is a file of its own: the finished bytes go to the builder
// as a side file under the movie's name, and the level's chunks are not changed.
bool ChunkTreeSource::MovieBlock(Cursor& c, const Token& keyword) {
    BuildLog& log = builder_.Log();
    MovieFileSource movie;
    movie.name = c.Next().text;
    c.Next();   // '{'
    bool ok = true;
    // The name becomes an output path, so it must pass the working folder check, and a backslash
    // is refused on every platform.
    if (movie.name.empty() || movie.name.size() > 64 || !IsPathInsideWorkingFolder(movie.name.c_str()) ||
        movie.name.find('\\') != std::string::npos) {
        log.Error(c.file, keyword.line, "a movie file name has 1 to 64 characters and stays beside the level");
        ok = false;
    }
    while (c.Peek().kind != Token::kClose && c.Peek().kind != Token::kEnd) {
        const Token k = c.Next();
        if (k.kind == Token::kWord && k.text == "segment" && c.Peek().kind == Token::kString &&
            c.Peek(1).kind == Token::kString) {
            MovieFileSource::Segment seg;
            seg.line = k.line;
            seg.id = c.Next().text;
            seg.source = c.Next().text;
            if (c.Peek().kind == Token::kWord) {
                float seconds = 0.0f;
                const Token n = c.Next();
                if (!SourceText::ParseFloat(n.text, seconds) || !(seconds > 0.0f && seconds <= 600.0f)) {
                    log.Error(c.file, n.line, "a picture is shown more than 0 and at most 600 seconds");
                    ok = false;
                }
                seg.seconds = seconds;
            }
            movie.segments.push_back(seg);
        } else {
            log.Error(c.file, k.line, "a movie holds 'segment \"ID\" \"SOURCE\" [SECONDS]' lines, not '%s'", k.text.c_str());
            ok = false;
        }
    }
    if (c.Peek().kind != Token::kClose) {
        log.Error(c.file, keyword.line, "movie '%s' is missing its '}'", movie.name.c_str());
        return false;
    }
    c.Next();
    if (!ok) return false;
    const std::string from = c.file;
    // The movie source wants paths, not contents. The file is still read here, since ReadSource is
    // what resolves the path, and the bytes are dropped.
    auto resolve = [&](const std::string& relative, int at, std::string& path) {
        std::string bytes;
        return builder_.ReadSource(relative, from, at, bytes, path);
    };
    std::vector<uint8_t> bytes;
    if (!movie.Build(c.file, log, resolve, bytes)) return false;
    builder_.AddSideFile(movie.name, std::move(bytes));
    return true;
}

// Carries out one bare-word item. The order of the tests matters: numbers, "bytes" and "font"
// collect their own mixture of words and texts, and after that the quoted texts are gathered once
// for all remaining keywords. Converters then load, parse and write. A false result is not passed
// on by Item, so a fault has to be logged before returning.
bool ChunkTreeSource::Directive(Cursor& c, ChunkWriter& w, const Token& keyword, uint32_t parentTag) {
    BuildLog& log = builder_.Log();
    const std::string& k = keyword.text;
    const int line = keyword.line;

    // Words that follow as values; a word followed by '{' is the next chunk's tag.
    auto takeWords = [&](std::vector<Token>& out) {
        while (c.Peek().kind == Token::kWord && c.Peek(1).kind != Token::kOpen) {
            const std::string& w2 = c.Peek().text;
            // For "bytes" a value is a word of hex digits; for other keywords it starts with a
            // digit, a sign or a dot. In "bytes 00ff FADE { }" the word FADE is all hex digits,
            // and the brace after it is what marks it as a tag.
            if (k == "bytes" ? !IsHexWord(w2) : !(w2[0] == '-' || w2[0] == '+' || w2[0] == '.' || (w2[0] >= '0' && w2[0] <= '9')))
                break;
            out.push_back(c.Next());
        }
    };
    // A text followed by a brace is left alone, since it is the quoted tag of the next chunk.
    auto takeStrings = [&](std::vector<Token>& out) {
        while (c.Peek().kind == Token::kString && c.Peek(1).kind != Token::kOpen) out.push_back(c.Next());
    };

    if (k == "u8" || k == "u16" || k == "u32" || k == "i32" || k == "f32" || k == "zeros") {
        std::vector<Token> values;
        takeWords(values);
        if (values.empty() || (k == "zeros" && values.size() != 1)) {
            log.Error(c.file, line, "'%s' needs %s", k.c_str(), k == "zeros" ? "one count" : "numbers");
            return false;
        }
        // A bad number is skipped and the loop goes on, so one pass reports every bad value in the
        // list.
        bool ok = true;
        for (const Token& v : values) {
            if (k == "f32") {
                float f = 0;
                if (!SourceText::ParseFloat(v.text, f)) {
                    log.Error(c.file, v.line, "'%s' is not a float", v.text.c_str());
                    ok = false;
                    continue;
                }
                w.Float(f);
                continue;
            }
            const int64_t lo = k == "i32" ? INT32_MIN : 0;
            // The bounds depend on the keyword: u8 ends at 255, u16 at 65535, and a run of zeros
            // at 1 << 24 = 16777216 bytes, so a typing error cannot ask for gigabytes.
            const int64_t hi = k == "u8" ? 0xFF : k == "u16" ? 0xFFFF : k == "i32" ? INT32_MAX : k == "zeros" ? 1 << 24 : 0xFFFFFFFFll;
            int64_t n = 0;
            if (!SourceText::ParseInteger(v.text, lo, hi, n)) {
                log.Error(c.file, v.line, "'%s' is not a number for %s (%lld to %lld)", v.text.c_str(), k.c_str(),
                          static_cast<long long>(lo), static_cast<long long>(hi));
                ok = false;
                continue;
            }
            if (k == "u8") w.U8(static_cast<uint8_t>(n));
            else if (k == "u16") w.U16(static_cast<uint16_t>(n));
            else if (k == "zeros") w.Zeros(static_cast<size_t>(n));
            else w.U32(static_cast<uint32_t>(n));
        }
        return ok;
    }
    if (k == "align") {
        w.Align4();
        return true;
    }
    if (k == "bytes") {
        std::vector<Token> values;
        takeWords(values);
        if (values.empty()) {
            log.Error(c.file, line, "'bytes' needs hex digits");
            return false;
        }
        for (const Token& v : values) {
            // Each word has to hold whole bytes by itself: "0a 0b" is accepted, while "0a0 b" is
            // not joined across the space.
            if (v.text.size() % 2 != 0) {
                log.Error(c.file, v.line, "'%s': hex bytes need an even number of digits", v.text.c_str());
                return false;
            }
            // Two digits make one byte, so "1f" gives 1 * 16 + 15 = 31. The digits were checked
            // when the word was collected.
            for (size_t i = 0; i < v.text.size(); i += 2) w.U8(static_cast<uint8_t>(HexDigit(v.text[i]) * 16 + HexDigit(v.text[i + 1])));
        }
        return true;
    }
    if (k == "font") {
        // font "FAMILY" PIXELS "NAME" RANGE...
        std::vector<Token> family, size, name, words;
        // Texts and numbers alternate, so these four calls must run in this order; each stops
        // where the other kind begins. The counts are checked together afterwards.
        takeStrings(family);
        takeWords(size);
        takeStrings(name);
        takeWords(words);
        if (family.size() != 1 || size.size() != 1 || name.size() != 1 || words.empty()) {
            log.Error(c.file, line, "'font' needs a quoted family, a pixel size, a quoted font name and code ranges");
            return false;
        }
        char* end = nullptr;
        const long pixels = std::strtol(size[0].text.c_str(), &end, 10);
        // Text left after the digits, as in "12px", makes the size invalid.
        if (end == nullptr || *end != 0) {
            log.Error(c.file, size[0].line, "'%s' is not a pixel size", size[0].text.c_str());
            return false;
        }
        std::vector<FontSource::Range> ranges;
        for (const Token& word : words) {
            FontSource::Range r;
            std::string error;
            if (!FontSource::ParseRange(word.text, r, error)) {
                log.Error(c.file, word.line, "%s", error.c_str());
                return false;
            }
            ranges.push_back(r);
        }
        FontSource font;
        std::string error;
        if (!font.Build(family[0].text, static_cast<int>(pixels), ranges, error)) {
            log.Error(c.file, line, "font \"%s\": %s", name[0].text.c_str(), error.c_str());
            return false;
        }
        font.Write(w, name[0].text);
        return true;
    }
    // Collected before the keyword is known, so even an unknown item has its quoted texts consumed
    // and they cause no further messages.
    std::vector<Token> args;
    takeStrings(args);
    // Both limits are included; SIZE_MAX stands for no upper limit. The message is logged here, so
    // callers just return false.
    auto needArgs = [&](size_t minimum, size_t maximum, const char* what) {
        if (args.size() >= minimum && args.size() <= maximum) return true;
        log.Error(c.file, line, "'%s' needs %s", k.c_str(), what);
        return false;
    };
    if (k == "str" || k == "text" || k == "wstr" || k == "hash" || k == "crc") {
        if (!needArgs(1, SIZE_MAX, "quoted texts")) return false;
        for (const Token& a : args) {
            if (k == "str") {
                // Each text gets its own terminator: str "a" "b" writes 61 00 62 00, while "text"
                // writes 61 62.
                w.Bytes(a.text.data(), a.text.size()).U8(0);
            } else if (k == "text") {
                w.Bytes(a.text.data(), a.text.size());
            } else if (k == "hash") {
                w.U32(HashName(a.text.c_str()));
            } else if (k == "crc") {
                w.U32(HashNameCrc(a.text.c_str()));
            } else {
                std::u16string wide;
                if (!SourceText::Utf8ToUtf16(a.text, wide)) {
                    log.Error(c.file, a.line, "text is not valid UTF-8");
                    return false;
                }
                // Written as UTF-16 units with a zero unit at the end: an e with an acute accent,
                // C3 A9 in UTF-8, becomes 0x00E9 and then 0. A character outside the basic plane
                // takes two units.
                for (char16_t u : wide) w.U16(static_cast<uint16_t>(u));
                w.U16(0);
            }
        }
        return true;
    }
    // BuildRoot consumes a proper "root" before the items start, so one that arrives here is out
    // of place. That includes one at the head of an included description.
    if (k == "root") {
        log.Error(c.file, line, "'root' must be the first item of the top-level description");
        return false;
    }

    // Source directives.
    std::string text, path;
    auto load = [&](const Token& a) { return builder_.ReadSource(a.text, c.file, a.line, text, path); };
    // Reads every named file and hands each read one to `use`; false when a
    // file could not be read or `use` failed on one (the others still run).
    auto eachSource = [&](auto&& use) {
        bool ok = true;
        // Loading and use come before ok in the expression, otherwise the first failure would keep
        // the later files from being checked.
        for (const Token& a : args) ok = (load(a) && use(a)) && ok;
        return ok;
    };
    if (k == "script") {
        if (!needArgs(1, 2, "a file and optionally a script name")) return false;
        if (!load(args[0])) return false;
        // Without a second text the name is the file's stem.
        const std::string name = args.size() == 2 ? args[1].text : SourceText::Stem(args[0].text);
        return ScriptSource::Write(w, name, text, path, log);
    }
    if (k == "locale") {
        if (!needArgs(1, 64, "one file per language")) return false;
        // Every language is parsed before anything is written, because the tables go into the
        // writer together. One bad file means that no locale data is written.
        std::vector<LocaleSource> tables;
        tables.reserve(args.size());
        const bool ok = eachSource([&](const Token& a) {
            tables.emplace_back(SourceText::Stem(a.text));
            return tables.back().Parse(text, path, log);
        });
        if (!ok) return false;
        // The pointers are taken once the vector has stopped growing, since a reallocation would
        // leave them dangling.
        std::vector<const LocaleSource*> pointers;
        for (const LocaleSource& t : tables) pointers.push_back(&t);
        LocaleSource::Write(w, pointers);
        return true;
    }
    if (k == "class") {
        if (!needArgs(1, SIZE_MAX, "class files")) return false;
        // Files are handled one at a time, so classes before a faulty one are already in the
        // writer; the logged fault still fails the build.
        return eachSource([&](const Token& a) {
            ClassSource cls(SourceText::Stem(a.text));
            if (!cls.Parse(text, path, log)) return false;
            cls.Write(w);
            return true;
        });
    }
    if (k == "collision") {
        if (!needArgs(1, 2, "a collision file and optionally a model name")) return false;
        if (!load(args[0])) return false;
        CollisionSource collision(args.size() == 2 ? args[1].text : SourceText::Stem(args[0].text));
        // Write runs after a successful Parse and can fail by itself, so both results count.
        return collision.Parse(text, path, log) && collision.Write(w, path, log);
    }
    if (k == "world") {
        if (!needArgs(1, SIZE_MAX, "world files")) return false;
        return eachSource([&](const Token&) {
            WorldSource world;
            if (!world.Parse(text, path, log)) return false;
            world.Write(w);
            return true;
        });
    }
    if (k == "graph") {
        if (!needArgs(1, 1, "one connectivity graph file")) return false;
        if (!load(args[0])) return false;
        GraphSource graph;
        if (!graph.Parse(text, path, log)) return false;
        // Unlike Parse, Write does not receive the log, so its error text is logged here with the
        // directive's line.
        std::string error;
        if (!graph.Write(w, error)) {
            log.Error(c.file, line, "%s: %s", args[0].text.c_str(), error.c_str());
            return false;
        }
        return true;
    }
    if (k == "terrain") {
        if (!needArgs(1, 1, "one terrain file")) return false;
        if (!load(args[0])) return false;
        TerrainSource terrain;
        // Files named inside the terrain file are resolved from that file's path and not from the
        // description's. The loader fills strings of its own and so leaves alone the text that
        // Parse is reading.
        const std::string from = path;
        auto loader = [&](const std::string& relative, int at, std::string& bytes) {
            std::string resolved;
            return builder_.ReadSource(relative, from, at, bytes, resolved);
        };
        if (!terrain.Parse(text, path, log, loader)) return false;
        terrain.Write(w);
        return true;
    }
    // The texture's name: the second argument, else the file's stem; 1 to 255
    // characters. A name "0x%08X" is a name hash: a text of that hash stands for it.
    auto textureName = [&](std::string& name) {
        name = args.size() == 2 ? args[1].text : SourceText::Stem(args[0].text);
        uint32_t hash = 0;
        // Write takes a name and not a hash, so a hash is swapped for a made-up text that hashes
        // to it. The length check below applies to the final text.
        if (FnvNameForge::ParseHashName(name, &hash)) name = FnvNameForge::Make("tst_hash_", hash);
        if (!name.empty() && name.size() <= 255) return true;
        log.Error(c.file, line, "a texture name has 1 to 255 characters");
        return false;
    };
    if (k == "texture") {
        if (!needArgs(1, 2, "an image file (PNG or TGA) and optionally a texture name")) return false;
        std::string name;
        if (!load(args[0]) || !textureName(name)) return false;
        TextureSource::Image image;
        std::string error;
        if (!TextureSource::ReadImage(text, image, error)) {
            log.Error(c.file, line, "%s: %s", args[0].text.c_str(), error.c_str());
            return false;
        }
        // A name that was claimed before is not written again, and that counts as success. The
        // image is decoded first, so a bad file is reported even when its texture is already
        // present.
        if (builder_.ClaimTexture(name)) TextureSource::Write(w, name, image);
        return true;
    }
    if (k == "cubetexture") {
        if (!needArgs(1, 2, "an image of six square faces side by side and optionally a texture name")) return false;
        std::string name;
        if (!load(args[0]) || !textureName(name)) return false;
        TextureSource::Image strip;
        std::vector<TextureSource::Image> faces;
        std::string error;
        // The strip must first decode and then split into faces; either step leaves its reason in
        // error.
        if (!TextureSource::ReadImage(text, strip, error) || !TextureSource::SplitCubeStrip(strip, faces, error)) {
            log.Error(c.file, line, "%s: %s", args[0].text.c_str(), error.c_str());
            return false;
        }
        if (builder_.ClaimTexture(name)) TextureSource::WriteCube(w, name, faces);
        return true;
    }
    if (k == "model") {
        // model "FILE" ["NAME"] [shadow]
        const bool shadow = c.Peek().kind == Token::kWord && c.Peek().text == "shadow" && c.Peek(1).kind != Token::kOpen;
        // The flag is a bare word, so collecting the quoted texts stopped in front of it. It must
        // be consumed here or it would be read as the next item.
        if (shadow) c.Next();
        if (!needArgs(1, 2, "a glTF file and optionally a model name (then 'shadow')")) return false;
        if (!load(args[0])) return false;
        const std::string& file = args[0].text;
        const std::string name = args.size() == 2 ? args[1].text : SourceText::Stem(file);
        // The folder of the resolved path is passed to Load; a path without a slash uses the
        // current folder.
        const size_t slash = path.find_last_of('/');
        GltfScene scene;
        ModelSource model;
        std::string error;
        if (!scene.Load(text, slash == std::string::npos ? "." : path.substr(0, slash), error) ||
            !model.Build(scene, name, error, shadow)) {
            log.Error(c.file, line, "%s: %s", file.c_str(), error.c_str());
            return false;
        }
        // The images the materials name, relative to the asset's folder.
        std::vector<std::pair<std::string, TextureSource::Image>> images;
        for (const ModelSource::TextureUse& t : model.Textures()) {
            // A texture that an earlier item already supplied is neither read nor written again.
            if (!builder_.ClaimTexture(t.name)) continue;
            std::string imagePath;
            // Joined to the asset's name as the description gives it, not to the resolved path,
            // because ReadSource does its own resolving next.
            if (!SourceText::JoinBeside(file, t.file, imagePath)) {
                log.Error(c.file, line, "%s: image '%s' lies outside the data folder", file.c_str(), t.file.c_str());
                return false;
            }
            std::string bytes, resolved;
            if (!builder_.ReadSource(imagePath, c.file, line, bytes, resolved)) return false;
            TextureSource::Image image;
            if (!TextureSource::ReadImage(bytes, image, error)) {
                log.Error(c.file, line, "%s: image '%s': %s", file.c_str(), t.file.c_str(), error.c_str());
                return false;
            }
            images.emplace_back(t.name, std::move(image));
        }
        // The textures go in ahead of the model that names them. Here textureName is the image's
        // name and hides the function above.
        for (const auto& [textureName, image] : images) TextureSource::Write(w, textureName, image);
        if (!model.Write(w, error)) {
            log.Error(c.file, line, "%s: %s", file.c_str(), error.c_str());
            return false;
        }
        return true;
    }
    if (k == "animation") {
        if (!needArgs(2, SIZE_MAX, "a glTF file, a bank name and optionally the clips to take")) return false;
        if (!load(args[0])) return false;
        std::vector<std::string> clips;
        // Texts from the third on are clip names; with none, the list stays empty and Build takes
        // every animation of the asset.
        for (size_t i = 2; i < args.size(); ++i) clips.push_back(args[i].text);
        const size_t slash = path.find_last_of('/');
        GltfScene scene;
        AnimationSource animation;
        std::string error;
        if (!scene.Load(text, slash == std::string::npos ? "." : path.substr(0, slash), error) ||
            !animation.Build(scene, args[1].text, clips, error)) {
            log.Error(c.file, line, "%s: %s", args[0].text.c_str(), error.c_str());
            return false;
        }
        if (!animation.Write(w, error)) {
            log.Error(c.file, line, "%s: %s", args[0].text.c_str(), error.c_str());
            return false;
        }
        return true;
    }
    // This and the similar directives below make a new source object for each file, so nothing
    // carries over from one file to the next. Write is reached after a successful Parse, and Parse
    // reports to the log with the resolved path.
    if (k == "combo") {
        if (!needArgs(1, SIZE_MAX, "melee combo files")) return false;
        return eachSource([&](const Token&) {
            ComboSource combo;
            if (!combo.Parse(text, path, log)) return false;
            combo.Write(w);
            return true;
        });
    }
    if (k == "sanm") {
        if (!needArgs(1, SIZE_MAX, "soldier animation parameter lists")) return false;
        return eachSource([&](const Token&) {
            SoldierAnimationSource params;
            if (!params.Parse(text, path, log)) return false;
            params.Write(w);
            return true;
        });
    }
    if (k == "props") {
        if (!needArgs(1, SIZE_MAX, "prop files")) return false;
        return eachSource([&](const Token&) {
            PropSource props;
            if (!props.Parse(text, path, log)) return false;
            props.Write(w);
            return true;
        });
    }
    // Several files give several separate writes into the open chunk, in the order they are named.
    if (k == "cloth") {
        if (!needArgs(1, SIZE_MAX, "cloth shape files")) return false;
        return eachSource([&](const Token&) {
            ClothSource cloth;
            if (!cloth.Parse(text, path, log)) return false;
            cloth.Write(w);
            return true;
        });
    }
    if (k == "hud") {
        if (!needArgs(1, SIZE_MAX, "HUD layout files")) return false;
        return eachSource([&](const Token&) {
            HudSource layout;
            if (!layout.Parse(text, path, log)) return false;
            layout.Write(w);
            return true;
        });
    }
    // The keyword takes definition files and writes chunks into the level, unlike the "movie"
    // block, which makes a side file.
    if (k == "mcfg") {
        if (!needArgs(1, SIZE_MAX, "movie definition files")) return false;
        return eachSource([&](const Token&) {
            MovieConfigSource config;
            if (!config.Parse(text, path, log)) return false;
            config.Write(w);
            return true;
        });
    }
    if (k == "lights") {
        if (!needArgs(1, SIZE_MAX, "level light files")) return false;
        return eachSource([&](const Token&) {
            LightSource lights;
            if (!lights.Parse(text, path, log)) return false;
            lights.Write(w);
            return true;
        });
    }
    if (k == "loadscreen") {
        if (!needArgs(1, SIZE_MAX, "loading-screen settings files")) return false;
        return eachSource([&](const Token&) {
            LoadScreenSource settings;
            if (!settings.Parse(text, path, log)) return false;
            settings.Write(w);
            return true;
        });
    }
    if (k == "soundtrigger") {
        if (!needArgs(1, SIZE_MAX, "sound trigger lists")) return false;
        return eachSource([&](const Token&) {
            SoundTriggerSource triggers;
            if (!triggers.Parse(text, path, log)) return false;
            triggers.Write(w);
            return true;
        });
    }
    if (k == "sky") {
        if (!needArgs(1, SIZE_MAX, "sky definition files")) return false;
        return eachSource([&](const Token&) {
            SkySource sky;
            if (!sky.Parse(text, path, log)) return false;
            sky.Write(w);
            return true;
        });
    }
    if (k == "effects") {
        if (!needArgs(1, SIZE_MAX, "effect definition files")) return false;
        return eachSource([&](const Token&) {
            EffectSource effects;
            if (!effects.Parse(text, path, log)) return false;
            effects.Write(w);
            return true;
        });
    }
    // Shares its parser with "music" but leaves out the last argument of Parse and writes straight
    // into the open chunk without a wrapper.
    if (k == "sounds") {
        if (!needArgs(1, SIZE_MAX, "sound definition lists")) return false;
        return eachSource([&](const Token&) {
            SoundDefinitionSource defs;
            if (!defs.Parse(text, path, log)) return false;
            defs.Write(w);
            return true;
        });
    }
    if (k == "foley") {
        // Exactly one file is allowed, so eachSource runs its body once here.
        if (!needArgs(1, 1, "foley list")) return false;
        return eachSource([&](const Token&) {
            FoleySource foley;
            if (!foley.Parse(text, path, log)) return false;
            foley.Write(w);
            return true;
        });
    }
    if (k == "music") {
        if (!needArgs(1, SIZE_MAX, "music lists")) return false;
        // Opened before the files are read so that the tracks of all of them end up in one chunk.
        // The result is kept in ok until End has run; returning early would leave the chunk open.
        w.Begin("mus_");
        const bool ok = eachSource([&](const Token&) {
            SoundDefinitionSource tracks;
            if (!tracks.Parse(text, path, log, true)) return false;
            tracks.Write(w);
            return true;
        });
        w.End();
        return ok;
    }
    if (k == "blob") {
        if (!needArgs(1, SIZE_MAX, "files")) return false;
        // Copies the files byte for byte, with no terminator or padding between them. Unlike
        // eachSource it stops at the first file that cannot be read.
        for (const Token& a : args) {
            if (!load(a)) return false;
            w.Bytes(text.data(), text.size());
        }
        return true;
    }
    if (k == "include") {
        if (!needArgs(1, SIZE_MAX, "description files")) return false;
        // The top description has depth 0 and each include adds 1, so a file that includes itself
        // ends here instead of exhausting the stack.
        if (c.depth >= kMaxIncludeDepth) {
            log.Error(c.file, line, "includes nested deeper than %d (an include cycle?)", kMaxIncludeDepth);
            return false;
        }
        // The depth limit alone is not enough: a description that includes itself twice doubles
        // the work at every level. This total covers the whole build and bounds that growth.
        if (includes_ + args.size() > static_cast<size_t>(kMaxIncludes)) {
            log.Error(c.file, line, "more than %d included descriptions in one build", kMaxIncludes);
            return false;
        }
        // Counted before the files are read, so includes inside them already see the new total.
        includes_ += static_cast<int>(args.size());
        // The included items' faults are logged; the build fails on them.
        return eachSource([&](const Token&) {
            // An include is not a section, so Item has closed a shared "lvl_" before this runs.
            // Sections in the included text therefore open one of their own, unless the parent is
            // an explicit "lvl_".
            BuildItems(text, path, w, parentTag, c.depth + 1);
            return true;
        });
    }
    // Numbers after an unknown word are not consumed, so "foo 12" is reported twice, once for foo
    // and once for 12.
    log.Error(c.file, line, "unknown item '%s'", k.c_str());
    return false;
}
