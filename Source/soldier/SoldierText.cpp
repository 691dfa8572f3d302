/*
 * Splits property text into blank-separated words and turns them into numbers with
 * std::from_chars, which ignores the locale. Both word-based number readers copy a word into a
 * fixed buffer through ReadSoldierWord and parse that copy; the float reader then carries on from
 * the text after the word. ReadLeadingDigits works on the text directly and skips no blanks.
 */
#include "Source/soldier/SoldierText.h"

#include <charconv>
#include <cstring>

namespace {
constexpr int kMaxWord = 64;
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

const char* ReadSoldierWord(const char* text, char* out, int size) {
    if (text == nullptr || size <= 0) return nullptr;
    while (IsBlank(*text)) ++text;
    if (*text == 0) return nullptr;
    int n = 0;
    while (*text != 0 && !IsBlank(*text)) {
        // A word too long for the buffer is cut but still passed over to its end, so its tail is
        // not taken for the next word.
        if (n < size - 1) out[n++] = *text;
        ++text;
    }
    out[n] = 0;
    return text;
}

int ReadSoldierFloats(const char* text, float* out, int count) {
    int read = 0;
    char word[kMaxWord];
    while (read < count) {
        const char* next = ReadSoldierWord(text, word, sizeof word);
        if (next == nullptr) break;
        // std::from_chars rejects a leading plus sign, so it is stepped over.
        const char* begin = word[0] == '+' ? word + 1 : word;
        float v = 0.0f;
        const auto [end, error] = std::from_chars(begin, word + std::strlen(word), v);
        if (error != std::errc() || end == begin) break;
        out[read++] = v;
        text = next;
    }
    return read;
}

bool ReadSoldierInt(const char* text, int32_t* out) {
    char word[kMaxWord];
    if (ReadSoldierWord(text, word, sizeof word) == nullptr) return false;
    const char* begin = word[0] == '+' ? word + 1 : word;
    int64_t v = 0;
    const auto [end, error] = std::from_chars(begin, word + std::strlen(word), v);
    if (end == begin || (error != std::errc() && error != std::errc::result_out_of_range)) return false;
    // On overflow from_chars leaves v unchanged, so the sign picks the limit.
    if (error == std::errc::result_out_of_range) v = begin[0] == '-' ? INT32_MIN : INT32_MAX;
    *out = v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
    return true;
}

int32_t ReadLeadingDigits(const char* text) {
    if (text == nullptr) return 0;
    int64_t v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        v = v * 10 + (*text - '0');
        // Checked after each digit, so v cannot overflow 64 bits.
        if (v > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(v);
}
