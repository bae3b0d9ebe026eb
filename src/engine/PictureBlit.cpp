#include "engine/PictureBlit.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define GLOAM_BLIT_AVX2 1
#endif

namespace engine {
namespace {

constexpr double FIXED_ONE = 65536.0;  // sample positions step in 16.16 fixed point
constexpr int FIXED_SHIFT = 16;
// Keeps the four-at-a-time run clear of the texel border despite rounding (in texels).
constexpr double INNER_MARGIN = 0.02;

// Each channel of a premultiplied pixel times a / 255, rounded as the painter's own blending does.
inline uint32_t scale_pixel(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// The texels a draw may read: a soft source reads as transparent beyond them, a hard one repeats
// its border texels.
struct Texels {
    const uchar* bits;
    qsizetype stride;
    int x0, y0, x1, y1;  // x1, y1 exclusive
    bool soft;

    uint64_t at(int x, int y) const {
        if (soft) {
            if (x < x0 || x >= x1 || y < y0 || y >= y1) return 0;
        } else {
            x = std::clamp(x, x0, x1 - 1);
            y = std::clamp(y, y0, y1 - 1);
        }
        return reinterpret_cast<const uint32_t*>(bits + y * stride)[x];
    }
    // The 2x2 block with (x, y) at its top left: each row's two texels in one word.
    void block(int x, int y, uint64_t& top, uint64_t& bottom) const {
        if (x >= x0 && x + 1 < x1 && y >= y0 && y + 1 < y1) {
            const uchar* p = bits + y * stride + qsizetype(x) * 4;
            std::memcpy(&top, p, 8);
            std::memcpy(&bottom, p + stride, 8);
            return;
        }
        top = at(x, y) | at(x + 1, y) << 32;
        bottom = at(x, y + 1) | at(x + 1, y + 1) << 32;
    }
};

// Bilinear mix of a 2x2 block of premultiplied texels (weights in 1/256), scaled by `opacity`
// (1/256) and blended over *d.
#ifdef __SSE2__
// The same sums and roundings as the runs below (one 2x2 mix in sixteenths, opacity and the blend
// over in 1/255), so that a pixel comes out the same whichever path the clip sends it down.
// `wx`, `wy` in 1/256 (multiples of 16); `opacity` in 1/255.
inline void blend_sample(uint32_t* d, uint64_t top, uint64_t bottom, int wx, int wy, int opacity,
                         uint32_t alpha_fill) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i t = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(top)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(bottom)), zero);
    const short dx = short(wx >> 4), dy = short(wy >> 4);
    const __m128i across =
        _mm_set_epi16(dx, dx, dx, dx, short(16 - dx), short(16 - dx), short(16 - dx), short(16 - dx));
    __m128i ht = _mm_mullo_epi16(t, across), hb = _mm_mullo_epi16(b, across);
    ht = _mm_add_epi16(ht, _mm_srli_si128(ht, 8));
    hb = _mm_add_epi16(hb, _mm_srli_si128(hb, 8));
    __m128i h = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(ht, _mm_set1_epi16(short(16 - dy))),
                                             _mm_mullo_epi16(hb, _mm_set1_epi16(dy))),
                               8);
    const auto byte_mul = [&](__m128i x, short a) {
        const __m128i m = _mm_mullo_epi16(x, _mm_set1_epi16(a));
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), half), 8);
    };
    if (opacity < 255) h = byte_mul(h, short(opacity));
    const int sa = _mm_extract_epi16(h, 3);
    if (sa == 0) return;
    if (sa < 255)
        h = _mm_add_epi16(h, byte_mul(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(*d)), zero), short(255 - sa)));
    *d = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(h, zero))) | alpha_fill;
}
#else
inline uint32_t lerp_texels(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t rb = (((a & 0xff00ff) * (256 - w) + (b & 0xff00ff) * w) >> 8) & 0xff00ff;
    const uint32_t ag = ((((a >> 8) & 0xff00ff) * (256 - w) + ((b >> 8) & 0xff00ff) * w)) & 0xff00ff00;
    return rb | ag;
}
inline uint32_t scale_texel(uint32_t c, uint32_t a) {  // a in 1/255
    uint32_t rb = (c & 0xff00ff) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint32_t ag = ((c >> 8) & 0xff00ff) * a;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return rb | ag;
}
inline void blend_sample(uint32_t* d, uint64_t top, uint64_t bottom, int wx, int wy, int opacity,
                         uint32_t alpha_fill) {
    const uint32_t l = lerp_texels(uint32_t(top), uint32_t(bottom), uint32_t(wy));
    const uint32_t r = lerp_texels(uint32_t(top >> 32), uint32_t(bottom >> 32), uint32_t(wy));
    uint32_t s = lerp_texels(l, r, uint32_t(wx));
    if (opacity < 256) s = scale_texel(s, uint32_t(opacity * 255 / 256));
    const uint32_t sa = s >> 24;
    if (sa == 0) return;
    if (sa < 255) s += scale_texel(*d, 255 - sa);
    *d = s | alpha_fill;
}
#endif

#ifdef __SSE2__
// Four samples at a time where every texel they read lies inside the picture: weights in 1/16
// (Qt's own fast bilinear precision), blended over four target pixels. `opacity` in 1/255.
void blend_run(uint32_t* d, int n, const Texels& tex, int32_t fu, int32_t fv, int32_t fdu, int32_t fdv,
               int opacity, uint32_t alpha_fill) {
    const __m128i color_mask = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i v_256 = _mm_set1_epi16(256);
    const __m128i v_255 = _mm_set1_epi32(255);
    const __m128i fill = _mm_set1_epi32(int(alpha_fill));
    const __m128i all_opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i op = _mm_set1_epi16(short(opacity));
    const auto* top_row = reinterpret_cast<const uint32_t*>(tex.bits);
    const auto* bottom_row = reinterpret_cast<const uint32_t*>(tex.bits + tex.stride);
    const __m128i high_half = _mm_set1_epi32(int(0xffff0000u));
    const __m128i row_step = _mm_set1_epi32(int((uint32_t(tex.stride / 4) << 16) | 1u));
    __m128i vu = _mm_setr_epi32(fu, fu + fdu, fu + 2 * fdu, fu + 3 * fdu);
    __m128i vv = _mm_setr_epi32(fv, fv + fdv, fv + 2 * fdv, fv + 3 * fdv);
    const __m128i step_u = _mm_set1_epi32(4 * fdu), step_v = _mm_set1_epi32(4 * fdv);
    const auto byte_mul = [&](__m128i px, __m128i a) {
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(px, 8), a);
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(px, color_mask), a);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
        return _mm_or_si128(_mm_andnot_si128(color_mask, ag), rb);
    };
    for (; n >= 4; n -= 4, d += 4) {
        // Texel indices v * width + u from the 16.16 positions' whole parts, in one multiply-add
        // (positions in the run are never below -1, a readable border, and pictures are narrower
        // than 32768).
        const __m128i uv = _mm_or_si128(_mm_srli_epi32(vu, 16), _mm_and_si128(vv, high_half));
        const __m128i at = _mm_madd_epi16(uv, row_step);
        const int i0 = _mm_cvtsi128_si32(at), i1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(at, 1)),
                  i2 = _mm_cvtsi128_si32(_mm_shuffle_epi32(at, 2)),
                  i3 = _mm_cvtsi128_si32(_mm_shuffle_epi32(at, 3));
        const auto pair = [](const uint32_t* row, int i) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i));
        };
        const __m128i t01 = _mm_unpacklo_epi32(pair(top_row, i0), pair(top_row, i1));
        const __m128i t23 = _mm_unpacklo_epi32(pair(top_row, i2), pair(top_row, i3));
        const __m128i b01 = _mm_unpacklo_epi32(pair(bottom_row, i0), pair(bottom_row, i1));
        const __m128i b23 = _mm_unpacklo_epi32(pair(bottom_row, i2), pair(bottom_row, i3));
        const __m128i tl = _mm_unpacklo_epi64(t01, t23), tr = _mm_unpackhi_epi64(t01, t23);
        const __m128i bl = _mm_unpacklo_epi64(b01, b23), br = _mm_unpackhi_epi64(b01, b23);

        // Sixteenths of a texel, in both halves of each pixel's lane.
        const __m128i dx = _mm_srli_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(vu, 0xa0), 0xa0), 12);
        const __m128i dy = _mm_srli_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(vv, 0xa0), 0xa0), 12);
        vu = _mm_add_epi32(vu, step_u);
        vv = _mm_add_epi32(vv, step_v);
        const __m128i dxdy = _mm_mullo_epi16(dx, dy);
        const __m128i dx16 = _mm_slli_epi16(dx, 4), dy16 = _mm_slli_epi16(dy, 4);
        const __m128i w_tl = _mm_add_epi16(dxdy, _mm_sub_epi16(v_256, _mm_add_epi16(dx16, dy16)));
        const __m128i w_tr = _mm_sub_epi16(dx16, dxdy);
        const __m128i w_bl = _mm_sub_epi16(dy16, dxdy);
        const auto part = [&](__m128i px, __m128i w, __m128i& ag, __m128i& rb) {
            ag = _mm_add_epi16(ag, _mm_mullo_epi16(_mm_srli_epi16(px, 8), w));
            rb = _mm_add_epi16(rb, _mm_mullo_epi16(_mm_and_si128(px, color_mask), w));
        };
        __m128i ag = _mm_setzero_si128(), rb = _mm_setzero_si128();
        part(tl, w_tl, ag, rb);
        part(tr, w_tr, ag, rb);
        part(bl, w_bl, ag, rb);
        part(br, dxdy, ag, rb);
        __m128i src = _mm_or_si128(_mm_andnot_si128(color_mask, ag), _mm_srli_epi16(rb, 8));
        if (opacity < 255) src = byte_mul(src, op);

        const __m128i alpha = _mm_srli_epi32(src, 24);
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, all_opaque), all_opaque));
        auto* out = reinterpret_cast<__m128i*>(d);
        if (opaque == 0xffff) {
            _mm_storeu_si128(out, _mm_or_si128(src, fill));
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xffff) continue;
        __m128i inv = _mm_sub_epi32(v_255, alpha);
        inv = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
        const __m128i under = byte_mul(_mm_loadu_si128(out), inv);
        _mm_storeu_si128(out, _mm_or_si128(_mm_add_epi8(src, under), fill));
    }
}
#endif

#ifdef GLOAM_BLIT_AVX2
// The same run eight samples at a time, for processors with 256-bit integer vectors. Each sample's
// 2x2 block is mixed across (bytes interleaved, one multiply-add) and then down, which sums the
// same four products as the four-wide run: the results are bit for bit the same.
#define GLOAM_AVX2 __attribute__((target("avx2")))

GLOAM_AVX2 inline __m256i byte_mul8(__m256i px, __m256i a) {
    const __m256i color_mask = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(px, 8), a);
    __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(px, color_mask), a);
    rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half), 8);
    ag = _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half);
    return _mm256_or_si256(_mm256_andnot_si256(color_mask, ag), rb);
}

GLOAM_AVX2 inline __m128i texel_pair(const uint32_t* row, uint32_t i) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i));
}

// Two samples' texel pairs in each 128-bit half: samples a, b below and c, d above.
GLOAM_AVX2 inline __m256i four_pairs(const uint32_t* row, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return _mm256_set_m128i(_mm_unpacklo_epi64(texel_pair(row, c), texel_pair(row, d)),
                            _mm_unpacklo_epi64(texel_pair(row, a), texel_pair(row, b)));
}

// `pairs` holds four samples' left and right texels; `wx` their across weights as bytes
// (16 - dx, dx). Gives each channel's across mix in 16 bits.
GLOAM_AVX2 inline __m256i mix_across(__m256i pairs, __m256i wx) {
    const __m256i interleave = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1,
                                                5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    return _mm256_maddubs_epi16(_mm256_shuffle_epi8(pairs, interleave), wx);
}

// Eight samples' source pixels at 16.16 positions `vu`, `vv` (given one texel on in each direction,
// so that every index is at least zero), mixed and scaled by `op` when FADED.
template <bool FADED>
[[gnu::always_inline]] GLOAM_AVX2 inline __m256i sample8(__m256i vu, __m256i vv, const uint32_t* top_row,
                                                         const uint32_t* bottom_row, __m256i row_step,
                                                         __m256i op) {
    const __m256i nibble = _mm256_set1_epi32(15);
    const __m256i v_16 = _mm256_set1_epi16(16);
    const __m256i uv =
        _mm256_or_si256(_mm256_srli_epi32(vu, 16), _mm256_and_si256(vv, _mm256_set1_epi32(int(0xffff0000u))));
    const __m256i at = _mm256_madd_epi16(uv, row_step);
    const __m128i lo = _mm256_castsi256_si128(at), hi = _mm256_extracti128_si256(at, 1);
    const auto i0 = uint32_t(_mm_cvtsi128_si32(lo)), i1 = uint32_t(_mm_extract_epi32(lo, 1)),
               i2 = uint32_t(_mm_extract_epi32(lo, 2)), i3 = uint32_t(_mm_extract_epi32(lo, 3)),
               i4 = uint32_t(_mm_cvtsi128_si32(hi)), i5 = uint32_t(_mm_extract_epi32(hi, 1)),
               i6 = uint32_t(_mm_extract_epi32(hi, 2)), i7 = uint32_t(_mm_extract_epi32(hi, 3));
    // Samples 0, 1, 4, 5 in one vector and 2, 3, 6, 7 in the other, so that packing the two
    // (which works per 128-bit half) puts all eight back in order.
    const __m256i top_a = four_pairs(top_row, i0, i1, i4, i5);
    const __m256i top_b = four_pairs(top_row, i2, i3, i6, i7);
    const __m256i bot_a = four_pairs(bottom_row, i0, i1, i4, i5);
    const __m256i bot_b = four_pairs(bottom_row, i2, i3, i6, i7);

    // Sixteenths of a texel per sample. Across weights as the bytes (16 - dx, dx) four times over,
    // down weights as 16-bit words four times over, in the layout of the vectors above.
    const __m256i dx = _mm256_and_si256(_mm256_srli_epi32(vu, 12), nibble);
    const __m256i dy = _mm256_and_si256(_mm256_srli_epi32(vv, 12), nibble);
    const __m256i wx = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(16), dx), _mm256_slli_epi32(dx, 8));
    const __m256i pick_a = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1,
                                            0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    const __m256i pick_b = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8,
                                            9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    const char z = char(0x80);
    const __m256i word_a = _mm256_setr_epi8(0, z, 0, z, 0, z, 0, z, 4, z, 4, z, 4, z, 4, z, 0, z, 0, z, 0, z,
                                            0, z, 4, z, 4, z, 4, z, 4, z);
    const __m256i word_b = _mm256_setr_epi8(8, z, 8, z, 8, z, 8, z, 12, z, 12, z, 12, z, 12, z, 8, z, 8, z, 8,
                                            z, 8, z, 12, z, 12, z, 12, z, 12, z);
    const __m256i wx_a = _mm256_shuffle_epi8(wx, pick_a), wx_b = _mm256_shuffle_epi8(wx, pick_b);
    const __m256i dn_a = _mm256_shuffle_epi8(dy, word_a), dn_b = _mm256_shuffle_epi8(dy, word_b);
    const __m256i up_a = _mm256_sub_epi16(v_16, dn_a), up_b = _mm256_sub_epi16(v_16, dn_b);
    const __m256i mix_a = _mm256_add_epi16(_mm256_mullo_epi16(mix_across(top_a, wx_a), up_a),
                                           _mm256_mullo_epi16(mix_across(bot_a, wx_a), dn_a));
    const __m256i mix_b = _mm256_add_epi16(_mm256_mullo_epi16(mix_across(top_b, wx_b), up_b),
                                           _mm256_mullo_epi16(mix_across(bot_b, wx_b), dn_b));
    __m256i src = _mm256_packus_epi16(_mm256_srli_epi16(mix_a, 8), _mm256_srli_epi16(mix_b, 8));
    if constexpr (FADED) src = byte_mul8(src, op);
    return src;
}

// `src` over `under`.
GLOAM_AVX2 inline __m256i over8(__m256i src, __m256i under) {
    const __m256i alpha = _mm256_srli_epi32(src, 24);
    __m256i inv = _mm256_sub_epi32(_mm256_set1_epi32(255), alpha);
    inv = _mm256_or_si256(inv, _mm256_slli_epi32(inv, 16));
    return _mm256_add_epi8(src, byte_mul8(under, inv));
}

// All `n` samples, the last few (fewer than eight) under a mask.
template <bool FADED>
GLOAM_AVX2 void blend_run8(uint32_t* d, int n, const Texels& tex, int32_t fu, int32_t fv, int32_t fdu,
                           int32_t fdv, int opacity, uint32_t alpha_fill) {
    const __m256i fill = _mm256_set1_epi32(int(alpha_fill));
    const __m256i all_opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i op = _mm256_set1_epi16(short(opacity));
    const __m256i row_step = _mm256_set1_epi32(int((uint32_t(tex.stride / 4) << 16) | 1u));
    // Indexed from the texel above and left of the first: positions never lie further out than
    // that (a readable border), so no index is negative.
    const auto* top_row = reinterpret_cast<const uint32_t*>(tex.bits - tex.stride - 4);
    const auto* bottom_row = reinterpret_cast<const uint32_t*>(tex.bits - 4);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    constexpr int32_t ONE = 1 << FIXED_SHIFT;
    __m256i vu =
        _mm256_add_epi32(_mm256_set1_epi32(fu + ONE), _mm256_mullo_epi32(lane, _mm256_set1_epi32(fdu)));
    __m256i vv =
        _mm256_add_epi32(_mm256_set1_epi32(fv + ONE), _mm256_mullo_epi32(lane, _mm256_set1_epi32(fdv)));
    const __m256i step_u = _mm256_set1_epi32(8 * fdu), step_v = _mm256_set1_epi32(8 * fdv);
    for (; n >= 8; n -= 8, d += 8) {
        const __m256i src = sample8<FADED>(vu, vv, top_row, bottom_row, row_step, op);
        vu = _mm256_add_epi32(vu, step_u);
        vv = _mm256_add_epi32(vv, step_v);
        auto* out = reinterpret_cast<__m256i*>(d);
        if (_mm256_testc_si256(src, all_opaque)) {  // every alpha 255
            _mm256_storeu_si256(out, _mm256_or_si256(src, fill));
            continue;
        }
        if (_mm256_testz_si256(src, all_opaque)) continue;
        _mm256_storeu_si256(out, _mm256_or_si256(over8(src, _mm256_loadu_si256(out)), fill));
    }
    if (n <= 0) return;
    // The lanes past the end repeat the last sample (inside the texels) and are not written.
    const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lane);
    const __m256i pick = _mm256_min_epi32(lane, _mm256_set1_epi32(n - 1));
    const __m256i src =
        sample8<FADED>(_mm256_permutevar8x32_epi32(vu, pick), _mm256_permutevar8x32_epi32(vv, pick), top_row,
                       bottom_row, row_step, op);
    if (_mm256_testz_si256(_mm256_and_si256(src, keep), all_opaque)) return;
    auto* out = reinterpret_cast<int*>(d);
    const __m256i under = _mm256_maskload_epi32(out, keep);
    _mm256_maskstore_epi32(out, keep, _mm256_or_si256(over8(src, under), fill));
}
#undef GLOAM_AVX2

bool avx2_usable() {
    static const bool usable = __builtin_cpu_supports("avx2") && !qEnvironmentVariableIsSet("GLOAM_NO_AVX2");
    return usable;
}
#endif

// A sample's weight in 1/256, in the same sixteen steps as the four-at-a-time run, so that where a
// pixel falls between the two paths (which depends on the clip) does not change it.
inline int weight(int32_t f) {
#ifdef __SSE2__
    return ((f >> 12) & 15) << 4;
#else
    return (f >> 8) & 0xff;
#endif
}

inline int64_t floor_i64(double v) {
    const auto i = int64_t(v);
    return i - (double(i) > v ? 1 : 0);
}

// floor and ceil for values clamped well inside the int range, without a library call.
inline int floor_int(double v) {
    v = std::clamp(v, -1e9, 1e9);
    const int i = int(v);
    return i - (double(i) > v ? 1 : 0);
}
inline int ceil_int(double v) {
    v = std::clamp(v, -1e9, 1e9);
    const int i = int(v);
    return i + (double(i) < v ? 1 : 0);
}

// Narrows [xa, xb] to the whole x where lo < a + d * (x + 0.5) < hi; `inv_d` is 1 / d, worked out
// once per picture rather than divided by on every row.
inline void narrow(double a, double d, double inv_d, double lo, double hi, int& xa, int& xb) {
    if (std::abs(d) < 1e-12) {
        if (!(a > lo && a < hi)) xb = xa - 1;
        return;
    }
    double t0 = (lo - a) * inv_d - 0.5, t1 = (hi - a) * inv_d - 0.5;
    if (t0 > t1) std::swap(t0, t1);
    xa = std::max(xa, floor_int(t0) + 1);
    xb = std::min(xb, ceil_int(t1) - 1);
}

}  // namespace

namespace {
bool wide_runs = true;
bool pixel_blitter_enabled = true;

// The device pixels the painter may paint in.
QRegion device_clip(QPainter& painter, QPaintEngine* engine, const QImage& target) {
    QRegion clip(target.rect());
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) clip &= system;
    if (painter.hasClipping()) {
        // The clip in device pixels: asked for without the item's turn, which would bend its edges.
        painter.save();
        painter.resetTransform();
        const QRegion own = painter.clipRegion();
        const QTransform unturned = painter.deviceTransform();
        painter.restore();
        clip &= unturned.map(own);
    }
    return clip;
}
}  // namespace

void set_blit_wide_runs(bool on) {
    wide_runs = on;
}

void set_pixel_blitter_enabled(bool on) {
    pixel_blitter_enabled = on;
}

PixelBlitter::PixelBlitter(QPainter& painter) {
    if (!pixel_blitter_enabled) return;
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return;
    auto* target = static_cast<QImage*>(device);
    if (target->format() != QImage::Format_ARGB32_Premultiplied) return;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() < 1.0) return;
    const QRegion clip = device_clip(painter, engine, *target);
    clip_.assign(clip.begin(), clip.end());
    target_ = target;
}

void PixelBlitter::draw(QPoint at, const QImage& picture) const {
    if (!target_ || picture.format() != QImage::Format_ARGB32_Premultiplied) return;
    const QRect place(at, picture.size());
    uchar* const out = target_->bits();
    const qsizetype out_stride = target_->bytesPerLine();
    for (const QRect& c : clip_) {
        const QRect r = c & place;
        if (r.isEmpty()) continue;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* s =
                reinterpret_cast<const uint32_t*>(picture.constScanLine(y - at.y())) + (r.left() - at.x());
            auto* d = reinterpret_cast<uint32_t*>(out + y * out_stride) + r.left();
            int i = 0;
            const int n = r.width();
#ifdef __SSE2__
            // Four at a time, with the same roundings as one at a time below.
            const __m128i color_mask = _mm_set1_epi32(0x00ff00ff);
            const __m128i half = _mm_set1_epi16(0x80);
            const __m128i all_opaque = _mm_set1_epi32(int(0xff000000u));
            for (; i + 4 <= n; i += 4) {
                const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                const __m128i alpha = _mm_srli_epi32(src, 24);
                auto* dst = reinterpret_cast<__m128i*>(d + i);
                const int opaque =
                    _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, all_opaque), all_opaque));
                if (opaque == 0xffff) {
                    _mm_storeu_si128(dst, src);
                    continue;
                }
                const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
                if (_mm_movemask_epi8(clear) == 0xffff) continue;
                __m128i inv = _mm_sub_epi32(_mm_set1_epi32(255), alpha);
                inv = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
                const __m128i under = _mm_loadu_si128(dst);
                __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(under, 8), inv);
                __m128i rb = _mm_mullo_epi16(_mm_and_si128(under, color_mask), inv);
                rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
                ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
                const __m128i blended =
                    _mm_add_epi32(src, _mm_or_si128(_mm_andnot_si128(color_mask, ag), rb));
                // Fully transparent pixels keep what is there, as one at a time.
                _mm_storeu_si128(dst,
                                 _mm_or_si128(_mm_and_si128(clear, under), _mm_andnot_si128(clear, blended)));
            }
#endif
            for (; i < n; ++i) {
                const uint32_t px = s[i], a = px >> 24;
                if (a == 255)
                    d[i] = px;
                else if (a != 0)
                    d[i] = px + scale_pixel(d[i], 255 - a);
            }
        }
    }
}

bool blit_transformed(QPainter& painter, const QRectF& dest, const QImage& picture, const QRectF& source,
                      int border) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return false;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return false;
    auto* target = static_cast<QImage*>(device);
    const bool opaque_target = target->format() == QImage::Format_RGB32;
    if (!opaque_target && target->format() != QImage::Format_ARGB32_Premultiplied) return false;
    if (picture.format() != QImage::Format_ARGB32_Premultiplied) return false;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
    if (source.isEmpty() || dest.isEmpty()) return true;

    // Picture pixels -> device pixels, and back.
    const QTransform to_device =
        QTransform::fromTranslate(-source.x(), -source.y()) *
        QTransform::fromScale(dest.width() / source.width(), dest.height() / source.height()) *
        QTransform::fromTranslate(dest.x(), dest.y()) * painter.deviceTransform();
    if (to_device.type() == QTransform::TxProject) return false;
    bool invertible = false;
    const QTransform from_device = to_device.inverted(&invertible);
    if (!invertible) return true;  // squashed to a line: nothing shows
    const int opacity = int(std::lround(std::clamp(painter.opacity(), 0.0, 1.0) * 256.0));
    if (opacity <= 0) return true;
    [[maybe_unused]] const int opacity255 = std::min(255, opacity * 255 / 256 + (opacity >= 256 ? 1 : 0));
#ifdef __SSE2__
    const int edge_opacity = opacity255;
#else
    const int edge_opacity = opacity;
#endif

    const QRect whole = picture.rect();
    const QRect part =
        QRect(QPoint(int(std::lround(source.left())), int(std::lround(source.top()))),
              QPoint(int(std::lround(source.right())) - 1, int(std::lround(source.bottom())) - 1)) &
        whole;
    if (part.isEmpty()) return true;
    const bool soft = part == whole;
    // Readable transparent texels around a whole picture are read like its own: its soft edges
    // then need no bounds checks.
    const int pad = soft && border > 0 ? 1 : 0;
    const Texels tex{picture.constBits(),
                     picture.bytesPerLine(),
                     part.left() - pad,
                     part.top() - pad,
                     part.right() + 1 + pad,
                     part.bottom() + 1 + pad,
                     soft};
    // Where a sample position (texel centres at half steps) still reads something.
    const double ulo = soft ? part.left() - 1.0 : source.left() - 0.5 - 1e-9;
    const double uhi = soft ? part.right() + 1.0 : source.right() - 0.5;
    const double vlo = soft ? part.top() - 1.0 : source.top() - 0.5 - 1e-9;
    const double vhi = soft ? part.bottom() + 1.0 : source.bottom() - 0.5;

    QRegion clip = device_clip(painter, engine, *target);
    const QRect outline = to_device.mapRect(QRectF(source)).toAlignedRect().adjusted(-1, -1, 1, 1);
    clip &= outline;
    if (clip.isEmpty()) return true;

    const uint32_t alpha_fill = opaque_target ? 0xff000000u : 0u;
    // The run computes texel indices in 16-bit halves.
    [[maybe_unused]] const bool narrow_enough = tex.stride / 4 < 32768 && tex.y1 < 32768;
    const double du = from_device.m11(), dv = from_device.m12();
    const double inv_du = std::abs(du) < 1e-12 ? 0.0 : 1.0 / du,
                 inv_dv = std::abs(dv) < 1e-12 ? 0.0 : 1.0 / dv;
    // Rounded to the nearest step; positions stay far inside the 32-bit range (pictures are at
    // most a few thousand texels across), so the cast is safe.
    const auto fixed = [](double v) { return int32_t(std::floor(v * FIXED_ONE + 0.5)); };
    const int32_t fdu = fixed(du), fdv = fixed(dv);
#ifdef GLOAM_BLIT_AVX2
    const bool use_avx2 = wide_runs && avx2_usable();
#endif
    uchar* const out = target->bits();
    const qsizetype out_stride = target->bytesPerLine();
    for (const QRect& r : clip) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            // Sample position at the left edge of pixel column 0 of this row, texel centres at .5.
            const double cy = y + 0.5;
            const double ua = from_device.m21() * cy + from_device.dx() - 0.5;
            const double va = from_device.m22() * cy + from_device.dy() - 0.5;
            int xa = r.left(), xb = r.right();
            narrow(ua, du, inv_du, ulo, uhi, xa, xb);
            narrow(va, dv, inv_dv, vlo, vhi, xa, xb);
            if (xa > xb) continue;
            auto* row = reinterpret_cast<uint32_t*>(out + y * out_stride);
            // Each pixel's position steps from the row's start, whichever clip rectangle or path it
            // falls in, so that it samples the same everywhere.
            const int64_t row_u = floor_i64((ua + du * 0.5) * FIXED_ONE + 0.5);
            const int64_t row_v = floor_i64((va + dv * 0.5) * FIXED_ONE + 0.5);
            const auto u_at = [&](int x) { return int32_t(row_u + int64_t(x) * fdu); };
            const auto v_at = [&](int x) { return int32_t(row_v + int64_t(x) * fdv); };
            const auto edge = [&](int from, int to) {
                int32_t fu = u_at(from), fv = v_at(from);
                for (int x = from; x <= to; ++x, fu += fdu, fv += fdv) {
                    uint64_t top = 0, bottom = 0;
                    tex.block(fu >> FIXED_SHIFT, fv >> FIXED_SHIFT, top, bottom);
                    if ((top | bottom) == 0) continue;
                    blend_sample(row + x, top, bottom, weight(fu), weight(fv), edge_opacity, alpha_fill);
                }
            };
#ifdef __SSE2__
            // The inner run, where every 2x2 block lies inside the texels, goes four at a time.
            int ia = xa, ib = xb;
            narrow(ua, du, inv_du, tex.x0 + INNER_MARGIN, tex.x1 - 1 - INNER_MARGIN, ia, ib);
            narrow(va, dv, inv_dv, tex.y0 + INNER_MARGIN, tex.y1 - 1 - INNER_MARGIN, ia, ib);
            const int32_t fu0 = u_at(ia), fv0 = v_at(ia);
            const int count = ib - ia + 1;
            // Fixed-point steps are exact, so both ends inside means every block between is.
            const auto inside = [&](int32_t u, int32_t v) {
                return (u >> FIXED_SHIFT) >= tex.x0 && (u >> FIXED_SHIFT) + 1 < tex.x1 &&
                       (v >> FIXED_SHIFT) >= tex.y0 && (v >> FIXED_SHIFT) + 1 < tex.y1;
            };
#ifdef GLOAM_BLIT_AVX2
            // Eight at a time, the last few under a mask: the whole inner run in one go.
            if (use_avx2 && count >= 1 && narrow_enough && inside(fu0, fv0) && inside(u_at(ib), v_at(ib))) {
                edge(xa, ia - 1);
                if (opacity255 < 255)
                    blend_run8<true>(row + ia, count, tex, fu0, fv0, fdu, fdv, opacity255, alpha_fill);
                else
                    blend_run8<false>(row + ia, count, tex, fu0, fv0, fdu, fdv, opacity255, alpha_fill);
                edge(ib + 1, xb);
                continue;
            }
#endif
            const int quads = count >= 4 && narrow_enough ? count / 4 : 0;
            if (quads > 0 && inside(fu0, fv0) &&
                inside(fu0 + (quads * 4 - 1) * fdu, fv0 + (quads * 4 - 1) * fdv)) {
                edge(xa, ia - 1);
                blend_run(row + ia, quads * 4, tex, fu0, fv0, fdu, fdv, opacity255, alpha_fill);
                edge(ia + quads * 4, xb);
                continue;
            }
#endif
            edge(xa, xb);
        }
    }
    return true;
}

}  // namespace engine
