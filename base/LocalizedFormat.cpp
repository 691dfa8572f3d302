// Checked formatting of localized texts (LocalizedFormat.h).
#include "base/LocalizedFormat.h"

#include <cstdio>

namespace {

// Output of one run: never writes past the capacity.
class Writer {
public:
    // A null buffer or a capacity below one is stored as capacity 0, and the other methods need no
    // null test of their own.
    Writer(char16_t* dst, int capacity) : dst_(dst), capacity_(dst != nullptr && capacity > 0 ? capacity : 0) {}

    // One place is held back for the terminator: with capacity 4 the writer is full after three
    // characters. With capacity 0 the test reads 0 >= -1, so nothing is stored.
    bool Full() const { return count_ >= capacity_ - 1; }
    void Put(char16_t c) {
        if (!Full()) dst_[count_++] = c;
    }
    // The cast through unsigned char keeps a byte above 127 from being sign-extended into a wrong
    // UTF-16 unit.
    void PutBytes(const char* text) {
        for (; *text != 0 && !Full(); ++text) Put(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    }
    int Finish() {
        if (capacity_ > 0) dst_[count_] = 0;
        return count_;
    }

private:
    char16_t* dst_;
    int capacity_;
    int count_ = 0;
};

// One parsed conversion.
struct Spec {
    // The sixth place stays zero and ends the list, so the flags can be walked like a C string.
    char flags[6] = {};   // at most one of each of "-+ 0#"
    // -1 means "not given", for the precision too, where 0 has its own meaning: it cuts a text to
    // nothing.
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// At most two digits; false when a third follows.
bool ReadNumber(const char16_t*& p, int& value) {
    // No digits at all is accepted and yields 0, so a caller that must tell a missing number from
    // 0 tests for a digit first.
    value = 0;
    int digits = 0;
    while (IsDigit(*p)) {
        if (++digits > 2) return false;
        value = value * 10 + (*p++ - u'0');
    }
    return true;
}

// Parses the conversion after a "%" (p at its first character); false when it ends the text.
bool ReadSpec(const char16_t*& p, Spec& spec) {
    int flags = 0;
    for (;; ++p) {
        const char16_t c = *p;
        if (c != u'-' && c != u'+' && c != u' ' && c != u'0' && c != u'#') break;
        bool seen = false;
        // A repeated flag is dropped: "%---5d" keeps one "-", and the array cannot overflow
        // however long the run is.
        for (int i = 0; i < flags; ++i) seen = seen || spec.flags[i] == static_cast<char>(c);
        if (!seen) spec.flags[flags++] = static_cast<char>(c);
    }
    // A leading "0" was already taken as a flag, so "%08d" gives the flag "0" and width 8.
    if (IsDigit(*p) && !ReadNumber(p, spec.width)) return false;
    if (*p == u'.') {
        ++p;
        if (!ReadNumber(p, spec.precision)) return false;   // "." alone: precision 0
    }
    switch (*p) {
    case u'd': case u'i': case u'u': case u'x': case u'X':
    case u'f': case u'e': case u'g':
    case u's':
        // p stays on the conversion character; the loop in FormatLocalizedText steps past it.
        spec.conversion = static_cast<char>(*p);
        return true;
    default:   // "%n", "*", "l", "c", the end of the format, ...
        return false;
    }
}

FormatArg::Kind KindOf(char conversion) {
    switch (conversion) {
    case 's': return FormatArg::kText;
    case 'f': case 'e': case 'g': return FormatArg::kFloat;
    default: return FormatArg::kInteger;
    }
}

void PutText(Writer& out, const Spec& spec, const char16_t* text) {
    if (text == nullptr) text = u"";
    int length = 0;
    while (text[length] != 0 && (spec.precision < 0 || length < spec.precision)) ++length;
    bool left = false;
    for (const char* f = spec.flags; *f != 0; ++f) left = left || *f == '-';
    // For example "%-5.2s" with "Blue" keeps "Bl" and puts three spaces after it.
    const int pad = spec.width > length ? spec.width - length : 0;
    if (!left)
        for (int i = 0; i < pad; ++i) out.Put(u' ');
    for (int i = 0; i < length; ++i) out.Put(text[i]);
    if (left)
        for (int i = 0; i < pad; ++i) out.Put(u' ');
}

// Numbers go through snprintf with the parsed spec rebuilt (never the format's own text).
void PutNumber(Writer& out, const Spec& spec, const FormatArg& arg) {
    const bool integer = spec.conversion != 'f' && spec.conversion != 'e' && spec.conversion != 'g';
    const bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
    // The longest rebuilt spec has 15 characters: "%", five flags, two width digits, "." with two
    // digits, "ll", the letter and the terminator.
    char format[24];
    int n = 0;
    format[n++] = '%';
    for (const char* f = spec.flags; *f != 0; ++f)
        if (!(*f == '#' && (isSigned || spec.conversion == 'u'))) format[n++] = *f;   // "#" means nothing there
    if (spec.width >= 0) n += std::snprintf(format + n, sizeof format - n, "%d", spec.width);
    if (spec.precision >= 0) n += std::snprintf(format + n, sizeof format - n, ".%d", spec.precision);
    if (integer) {
        // The value is passed as a 64-bit integer, so "%d" must become "%lld" or snprintf would
        // read the wrong type.
        format[n++] = 'l';
        format[n++] = 'l';
    }
    format[n++] = spec.conversion;
    format[n] = 0;
    char text[512];   // a longer number is cut
    if (!integer) {
        std::snprintf(text, sizeof text, format, arg.real);
    } else if (isSigned) {
        std::snprintf(text, sizeof text, format, static_cast<long long>(arg.integer));
    } else {
        std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(arg.integer));
    }
    out.PutBytes(text);
}

}  // namespace

int FormatLocalizedText(char16_t* dst, int capacity, const char16_t* format, const FormatArg* args, int count,
                        bool* complete) {
    Writer out(dst, capacity);
    bool whole = true;
    int next = 0;
    for (const char16_t* p = format != nullptr ? format : u""; *p != 0 && !out.Full(); ++p) {
        if (*p != u'%') {
            out.Put(*p);
            continue;
        }
        ++p;
        if (*p == u'%') {
            out.Put(u'%');
            continue;
        }
        Spec spec;
        // ReadSpec also fails when p stands on the terminator, so the loop is left before its ++p
        // could step past the end. The index is tested before args[next] is read.
        if (!ReadSpec(p, spec) || args == nullptr || next >= count || args[next].kind != KindOf(spec.conversion)) {
            whole = false;
            // The text so far is kept and the failed conversion writes nothing: "A %d B" with a
            // text argument gives "A ".
            break;
        }
        const FormatArg& arg = args[next++];
        if (arg.kind == FormatArg::kText) {
            PutText(out, spec, arg.text);
        } else {
            PutNumber(out, spec, arg);
        }
    }
    if (complete != nullptr) *complete = whole;
    return out.Finish();
}

int FormatLocalizedText(char16_t* dst, int capacity, const char16_t* format, std::initializer_list<FormatArg> args,
                        bool* complete) {
    return FormatLocalizedText(dst, capacity, format, args.begin(), static_cast<int>(args.size()), complete);
}
