/*
 * Turns the text of one class definition into a single chunk: Parse collects a tag, a base name
 * and a list of hashed properties, and Write puts them out. The header section has to come first,
 * because it sets the tag and the tag decides which length limits the later lines are held to. A
 * bad line is logged and skipped while parsing goes on, so one run can report several faults.
 * Write relies on a Parse that returned true, since the tag stays 0 until a header is read.
 */
#include "tools/lvlbuild/ClassSource.h"

#include <strings.h>

#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/ClassTextLimits.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

struct HeaderKind {
    const char* section;
    uint32_t tag;
};
// Two names share "entc", yet [EntityClass] after [GameObjectClass] still counts as a second
// header.
constexpr HeaderKind kHeaders[] = {
    {"GameObjectClass", ChunkTag("entc")}, {"EntityClass", ChunkTag("entc")},
    {"WeaponClass", ChunkTag("wpnc")},     {"OrdnanceClass", ChunkTag("ordc")},
    {"ExplosionClass", ChunkTag("expc")},
};

// The empty key needs its own test, as the loop would accept it. Plain ASCII ranges keep the
// result independent of the locale.
bool IsKeyWord(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
            return false;
    return true;
}

}  // namespace

bool ClassSource::Parse(const std::string& text, const std::string& file, BuildLog& log) {
    bool ok = true;
    if (type_.empty() || type_.size() > kMaxTypeLength || type_.find_first_of(" \t") != std::string::npos) {
        log.Error(file, 0, "class name '%s' (the file name) must have 1 to %zu characters and no blanks",
                  type_.c_str(), kMaxTypeLength);
        ok = false;
    }
    // Moves from kNone to kHeader to kProperties. baseLine is 0 until a base is accepted, which
    // works as a flag because line numbers start at 1.
    enum { kNone, kHeader, kProperties } section = kNone;
    int baseLine = 0;
    const std::vector<std::string> lines = SourceText::Lines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const int lineNo = static_cast<int>(n + 1);
        const std::string line = SourceText::Trim(SourceText::StripComment(lines[n]));
        if (line.empty()) continue;
        if (line[0] == '[') {
            if (line.back() != ']') {
                log.Error(file, lineNo, "section header without ']'");
                ok = false;
                continue;
            }
            const std::string name = SourceText::Trim(line.substr(1, line.size() - 2));
            if (strcasecmp(name.c_str(), "Properties") == 0) {
                if (section == kNone) {
                    log.Error(file, lineNo, "[Properties] before the class header section");
                    ok = false;
                }
                // Set even after the error above, so the properties that follow are not each
                // reported as well.
                section = kProperties;
                continue;
            }
            bool known = false;
            for (const HeaderKind& h : kHeaders) {
                if (strcasecmp(h.section, name.c_str()) != 0) continue;
                known = true;
                if (section != kNone) {
                    log.Error(file, lineNo, "a second class header section [%s]", name.c_str());
                    ok = false;
                }
                tag_ = h.tag;
                section = kHeader;
            }
            if (!known) {
                log.Error(file, lineNo, "unknown section [%s]", name.c_str());
                ok = false;
            }
            continue;
        }
        // Splits at the first '=', so a quoted value may hold more of them.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            log.Error(file, lineNo, "expected 'key = value'");
            ok = false;
            continue;
        }
        const std::string key = SourceText::Trim(line.substr(0, eq));
        std::string value, error;
        if (!SourceText::Unquote(line.substr(eq + 1), value, error)) {
            log.Error(file, lineNo, "%s", error.c_str());
            ok = false;
            continue;
        }
        if (section == kNone) {
            log.Error(file, lineNo, "property before the class header section ([GameObjectClass] ...)");
            ok = false;
            continue;
        }
        // Special only in the header section: below [Properties] a ClassLabel line is stored as an
        // ordinary property. Other keys in the header section fall through and become properties
        // too.
        if (section == kHeader &&
            (strcasecmp(key.c_str(), "ClassLabel") == 0 || strcasecmp(key.c_str(), "ClassParent") == 0)) {
            if (baseLine != 0) {
                log.Error(file, lineNo, "the class to derive from was already given on line %d", baseLine);
                ok = false;
                continue;
            }
            // Needs tag_ from the header: an "entc" base may have 255 characters, an "ordc" base
            // 127. A refused text leaves baseLine at 0, so a later line can still give the base.
            const size_t longest = ClassTextLimitsOf(tag_).base;
            if (value.empty() || value.size() > longest) {
                log.Error(file, lineNo, "%s must have 1 to %zu characters", key.c_str(), longest);
                ok = false;
                continue;
            }
            base_ = value;
            baseLine = lineNo;
            continue;
        }
        Property p;
        if (SourceText::HasHexPrefix(key) || IsKeyWord(key)) {
            p.hash = SourceText::PropertyKeyHash(key);
        } else {
            log.Error(file, lineNo, "bad property name '%s'", key.c_str());
            ok = false;
            continue;
        }
        const size_t longestValue = ClassTextLimitsOf(tag_).value;
        // Write hands the value over as a C string, which would end at an embedded zero, so such a
        // value is refused. An empty value is accepted, and a repeated key is kept as a further
        // entry.
        if (value.size() > longestValue || value.find('\0') != std::string::npos) {
            log.Error(file, lineNo, "value of %zu characters is longer than %zu", value.size(), longestValue);
            ok = false;
            continue;
        }
        p.value = value;
        properties_.push_back(p);
    }
    if (section == kNone) {
        log.Error(file, 0, "no class header section ([GameObjectClass], [EntityClass], [WeaponClass], "
                  "[OrdnanceClass] or [ExplosionClass])");
        ok = false;
    } else if (baseLine == 0) {
        log.Error(file, 0, "no ClassLabel or ClassParent: the class derives from nothing");
        ok = false;
    }
    return ok;
}

void ClassSource::Write(ChunkWriter& writer) const {
    writer.Begin(tag_);
    writer.StringChunk("BASE", base_.c_str());
    writer.StringChunk("TYPE", type_.c_str());
    for (const Property& p : properties_) writer.HashTextChunk("PROP", p.hash, p.value.c_str());
    writer.End();
}
