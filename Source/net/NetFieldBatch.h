// Fixed runs of quantised fields coded four at a time. A Group holds four
// fields' ranges and widths (NetFieldCodecs.h's WriteNetFloat and
// WriteLevelledFloat fields; unused lanes at the end). A Writer or Reader
// keeps the stream's words in registers over a run and codes a group with
// SSE2 (per lane QuantizeFloatCode and DequantizeFloatCode, a value that is
// not finite as the low end), single fields and plain bit fields between the
// groups. The bits and values are those of the field-by-field codecs.
//
//   constexpr NetFieldBatch::Group kAim(NetFieldBatch::Float(0, 1, 8), NetFieldBatch::Levelled(-1, 1, 11));
//   { NetFieldBatch::Writer w(s); w.Bits(flag, 1); w.Put(_mm_setr_ps(a, b, 0, 0), kAim); }   // back in s
//   { NetFieldBatch::Reader r(s); flag = r.Bits(1); const __m128 v = r.Take(kAim); }
//
// The raw-float flag and the precision level are taken when the Writer or
// Reader is made; the stream is used through nothing else while it lives.
// Main thread only (the precision level is the codecs' global).
//
// Where a group's widths are known at compile time but its ranges only at run
// time (a class's limits), PutStraight and TakeStraight code it as one piece
// with constant shifts, for a caller that has found QuantisedMode() and the
// group Straight for those widths (else Put and Take):
//   if (B::QuantisedMode() && B::Straight<16, 7>(g)) w.PutStraight<16, 7>(v, g); else w.Put(v, g);
//
// A run of at most N bits whose words all lie in the current packet (Fits) can
// be coded by a Writer or Reader made with kInRoom: it stores and loads its
// words without the packet checks, and never hands a field to the stream.
//   if (B::Writer::Fits(s, 115)) { B::Writer w(s, B::kInRoom); ... } else { B::Writer w(s); ... }
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Source/net/BitStream.h"

// The codecs' precision level (NetFieldCodecs.h: SetNetPrecision); at the exact
// level the levelled fields travel as raw floats.
constexpr int kNetPrecisionExact = 1;
namespace net_codecs {
inline int precision = 0;
}  // namespace net_codecs

class NetFieldBatch {
public:
    // Modes: quantised, levelled fields raw (the exact precision level), every float raw.
    static constexpr int kModes = 3;

    // Made for a run that Fits: the packet checks are skipped.
    struct InRoom {};
    static constexpr InRoom kInRoom{};

    // A zero Field is an unused lane.
    struct Field {
        float min, max;
        int bits;
        bool levelled, used;
    };
    static constexpr Field Float(float min, float max, int bits) { return Field{min, max, bits, false, true}; }
    static constexpr Field Levelled(float min, float max, int bits) { return Field{min, max, bits, true, true}; }

    struct Group {
        constexpr Group() = default;
        constexpr Group(Field a, Field b = {}, Field c = {}, Field d = {}) {
            const Field f[4] = {a, b, c, d};
            for (int i = 0; i < 4; ++i) Lane(i, f[i]);
            for (int m = 0; m < kModes; ++m) {
                Mode& o = mode[m];
                o.piece[0] = static_cast<uint8_t>(o.width[0] + o.width[1]);
                o.piece[1] = static_cast<uint8_t>(o.width[2] + o.width[3]);
                o.whole = o.piece[0] + o.piece[1] <= 64 && o.piece[0] < 64
                              ? static_cast<uint8_t>(o.piece[0] + o.piece[1]) : 0;
                o.firstMask = o.piece[0] >= 64 ? ~uint64_t{0} : (uint64_t{1} << o.piece[0]) - 1u;
                o.plain = (o.pass[0] | o.pass[1] | o.pass[2] | o.pass[3]) == 0;
                o.finite = o.plain && bounded;
                // Lanes 1 and 3's codes go up by 2^w0 and 2^w2 as a multiply by 2^(w - 1) and a
                // shift of 1; a lane of no bits before one with bits is packed apart.
                o.apart = (o.width[0] == 0 && o.width[1] > 0) || (o.width[2] == 0 && o.width[3] > 0);
                if (o.apart) o.whole = 0;
                for (int p = 0; p < 2; ++p) {
                    const int w = o.width[2 * p];
                    o.shift[p] = static_cast<uint8_t>(w);
                    o.mask[p] = w >= 32 ? 0xFFFFFFFFu : (uint64_t{1} << w) - 1u;
                    o.mul[p] = uint64_t{1} << (w >= 1 ? w - 1 : 0);
                }
            }
        }

        struct Mode {
            alignas(16) uint32_t pass[4] = {};   // all ones: the lane's float bits travel
            alignas(16) uint64_t mul[2] = {};    // 2^(w - 1) of lanes 0 and 2
            bool apart = false;                  // packed lane by lane (never whole)
            uint64_t mask[2] = {};               // lanes 0 and 2's bits in a piece
            uint8_t width[4] = {};
            uint8_t shift[2] = {};               // lanes 0 and 2's widths
            uint8_t piece[2] = {};               // lanes 0-1 and 2-3 together
            uint8_t whole = 0;                   // both pieces as one, when they fit 64 bits
            uint64_t firstMask = 0;              // the first piece's bits
            bool plain = false;                  // no raw lanes
            bool finite = false;                 // and every value read is finite
        };
        alignas(16) float min[4] = {};
        alignas(16) float max[4] = {};
        alignas(16) float range[4] = {};
        // A divisor of 1 where nothing is divided (a zero range or a width of 0 or 1):
        // a division-by-zero trap stays quiet.
        alignas(16) float divisor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        alignas(16) float denom[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        alignas(16) double scale[4] = {};
        alignas(16) uint32_t top[4] = {};
        alignas(16) int32_t topLess[4] = {};
        Mode mode[kModes];
        // Every lane's ends and range are finite numbers.
        bool bounded = true;
        // A lane's low end is -0 or subnormal: code 0's value min + 0 may differ from min.
        bool zeroSelect = false;

    private:
        constexpr void Lane(int i, const Field& f) {
            if (!f.used) return;   // no bits, reads as 0
            const int n = f.bits < 0 ? 0 : f.bits;
            const bool coded = n >= 1 && n < 32;
            const uint32_t ones = coded ? (1u << n) - 1u : 0u;
            min[i] = f.min;
            max[i] = f.max;
            range[i] = f.max - f.min;
            const auto finite = [](float x) { return x == x && x - x == 0.0f; };
            bounded = bounded && finite(f.min) && finite(f.max) && finite(range[i]);
            const uint32_t minBits = std::bit_cast<uint32_t>(f.min) & 0x7FFFFFFFu;
            zeroSelect = zeroSelect || std::bit_cast<uint32_t>(f.min) == 0x80000000u || (minBits != 0 && minBits < 0x00800000u);
            divisor[i] = range[i] == 0.0f ? 1.0f : range[i];
            denom[i] = n >= 2 && coded ? static_cast<float>(ones - 1u) : 1.0f;
            scale[i] = coded ? static_cast<double>(ones - 1u) : 0.0;
            top[i] = ones;
            topLess[i] = coded ? static_cast<int32_t>(ones - 1u) : 0;
            for (int m = 0; m < kModes; ++m) {
                const bool raw = n >= 32 || m == 2 || (m == 1 && f.levelled);
                mode[m].width[i] = static_cast<uint8_t>(raw ? 32 : n);
                mode[m].pass[i] = raw ? ~0u : 0u;
            }
        }
    };

    class Writer {
        friend class NetFieldBatch;

    public:
        explicit Writer(BitStream& s) : s_(s), acc_(s.accumulator_), pos_(s.bitPos_), mode_(CurrentMode()) {}
        Writer(BitStream& s, InRoom) : s_(s), acc_(s.accumulator_), pos_(s.bitPos_), mode_(CurrentMode()), inRoom_(true) {}
        // A run of at most `bits` bits stores each pair of words it fills in the current packet
        // (a flush every 64 bits from fewer than 64 in hand; the stream has not failed).
        static bool Fits(const BitStream& s, int bits) {
            const NetPacket* p = s.current_;
            return p != nullptr && !s.failed_ && p->end_ - p->cursor_ >= 8 * ((bits + 63) >> 6);
        }
        ~Writer() {
            s_.accumulator_ = acc_;
            s_.bitPos_ = pos_;
        }
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        // n bits (0-64) of v, which has no bits above them.
        [[gnu::always_inline]] void Bits(uint64_t v, int n) noexcept {
            if (pos_ + n < 64) {
                acc_ |= v << pos_;
                pos_ += n;
                return;
            }
            NetPacket* p = s_.current_;
            if (inRoom_ || room_ >= 8 || (p != nullptr && !s_.failed_ && (room_ = p->end_ - p->cursor_) >= 8)) {
                room_ -= 8;
                const uint64_t words = acc_ | (v << pos_);
                std::memcpy(p->Buffer() + p->cursor_, &words, 8);
                p->cursor_ = static_cast<int16_t>(p->cursor_ + 8);
                // The bits of v past the two words (used is 1-64: shifted in two steps).
                const int used = 64 - pos_;
                pos_ = n - used;
                acc_ = (v >> 1) >> (used - 1);
                return;
            }
            // The packet has no room for two words: the stream's own writes take the piece.
            s_.accumulator_ = acc_;
            s_.bitPos_ = pos_;
            Spill(s_, v, n);
            acc_ = s_.accumulator_;
            pos_ = s_.bitPos_;
        }
        [[gnu::always_inline]] void Bool(bool b) noexcept { Bits(b ? 1u : 0u, 1); }
        // One field on its own (WriteNetFloat or WriteLevelledFloat).
        [[gnu::always_inline]] void Float(float v, const Field& f) noexcept {
            const float x = std::isfinite(v) ? v : f.min;
            if (IsRaw(f, mode_)) Bits(std::bit_cast<uint32_t>(x), 32);
            else if (f.bits > 0) Bits(QuantizeFloatCode(x, f.min, f.max, f.bits), f.bits);
        }
        // The group's four lanes of values (unused lanes' values are ignored).
        [[gnu::always_inline]] void Put(__m128 values, const Group& g) noexcept {
            const Group::Mode& m = g.mode[mode_];
            const __m128i codes = Codes(values, g, m);
            // Lanes 0-1 and 2-3 as two pieces: code 0 | code 1 << w0, code 2 | code 3 << w2.
            const __m128i even = _mm_and_si128(codes, _mm_set_epi32(0, -1, 0, -1));
            const __m128i odd = _mm_srli_epi64(codes, 32);
            const __m128i high = _mm_slli_epi64(_mm_mul_epu32(odd, _mm_load_si128(reinterpret_cast<const __m128i*>(m.mul))), 1);
            __m128i pieces = _mm_or_si128(even, high);
            const uint64_t first = static_cast<uint64_t>(_mm_cvtsi128_si64(pieces));
            const uint64_t second = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(pieces, pieces)));
            if (m.whole != 0) {
                Bits(first | second << m.piece[0], m.whole);
                return;
            }
            if (m.apart) {
                pieces = Apart(codes, m);
                Bits(static_cast<uint64_t>(_mm_cvtsi128_si64(pieces)), m.piece[0]);
                Bits(static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(pieces, pieces))), m.piece[1]);
                return;
            }
            Bits(first, m.piece[0]);
            Bits(second, m.piece[1]);
        }
        // Put at the quantised mode for a group Straight<W0, W1, W2, W3>.
        template <int W0, int W1 = 0, int W2 = 0, int W3 = 0>
        [[gnu::always_inline]] void PutStraight(__m128 values, const Group& g) noexcept {
            static_assert(StraightWidths<W0, W1, W2, W3>());
            const __m128i codes = BoundedCodes(values, g);
            const uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(codes));
            const uint64_t high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(codes, codes)));
            // Each code is below 2^width: code 0 | code 1 << W0 | code 2 << (W0 + W1) | code 3 << (W0 + W1 + W2).
            uint64_t v = static_cast<uint32_t>(low);
            if constexpr (W1 > 0) v |= (low >> 32) << W0;
            if constexpr (W2 > 0) v |= uint64_t{static_cast<uint32_t>(high)} << (W0 + W1);
            if constexpr (W3 != 0) v |= (high >> 32) << (W0 + W1 + W2);
            Bits(v, StraightBits<W0, W1, W2, W3>(g));
        }

    private:
        // QuantizeFloatCode per lane: the float subtract and divide, the double
        // multiply and add, clamped as the scalar code clamps, truncated.
        [[gnu::always_inline]] static __m128i Codes(__m128 values, const Group& g, const Group::Mode& m) noexcept {
            if (!m.plain) return CodesWithRaw(values, g, m);
            return PlainCodes(values, g);
        }
        // Codes without raw lanes.
        [[gnu::always_inline]] static __m128i PlainCodes(__m128 values, const Group& g) noexcept {
            return g.bounded ? BoundedCodes(values, g) : ScaledCodes<true>(values, g);
        }
        // PlainCodes of a group whose ends and ranges are finite.
        [[gnu::always_inline]] static __m128i BoundedCodes(__m128 values, const Group& g) noexcept {
            return ScaledCodes<false>(values, g);
        }
        template <bool kClamped>
        [[gnu::always_inline]] static __m128i ScaledCodes(__m128 values, const Group& g) noexcept {
            // Without the low-end replacement: only +inf would not be code 0.
            const __m128 min = _mm_load_ps(g.min);
            const __m128 x = values;
            const __m128i above = _mm_castps_si128(
                _mm_and_ps(_mm_cmplt_ps(min, x), _mm_cmplt_ps(x, _mm_set1_ps(__builtin_inff()))));
            return Scaled<kClamped>(x, min, above, g);
        }
        // The codes of lanes above the low end (`above`): the top code at or above
        // the high end, else the scaled value; other lanes code 0. Unclamped for finite
        // ends only: a lane above a finite low end and below a finite high end scales
        // into [0, 1] (the rounded difference and quotient are monotonic), so the
        // code is already within 0 to top - 1.
        template <bool kClamped = true>
        [[gnu::always_inline]] static __m128i Scaled(__m128 x, __m128 min, __m128i above, const Group& g) noexcept {
            const __m128i atTop = _mm_castps_si128(_mm_cmple_ps(_mm_load_ps(g.max), x));
            const __m128 q = _mm_div_ps(_mm_sub_ps(x, min), _mm_load_ps(g.divisor));
            const __m128d half = _mm_set1_pd(0.5), zero = _mm_setzero_pd();
            const __m128d scaleLo = _mm_load_pd(g.scale), scaleHi = _mm_load_pd(g.scale + 2);
            __m128d lo = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(q), scaleLo), half);
            __m128d hi = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(q, q)), scaleHi), half);
            if constexpr (kClamped) {
                // max(NaN or <= 0, 0) is 0; min(x, top - 1) stops at the top code less one.
                lo = _mm_min_pd(_mm_max_pd(lo, zero), scaleLo);
                hi = _mm_min_pd(_mm_max_pd(hi, zero), scaleHi);
            }
            const __m128i scaled = _mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi));
            return _mm_and_si128(above, Select(atTop, _mm_load_si128(reinterpret_cast<const __m128i*>(g.top)), scaled));
        }
        // Codes with raw lanes: a value that is not finite goes as the low end.
        [[gnu::noinline]] static __m128i CodesWithRaw(__m128 values, const Group& g, const Group::Mode& m) noexcept {
            const __m128 min = _mm_load_ps(g.min);
            const __m128 x = Finite(values, min);
            const __m128i code = Scaled(x, min, _mm_castps_si128(_mm_cmplt_ps(min, x)), g);
            return Select(_mm_load_si128(reinterpret_cast<const __m128i*>(m.pass)), _mm_castps_si128(x), code);
        }
        static void Spill(BitStream& s, uint64_t v, int n) noexcept;
        [[gnu::noinline]] static __m128i Apart(__m128i codes, const Group::Mode& m) noexcept {
            alignas(16) uint32_t c[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(c), codes);
            return _mm_set_epi64x(static_cast<int64_t>(c[2] | uint64_t{c[3]} << m.shift[1]),
                                  static_cast<int64_t>(c[0] | uint64_t{c[1]} << m.shift[0]));
        }

        BitStream& s_;
        uint64_t acc_;
        int pos_;
        int mode_;
        // Bytes the current packet was last found to have free, less those stored since (below 8
        // once the stream takes a piece, so the next pair of words checks the packet again).
        int room_ = 0;
        bool inRoom_ = false;
    };

    class Reader {
        friend class NetFieldBatch;

    public:
        explicit Reader(BitStream& s) : s_(s), mode_(CurrentMode()) { Take(); }
        Reader(BitStream& s, InRoom) : s_(s), mode_(CurrentMode()), inRoom_(true) { Take(); }
        // A run of at most `bits` bits finds each pair of words it loads in the current packet.
        static bool Fits(const BitStream& s, int bits) {
            const NetPacket* p = s.current_;
            return p != nullptr && p->end_ - p->cursor_ >= 8 * ((bits + 63) >> 6);
        }
        ~Reader() { Give(); }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        // n bits, 1-64.
        [[gnu::always_inline]] uint64_t Bits(int n) noexcept {
            const uint64_t ones = ~uint64_t{0} >> (64 - n);
            if (n <= left_) {
                const uint64_t v = rest_ & ones;
                // n is 1-64 and left_ at most 64: shifted in two steps.
                rest_ = (rest_ >> 1) >> (n - 1);
                left_ -= n;
                return v;
            }
            NetPacket* p = s_.current_;
            if (inRoom_ || room_ >= 8 || (p != nullptr && (room_ = p->end_ - p->cursor_) >= 8)) {
                room_ -= 8;
                uint64_t words;
                std::memcpy(&words, p->Buffer() + p->cursor_, 8);
                p->cursor_ = static_cast<int16_t>(p->cursor_ + 8);
                acc_ = words;
                loaded_ = 64;
                // left_ is below n, so at most 63; the n - left_ bits taken from the new words are 1-64.
                const uint64_t v = (rest_ | words << left_) & ones;
                rest_ = (words >> 1) >> (n - left_ - 1);
                left_ = 64 - (n - left_);
                return v;
            }
            Give();
            const uint64_t v = Spill(s_, n);
            Take();
            return v;
        }
        [[gnu::always_inline]] bool Bool() noexcept { return Bits(1) != 0; }
        [[gnu::always_inline]] float Float(const Field& f) noexcept {
            float v = f.min;
            if (IsRaw(f, mode_)) v = std::bit_cast<float>(static_cast<uint32_t>(Bits(32)));
            else if (f.bits > 0) v = DequantizeFloatCode(static_cast<uint32_t>(Bits(f.bits)), f.min, f.max, f.bits);
            return std::isfinite(v) ? v : f.min;
        }
        // The group's four values (unused lanes read as 0).
        [[gnu::always_inline]] __m128 Take(const Group& g) noexcept {
            const Group::Mode& m = g.mode[mode_];
            uint64_t first, second;
            if (m.whole != 0) {
                const uint64_t both = Bits(m.whole);
                first = both & m.firstMask;
                second = both >> m.piece[0];
            } else {
                first = m.piece[0] > 0 ? Bits(m.piece[0]) : 0u;
                second = m.piece[1] > 0 ? Bits(m.piece[1]) : 0u;
            }
            // Each piece back to two 32-bit codes.
            const uint64_t a = (first & m.mask[0]) | (first >> m.shift[0]) << 32;
            const uint64_t b = (second & m.mask[1]) | (second >> m.shift[1]) << 32;
            return Values(_mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<int64_t>(a)),
                                             _mm_cvtsi64_si128(static_cast<int64_t>(b))),
                          g, m);
        }
        // Take at the quantised mode for a group Straight<W0, W1, W2, W3>.
        template <int W0, int W1 = 0, int W2 = 0, int W3 = 0>
        [[gnu::always_inline]] __m128 TakeStraight(const Group& g) noexcept {
            static_assert(StraightWidths<W0, W1, W2, W3>());
            constexpr auto ones = [](int w) { return w >= 32 ? ~uint64_t{0} : (uint64_t{1} << w) - 1u; };
            // Bits returns no bits above the piece: the last lane's code needs no mask.
            const uint64_t v = Bits(StraightBits<W0, W1, W2, W3>(g));
            uint64_t low = v & ones(W0), high = 0;
            if constexpr (W1 > 0) low |= ((v >> W0) & (W2 != 0 || W3 != 0 ? ones(W1) : ~uint64_t{0})) << 32;
            if constexpr (W2 > 0) high = (v >> (W0 + W1)) & (W3 != 0 ? ones(W2) : ~uint64_t{0});
            if constexpr (W3 != 0) high |= (v >> (W0 + W1 + W2)) << 32;
            return FiniteValues(_mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<int64_t>(low)),
                                                   _mm_cvtsi64_si128(static_cast<int64_t>(high))),
                                g);
        }

    private:
        // DequantizeFloatCode per lane, then a value that is not finite as the low end.
        [[gnu::always_inline]] static __m128 Values(__m128i codes, const Group& g, const Group::Mode& m) noexcept {
            if (!m.finite) return ValuesWithRaw(codes, g, m);
            return FiniteValues(codes, g);
        }
        // Values of a group without raw lanes whose ends are finite.
        [[gnu::always_inline]] static __m128 FiniteValues(__m128i codes, const Group& g) noexcept {
            const __m128 min = _mm_load_ps(g.min);
            const __m128 f = _mm_add_ps(
                _mm_mul_ps(_mm_div_ps(_mm_cvtepi32_ps(codes), _mm_load_ps(g.denom)), _mm_load_ps(g.range)), min);
            const __m128i topLess = _mm_load_si128(reinterpret_cast<const __m128i*>(g.topLess));
            const __m128i v = Select(_mm_cmpgt_epi32(codes, topLess), _mm_castps_si128(_mm_load_ps(g.max)), _mm_castps_si128(f));
            // Code 0 gives 0 / denom * range + min, min itself (finite range) but for a -0 or subnormal min.
            if (!g.zeroSelect) return _mm_castsi128_ps(v);
            return _mm_castsi128_ps(Select(_mm_cmpeq_epi32(codes, _mm_setzero_si128()), _mm_castps_si128(min), v));
        }
        // Values with raw lanes or ends that could give a value that is not finite.
        [[gnu::noinline]] static __m128 ValuesWithRaw(__m128i codes, const Group& g, const Group::Mode& m) noexcept {
            const __m128 min = _mm_load_ps(g.min);
            const __m128 f = _mm_add_ps(
                _mm_mul_ps(_mm_div_ps(_mm_cvtepi32_ps(codes), _mm_load_ps(g.denom)), _mm_load_ps(g.range)), min);
            const __m128i topLess = _mm_load_si128(reinterpret_cast<const __m128i*>(g.topLess));
            __m128i v = Select(_mm_cmpgt_epi32(codes, topLess), _mm_castps_si128(_mm_load_ps(g.max)), _mm_castps_si128(f));
            v = Select(_mm_cmpeq_epi32(codes, _mm_setzero_si128()), _mm_castps_si128(min), v);
            v = Select(_mm_load_si128(reinterpret_cast<const __m128i*>(m.pass)), codes, v);
            return Finite(_mm_castsi128_ps(v), min);
        }
        static uint64_t Spill(BitStream& s, int n) noexcept;
        // The stream's words in hand, and back: the loaded words stay as the stream holds them, their
        // unread bits are kept at the bottom of rest_ (a stream's loaded words have no bits above loaded_).
        [[gnu::always_inline]] void Take() noexcept {
            acc_ = s_.accumulator_;
            loaded_ = s_.loaded_;
            const int pos = s_.bitPos_;
            rest_ = pos < 64 ? acc_ >> pos : 0u;
            left_ = loaded_ - pos;
        }
        [[gnu::always_inline]] void Give() noexcept {
            s_.accumulator_ = acc_;
            s_.bitPos_ = loaded_ - left_;
            s_.loaded_ = loaded_;
        }

        BitStream& s_;
        uint64_t acc_;
        int loaded_;
        int mode_;
        uint64_t rest_;
        int left_;
        // As the writer's: bytes found left in the current packet, less those loaded since.
        int room_ = 0;
        bool inRoom_ = false;
    };

    // The group's codes and values at the quantised mode (no lane raw), for a caller
    // that has checked neither raw floats nor the exact level is on and packs the codes itself.
    [[gnu::always_inline]] static __m128i QuantisedCodes(__m128 values, const Group& g) noexcept {
        return Writer::Codes(values, g, g.mode[0]);
    }
    [[gnu::always_inline]] static __m128 QuantisedValues(__m128i codes, const Group& g) noexcept {
        return Reader::Values(codes, g, g.mode[0]);
    }

    // Neither raw floats nor the exact level.
    static bool QuantisedMode() { return CurrentMode() == 0; }
    // A lane's width taken from the group (the last lane only).
    static constexpr int kGroupWidth = -1;
    // The group has these widths at the quantised mode, no raw lane there, finite
    // ends, and at most 64 bits.
    template <int W0, int W1 = 0, int W2 = 0, int W3 = 0>
    static constexpr bool Straight(const Group& g) {
        static_assert(StraightWidths<W0, W1, W2, W3>());
        const Group::Mode& m = g.mode[0];
        const int last = W3 == kGroupWidth ? m.width[3] : W3;
        return m.plain && g.bounded && m.width[0] == W0 && m.width[1] == W1 && m.width[2] == W2 && m.width[3] == last &&
               W0 + W1 + W2 + last <= 64;
    }

private:
    template <int W0, int W1, int W2, int W3>
    static constexpr bool StraightWidths() {
        const bool lanes = W0 >= 1 && W0 < 32 && W1 >= 0 && W1 < 32 && W2 >= 0 && W2 < 32 && W3 >= kGroupWidth && W3 < 32;
        const bool inOrder = (W2 == 0 || W1 > 0) && (W3 == 0 || W2 > 0);   // no lane of no bits before one with bits
        return lanes && inOrder && W0 + W1 + W2 + (W3 > 0 ? W3 : 0) <= 64;
    }
    template <int W0, int W1, int W2, int W3>
    [[gnu::always_inline]] static int StraightBits(const Group& g) noexcept {
        if constexpr (W3 == kGroupWidth) return W0 + W1 + W2 + g.mode[0].width[3];
        else return W0 + W1 + W2 + W3;
    }
    static int CurrentMode() {
        if (BitStream::GetRawFloats()) return 2;
        return net_codecs::precision == kNetPrecisionExact ? 1 : 0;
    }
    static bool IsRaw(const Field& f, int mode) { return f.bits >= 32 || mode == 2 || (mode == 1 && f.levelled); }
    static __m128i Select(__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    // Lanes that are not finite replaced by low.
    static __m128 Finite(__m128 v, __m128 low) {
        const __m128i exponent = _mm_set1_epi32(0x7F800000);
        const __m128i bad = _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(v), exponent), exponent);
        return _mm_castsi128_ps(Select(bad, _mm_castps_si128(low), _mm_castps_si128(v)));
    }
};
