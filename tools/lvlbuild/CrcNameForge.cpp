#include "tools/lvlbuild/CrcNameForge.h"

#include <vector>

#include "base/NameHash.h"

std::string CrcNameForge::Make(const std::string& prefix, uint32_t target) {
    // Free bits: three per appended letter 'h' ^ k (0x68..0x6F). Grow the tail
    // until the 32 x bits system of the CRC's linear part has full rank.
    for (size_t letters = 11; letters <= 16; ++letters) {
        const size_t bits = letters * 3;
        std::string base = prefix + std::string(letters, 'h');
        const uint32_t zero = HashNameCrc(base.c_str());
        std::vector<uint32_t> columns(bits);
        for (size_t b = 0; b < bits; ++b) {
            std::string t = base;
            t[prefix.size() + b / 3] = static_cast<char>(0x68 ^ (1 << (b % 3)));
            columns[b] = HashNameCrc(t.c_str()) ^ zero;
        }
        // Gaussian elimination over GF(2): rows are the 32 result bits.
        std::vector<uint64_t> rows(32, 0);   // low `bits` bits: coefficients; bit 63: right-hand side
        const uint32_t want = target ^ zero;
        for (int r = 0; r < 32; ++r) {
            for (size_t b = 0; b < bits; ++b)
                if ((columns[b] >> r) & 1u) rows[static_cast<size_t>(r)] |= uint64_t{1} << b;
            if ((want >> r) & 1u) rows[static_cast<size_t>(r)] |= uint64_t{1} << 63;
        }
        std::vector<int> pivotOf(32, -1);
        size_t rank = 0;
        for (size_t b = 0; b < bits && rank < 32; ++b) {
            size_t p = rank;
            while (p < 32 && ((rows[p] >> b) & 1u) == 0) ++p;
            if (p == 32) continue;
            std::swap(rows[p], rows[rank]);
            for (size_t r = 0; r < 32; ++r)
                if (r != rank && ((rows[r] >> b) & 1u)) rows[r] ^= rows[rank];
            pivotOf[rank] = static_cast<int>(b);
            ++rank;
        }
        if (rank < 32) continue;
        std::string out = base;
        for (size_t r = 0; r < 32; ++r)
            if ((rows[r] >> 63) & 1u) {
                const size_t b = static_cast<size_t>(pivotOf[r]);
                out[prefix.size() + b / 3] = static_cast<char>(out[prefix.size() + b / 3] ^ (1 << (b % 3)));
            }
        if (HashNameCrc(out.c_str()) == target) return out;
    }
    return std::string();
}
