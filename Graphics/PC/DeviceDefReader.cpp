/*
 * Splits the text into key/value pairs and passes on those meant for one card. Next pulls pairs
 * from NextPair and moves a section state with each vendor or device line, which it consumes
 * itself; pairs before the first vendor line apply to every card. Reading is one forward pass over
 * a view, so the text must outlive the reader.
 */
#include "Graphics/PC/DeviceDefReader.h"

#include <cctype>

#include "base/NameHash.h"

// Stops at the first character that is no digit, so a leading space gives 0. With 4 digits
// "0x10de" reads 0x10DE: the prefix resets the count and takes up none of the four.
uint32_t ReadDeviceDefHex(std::string_view text, int digits) {
    uint32_t v = 0;
    int n = 0;
    for (size_t i = 0; i < text.size() && n < digits; ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            v = 0;
            n = 0;
            ++i;
            continue;
        }
        uint32_t d;
        if (c >= '*' && c <= '?') d = uint32_t(c) & 15u;
        else if (c >= 'a' && c <= 'f') d = uint32_t(c - 'a' + 10);
        else break;
        v = v << 4 | d;
        ++n;
    }
    return v;
}

DeviceDefReader::DeviceDefReader(std::string_view text, uint32_t vendorId, uint32_t deviceId)
    : text_(text), vendorId_(vendorId & 0xFFFF), deviceId_(deviceId & 0xFFFF) {}

bool DeviceDefReader::NextPair(Pair* out) {
    out->key.clear();
    out->value.clear();
    bool inValue = false, lineHasText = false;
    while (pos_ < text_.size()) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_++])));
        if (c == '\t' || c == '\r') continue;
        // Stops before the newline, so the code below still ends the line and counts it.
        if (c == '/' && pos_ < text_.size() && text_[pos_] == '/') {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            continue;
        }
        if (c == '\n') {
            const int line = line_++;
            if (inValue) {
                out->line = line;
                out->keyHash = HashName(out->key.c_str());
                return true;
            }
            // Text without a separator: the line is dropped.
            if (lineHasText) {
                if (brokenLines_++ == 0) firstBrokenLine_ = line;
                lineHasText = false;
            }
            out->key.clear();
            continue;
        }
        if (!inValue && (c == ':' || c == '=')) {
            inValue = true;
            continue;
        }
        std::string& s = inValue ? out->value : out->key;
        if (!inValue && c != ' ') lineHasText = true;
        if (s.size() < kMaxText) s.push_back(c);
    }
    // A last line without a newline still yields its pair.
    if (inValue) {
        out->line = line_;
        out->keyHash = HashName(out->key.c_str());
        return true;
    }
    if (lineHasText && brokenLines_++ == 0) firstBrokenLine_ = line_;
    return false;
}

bool DeviceDefReader::DeviceMatches(std::string_view value) const {
    // The word before the first space is never compared: "card 0110 0111" tests 0110 and 0111.
    size_t p = value.find(' ');
    while (p != std::string_view::npos) {
        while (p < value.size() && value[p] == ' ') ++p;
        if (p >= value.size()) break;
        const size_t end = value.find(' ', p);
        const std::string_view word = value.substr(p, end == std::string_view::npos ? std::string_view::npos : end - p);
        if (ReadDeviceDefHex(word, 4) == deviceId_) return true;
        p = end;
    }
    return false;
}

bool DeviceDefReader::Next(Pair* out) {
    // kDone ends the loop before more text is read, so broken lines past the card's section are
    // not counted.
    while (section_ != Section::kDone && NextPair(out)) {
        if (out->keyHash == HashName("vendor")) {
            if (ReadDeviceDefHex(out->value, 4) == vendorId_) {
                section_ = Section::kVendor;
                vendorEntered_ = true;
            } else {
                // Once the matching vendor was entered, another vendor ends the reading; before
                // that the search goes on.
                section_ = vendorEntered_ ? Section::kDone : Section::kSeekVendor;
            }
            continue;
        }
        if (out->keyHash == HashName("device")) {
            // The device line after a matched one closes the section, even if it lists the same
            // id.
            if (section_ == Section::kDevice) {
                section_ = Section::kDone;
            } else if (section_ == Section::kVendor || section_ == Section::kSeekDevice) {
                const bool match = DeviceMatches(out->value);
                section_ = match ? Section::kDevice : Section::kSeekDevice;
                if (match) deviceListed_ = true;
            }
            continue;
        }
        if (section_ == Section::kAll || section_ == Section::kVendor || section_ == Section::kDevice) return true;
    }
    return false;
}
