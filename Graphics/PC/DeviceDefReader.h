// The reader of the hardware file "device.def": key/value pairs in order, and
// the sections that pick the pairs meant for one card (vendor and device ids).
//
//   DeviceDefReader r(text, vendorId, deviceId);
//   DeviceDefReader::Pair p;
//   while (r.Next(&p)) Apply(p.keyHash, p.value);   // only the card's pairs
//   r.DeviceListed();                                // its device section was entered
//
// Text is lower-cased; a key ends at ':' or '=', a value at the line's end;
// tab and carriage return are ignored; "//" starts a comment; keys and values
// keep at most 255 characters. A line that ends without ':' or '=' is
// skipped (BrokenLines counts it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads up to `digits` hexadecimal digits ("0x" starts the number again;
// the characters '*' to '?' count as digits of their code AND 15).
uint32_t ReadDeviceDefHex(std::string_view text, int digits);

class DeviceDefReader {
public:
    static constexpr size_t kMaxText = 255;

    struct Pair {
        std::string key;
        std::string value;
        uint32_t keyHash = 0;
        int line = 0;   // 1-based line of the key's end
    };

    DeviceDefReader(std::string_view text, uint32_t vendorId, uint32_t deviceId);

    // The next pair that applies to the card; false at the end of the reading.
    bool Next(Pair* out);
    bool DeviceListed() const { return deviceListed_; }
    int BrokenLines() const { return brokenLines_; }
    int FirstBrokenLine() const { return firstBrokenLine_; }

private:
    enum class Section { kAll, kSeekVendor, kVendor, kSeekDevice, kDevice, kDone };

    bool NextPair(Pair* out);
    bool DeviceMatches(std::string_view value) const;

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    uint32_t vendorId_, deviceId_;
    Section section_ = Section::kAll;
    bool vendorEntered_ = false;
    bool deviceListed_ = false;
    int brokenLines_ = 0;
    int firstBrokenLine_ = 0;
};
