#include "boards/v4l2/pixel_rows.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "boards/v4l2/yuv420_planes.h"

namespace pixel_rows {
namespace {

// Luma in the 6-bit fixed point of the colour terms: 1.164 (Y - 16), taken as the
// rounded high half of (Y - 16) * 128 times 1.164 * 2^14, as the vector code computes it.
constexpr int kLumaScale = 19'072;
// BT.601 colour difference weights times 64.
constexpr int kBlueU = 129;
constexpr int kGreenU = 25;
constexpr int kGreenV = 52;
constexpr int kRedV = 102;

int LumaTerm(int y) {
  return (((y - 16) * 128 * kLumaScale + (1 << 14)) >> 15) + 32;
}

// Grey from the luma of YUV frames: the studio range (16 black, 235 white) stretched to the
// picture's 0 to 255, clamped, to the nearest level ((Y - 16) 255 / 219 never lies half way
// between two). Taken as the rounded high half of 2 (Y - 16) times 255 / 219 * 2^14, as the
// vector code computes it on 16-bit lanes; exact for every Y.
constexpr int kFullRangeScale = 19'077;

uint8_t FullRange(int y) {
  return static_cast<uint8_t>(
      std::clamp((2 * (y - 16) * kFullRangeScale + (1 << 14)) >> 15, 0, 255));
}

uint8_t Level(int sixtyFourths) {
  return static_cast<uint8_t>(std::clamp(sixtyFourths >> 6, 0, 255));
}

void WriteBgr(int yTerm, int u, int v, uint8_t* out) {
  // The blue sum is the one that can pass 16 bits; the vector code saturates it there,
  // which leaves the clamped level unchanged.
  out[0] = Level(std::min(yTerm + kBlueU * u, 32'767));
  out[1] = Level(yTerm - kGreenU * u - kGreenV * v);
  out[2] = Level(yTerm + kRedV * v);
}

// The 4:2:0 formats come as `Pairs` (U and V interleaved: NV12, NV21) or `Planes` (U and V
// apart: YUV420, YVU420); a grey picture takes their luma plane alone, a line of `Luma`.
enum class Source { Grey, Yuyv, Uyvy, Bgr24, Rgb24, Bgr32, Pairs, Planes, Luma };

template <Source S>
uint8_t LumaAt(const uint8_t* line, int x) {
  if constexpr (S == Source::Grey || S == Source::Pairs || S == Source::Planes || S == Source::Luma)
    return line[x];
  if constexpr (S == Source::Yuyv) return line[2 * x];
  if constexpr (S == Source::Uyvy) return line[2 * x + 1];
}

// The grey level of pixel x: a GREY frame's as it is, the others' luma in full range.
template <Source S>
uint8_t GreyAt(const uint8_t* line, int x) {
  if constexpr (S == Source::Grey) return line[x];
  return FullRange(LumaAt<S>(line, x));
}

template <Source S>
void BgrAt(const SourceLine& source, int x, uint8_t* out) {
  const uint8_t* line = source.Pixels;
  if constexpr (S == Source::Pairs) {
    WriteBgr(LumaTerm(line[x]), source.ChromaU[x & ~1] - 128, source.ChromaV[x & ~1] - 128, out);
  } else if constexpr (S == Source::Planes) {
    WriteBgr(LumaTerm(line[x]), source.ChromaU[x / 2] - 128, source.ChromaV[x / 2] - 128, out);
  } else if constexpr (S == Source::Yuyv || S == Source::Uyvy) {
    // Both pixels of a pair share the pair's U and V.
    const uint8_t* pair = line + 2 * (x & ~1);
    const int chroma = S == Source::Yuyv ? 1 : 0;
    WriteBgr(LumaTerm(LumaAt<S>(line, x)), pair[chroma] - 128, pair[chroma + 2] - 128, out);
  } else if constexpr (S == Source::Bgr24) {
    out[0] = line[3 * x];
    out[1] = line[3 * x + 1];
    out[2] = line[3 * x + 2];
  } else if constexpr (S == Source::Rgb24) {
    out[0] = line[3 * x + 2];
    out[1] = line[3 * x + 1];
    out[2] = line[3 * x];
  } else {
    out[0] = line[4 * x];
    out[1] = line[4 * x + 1];
    out[2] = line[4 * x + 2];
  }
}

template <Source S>
void GreyRow(const SourceLine& source, int first, int count, uint8_t* out) {
  const uint8_t* line = source.Pixels;
  if constexpr (S == Source::Grey) {
    std::memcpy(out, line + first, static_cast<size_t>(count));
  } else {
    for (int i = 0; i < count; ++i) out[i] = GreyAt<S>(line, first + i);
  }
}

// Each line of a run through the one-line conversion `Row`.
template <auto Row>
void EachLine(const LineRun& run) {
  for (int i = 0; i < run.Lines; ++i) {
    const int64_t chroma = run.ChromaOffsets ? run.ChromaOffsets[i] : 0;
    const SourceLine line{run.Frame + run.Offsets[i], run.ChromaU ? run.ChromaU + chroma : nullptr,
                          run.ChromaV ? run.ChromaV + chroma : nullptr};
    Row(line, run.First, run.Count, run.Out + i * run.OutStride);
  }
}

template <Source S>
void GreyColumns(const SourceLine& line, const int32_t* columns, int count, uint8_t* out) {
  for (int i = 0; i < count; ++i) out[i] = GreyAt<S>(line.Pixels, columns[i]);
}

template <Source S>
void BgrRow(const SourceLine& line, int first, int count, uint8_t* out) {
  if constexpr (S == Source::Bgr24) {
    std::memcpy(out, line.Pixels + 3 * first, 3 * static_cast<size_t>(count));
  } else {
    for (int i = 0; i < count; ++i) BgrAt<S>(line, first + i, out + 3 * i);
  }
}

template <Source S>
void BgrColumns(const SourceLine& line, const int32_t* columns, int count, uint8_t* out) {
  for (int i = 0; i < count; ++i) BgrAt<S>(line, columns[i], out + 3 * i);
}

#if defined(__x86_64__)

// 32 pixels a step with AVX2. The colour routines answer how many leading pixels they
// converted; the caller converts the rest one by one.

// The full-range grey of 16 words of luma, FullRange's arithmetic; above 255 until packed.
__attribute__((target("avx2"), always_inline)) inline __m256i FullRangeAvx2(__m256i luma) {
  const __m256i aboveBlack = _mm256_subs_epu16(luma, _mm256_set1_epi16(16));
  return _mm256_mulhrs_epi16(_mm256_add_epi16(aboveBlack, aboveBlack),
                             _mm256_set1_epi16(kFullRangeScale));
}

// The grey of 32 pixels of `S` (YUYV, UYVY or a luma plane) from `from` into `out`.
template <Source S>
__attribute__((target("avx2"), always_inline)) inline void GreyStepAvx2(const uint8_t* from,
                                                                        uint8_t* out) {
  if constexpr (S == Source::Luma) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    // Unpacking and packing again within each 128-bit lane keeps the bytes' order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_packus_epi16(FullRangeAvx2(_mm256_unpacklo_epi8(bytes, zero)),
                                            FullRangeAvx2(_mm256_unpackhi_epi8(bytes, zero))));
  } else {
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
    a = S == Source::Uyvy ? _mm256_srli_epi16(a, 8) : _mm256_and_si256(a, lowBytes);
    b = S == Source::Uyvy ? _mm256_srli_epi16(b, 8) : _mm256_and_si256(b, lowBytes);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out),
        _mm256_permute4x64_epi64(_mm256_packus_epi16(FullRangeAvx2(a), FullRangeAvx2(b)), 0xD8));
  }
}

// How far ahead of its step the grey code fetches the frame: a little more than a line
// of a 720-pixel YUYV frame, so the next line is on its way while this one is converted.
constexpr int kFetchAhead = 1'536;

// The grey of every line of a run of at least 32 pixels a line, the frame fetched ahead
// into every level of the caches: fetched past the outer ones (a non-temporal hint), the
// steps with the full range's arithmetic ran slower in v4l2_convert_bench.
template <Source S>
__attribute__((target("avx2"))) void GreyLinesAvx2(const LineRun& run) {
  constexpr int kBytes = S == Source::Luma ? 1 : 2;
  const int count = run.Count;
  for (int i = 0; i < run.Lines; ++i) {
    const uint8_t* line = run.Frame + run.Offsets[i] + kBytes * run.First;
    uint8_t* out = run.Out + i * run.OutStride;
    int x = 0;
    for (; x + 32 <= count; x += 32) {
      _mm_prefetch(reinterpret_cast<const char*>(line + kBytes * x + kFetchAhead), _MM_HINT_T0);
      GreyStepAvx2<S>(line + kBytes * x, out + x);
    }
    // The last pixels in one more step that overlaps the one before.
    if (x < count) GreyStepAvx2<S>(line + kBytes * (count - 32), out + count - 32);
  }
}

// Y, U and V of 16 pixels as words in the pixels' order, each pair's U and V given to both
// pixels of the pair: what the colour arithmetic takes, from any layout of the frame.
struct YuvWords {
  __m256i Luma;
  __m256i U;
  __m256i V;
};

// A pair's chroma, held in its dword's low word, for both pixels of the pair.
__attribute__((target("avx2"), always_inline)) inline __m256i BothPixels(__m256i chroma) {
  return _mm256_or_si256(chroma, _mm256_slli_epi32(chroma, 16));
}

// YUYV or UYVY from `Pairs`, which starts at the first pixel of a pair.
template <bool kUyvy>
struct PackedLoad {
  const uint8_t* Pairs;

  __attribute__((target("avx2"), always_inline)) YuvWords operator()(int x) const {
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i lowWords = _mm256_set1_epi32(0x0000FFFF);
    const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Pairs + 2 * x));
    const __m256i luma = kUyvy ? _mm256_srli_epi16(words, 8) : _mm256_and_si256(words, lowBytes);
    const __m256i chroma = kUyvy ? _mm256_and_si256(words, lowBytes) : _mm256_srli_epi16(words, 8);
    return {luma, BothPixels(_mm256_and_si256(chroma, lowWords)),
            BothPixels(_mm256_srli_epi32(chroma, 16))};
  }
};

// NV12 or NV21 (`kVuPairs`): luma from `Luma`, the chroma pairs from `Pairs`, both starting
// at the first pixel of a pair.
template <bool kVuPairs>
struct PairsLoad {
  const uint8_t* Luma;
  const uint8_t* Pairs;

  __attribute__((target("avx2"), always_inline)) YuvWords operator()(int x) const {
    const __m256i luma =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Luma + x)));
    // Eight pairs, each in a dword's low word.
    const __m256i pairs =
        _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Pairs + x)));
    const __m256i first = _mm256_and_si256(pairs, _mm256_set1_epi32(0xFF));
    const __m256i second = _mm256_srli_epi32(pairs, 8);
    return {luma, BothPixels(kVuPairs ? second : first), BothPixels(kVuPairs ? first : second)};
  }
};

// YUV420 or YVU420: luma from `Luma`, starting at the first pixel of a pair, and that
// pair's U and V from `U` and `V`.
struct PlanesLoad {
  const uint8_t* Luma;
  const uint8_t* U;
  const uint8_t* V;

  __attribute__((target("avx2"), always_inline)) YuvWords operator()(int x) const {
    const __m256i luma =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Luma + x)));
    return {luma, PairsChroma(U, x), PairsChroma(V, x)};
  }

  // The samples of the eight pairs from pixel x on.
  __attribute__((target("avx2"), always_inline)) static __m256i PairsChroma(const uint8_t* plane,
                                                                            int x) {
    return BothPixels(
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(plane + x / 2))));
  }
};

// The colour of the pixels `load` gives, 32 a step; answers how many it converted.
template <class Load>
__attribute__((target("avx2"))) int BgrRowAvx2(const Load& load, int count, uint8_t* out) {
  const __m256i sixteen = _mm256_set1_epi16(16);
  const __m256i bias = _mm256_set1_epi16(128);
  const __m256i lumaScale = _mm256_set1_epi16(kLumaScale);
  const __m256i rounding = _mm256_set1_epi16(32);
  const __m256i blueU = _mm256_set1_epi16(kBlueU);
  const __m256i greenU = _mm256_set1_epi16(kGreenU);
  const __m256i greenV = _mm256_set1_epi16(kGreenV);
  const __m256i redV = _mm256_set1_epi16(kRedV);
  const __m256i zero = _mm256_setzero_si256();
  // Four blue-green-red-zero pixels of each 128-bit lane to 12 bytes at the lane's start,
  // then the two lanes' 12 bytes side by side.
  const __m256i dropFourth =
      _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8,
                       9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i joinLanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  int x = 0;
  // Every store writes 32 bytes of which 24 are pixels: stop while 8 more fit.
  for (; x + 35 <= count; x += 32) {
    __m256i blue[2], green[2], red[2];
    for (int half = 0; half < 2; ++half) {
      const YuvWords words = load(x + 16 * half);
      const __m256i u = _mm256_sub_epi16(words.U, bias);
      const __m256i v = _mm256_sub_epi16(words.V, bias);
      const __m256i y = _mm256_add_epi16(
          _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(words.Luma, sixteen), 7),
                              lumaScale),
          rounding);
      blue[half] = _mm256_srai_epi16(_mm256_adds_epi16(y, _mm256_mullo_epi16(u, blueU)), 6);
      green[half] =
          _mm256_srai_epi16(_mm256_sub_epi16(_mm256_sub_epi16(y, _mm256_mullo_epi16(u, greenU)),
                                             _mm256_mullo_epi16(v, greenV)),
                            6);
      red[half] = _mm256_srai_epi16(_mm256_add_epi16(y, _mm256_mullo_epi16(v, redV)), 6);
    }
    // Bytes in lane order: pixels 0-7 and 16-23 in the low lane, 8-15 and 24-31 in the high.
    const __m256i b = _mm256_packus_epi16(blue[0], blue[1]);
    const __m256i g = _mm256_packus_epi16(green[0], green[1]);
    const __m256i r = _mm256_packus_epi16(red[0], red[1]);
    const __m256i blueGreenLow = _mm256_unpacklo_epi8(b, g);
    const __m256i blueGreenHigh = _mm256_unpackhi_epi8(b, g);
    const __m256i redLow = _mm256_unpacklo_epi8(r, zero);
    const __m256i redHigh = _mm256_unpackhi_epi8(r, zero);
    const __m256i p0 = _mm256_unpacklo_epi16(blueGreenLow, redLow);    // 0-3 | 8-11
    const __m256i p1 = _mm256_unpackhi_epi16(blueGreenLow, redLow);    // 4-7 | 12-15
    const __m256i p2 = _mm256_unpacklo_epi16(blueGreenHigh, redHigh);  // 16-19 | 24-27
    const __m256i p3 = _mm256_unpackhi_epi16(blueGreenHigh, redHigh);  // 20-23 | 28-31
    const __m256i eights[4] = {
        _mm256_permute2x128_si256(p0, p1, 0x20), _mm256_permute2x128_si256(p0, p1, 0x31),
        _mm256_permute2x128_si256(p2, p3, 0x20), _mm256_permute2x128_si256(p2, p3, 0x31)};
    for (int k = 0; k < 4; ++k)
      _mm256_storeu_si256(
          reinterpret_cast<__m256i*>(out + 3 * x + 24 * k),
          _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(eights[k], dropFourth), joinLanes));
  }
  return x;
}

// GCC 12 takes the undefined start values inside its own AVX-512 intrinsics for
// uninitialised variables (GCC bug 105593).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// 64 pixels a step with AVX-512: the same arithmetic, with each pair's colour terms
// worked out once for both its pixels, and the bytes laid out by two permutes per
// 64-byte store. The last step reads and writes through masks, so a row is done to its
// last pixel.

// The first `n` of 32 words, or of 64 bytes.
constexpr __mmask32 FirstWords(int n) {
  return n <= 0 ? 0 : n >= 32 ? ~__mmask32{0} : (__mmask32{1} << n) - 1;
}
constexpr __mmask64 FirstBytes(int n) {
  return n <= 0 ? 0 : n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
}

// Byte indices that lay out 64 pixels of packed blue, green and red as blue-green-red:
// for each of the three 64-byte stores, where each byte comes from in the blue and green
// bytes (blue 0..63, green 64..127), where it comes from in the red bytes, and which
// bytes are red.
struct BgrLayout {
  std::array<std::array<uint8_t, 64>, 3> BlueGreen{};
  std::array<std::array<uint8_t, 64>, 3> Red{};
  std::array<uint64_t, 3> RedBytes{};
};

constexpr BgrLayout MakeBgrLayout() {
  BgrLayout layout;
  for (int o = 0; o < 192; ++o) {
    const int pixel = o / 3;
    const int channel = o % 3;
    // Packing two loads of 32 pixels interleaves them eight pixels at a time per lane.
    const int packed = 16 * (pixel % 32 / 8) + pixel % 8 + (pixel >= 32 ? 8 : 0);
    const auto store = static_cast<size_t>(o / 64);
    const auto byte = static_cast<size_t>(o % 64);
    layout.BlueGreen[store][byte] = static_cast<uint8_t>(channel == 1 ? 64 + packed : packed);
    layout.Red[store][byte] = static_cast<uint8_t>(packed);
    if (channel == 2) layout.RedBytes[store] |= uint64_t{1} << byte;
  }
  return layout;
}

// A pair's term, held in its dword's low word, for both pixels of the pair.
__attribute__((target("avx512bw"), always_inline)) inline __m512i ForBothPixels(__m512i term) {
  return _mm512_mask_blend_epi16(0xAAAAAAAA, term, _mm512_slli_epi32(term, 16));
}

#define MORVANE_AVX512 target("avx512bw,avx512vl,avx512vbmi")

// Y of 32 pixels as words, and their pairs' U and V as words in turn, U first: what the
// 512-bit arithmetic takes, from any layout of the frame.
struct YuvPairWords {
  __m512i Luma;
  __m512i Chroma;
};

// The first `n` of 16 bytes.
constexpr __mmask16 FirstOf16(int n) {
  return n <= 0 ? 0 : n >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << n) - 1);
}

// Each loader gives the 32 pixels from `at`, of which the first `n` are in the run; it
// reads whole pairs of chroma, as the last pixel's pair lies within the line even when
// the run ends on its first pixel, and no luma past the run.

// YUYV or UYVY from `Pairs`.
template <bool kUyvy>
struct PackedLoad512 {
  const uint8_t* Pairs;

  __attribute__((MORVANE_AVX512, always_inline)) YuvPairWords operator()(int at, int n) const {
    const __m512i lowBytes = _mm512_set1_epi16(0x00FF);
    const __m512i words = _mm512_maskz_loadu_epi16(FirstWords((n + 1) & ~1), Pairs + 2 * at);
    return {kUyvy ? _mm512_srli_epi16(words, 8) : _mm512_and_si512(words, lowBytes),
            kUyvy ? _mm512_and_si512(words, lowBytes) : _mm512_srli_epi16(words, 8)};
  }
};

// NV12 or NV21 (`kVuPairs`): luma from `Luma`, chroma pairs from `Pairs`.
template <bool kVuPairs>
struct PairsLoad512 {
  const uint8_t* Luma;
  const uint8_t* Pairs;

  __attribute__((MORVANE_AVX512, always_inline)) YuvPairWords operator()(int at, int n) const {
    const __m512i luma = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(FirstWords(n), Luma + at));
    const __m512i chroma =
        _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(FirstWords((n + 1) & ~1), Pairs + at));
    // V-U pairs turned into U-V: the words of each pair's dword swapped.
    return {luma, kVuPairs ? _mm512_rol_epi32(chroma, 16) : chroma};
  }
};

// YUV420 or YVU420: luma from `Luma`, each pair's U and V from `U` and `V`.
struct PlanesLoad512 {
  const uint8_t* Luma;
  const uint8_t* U;
  const uint8_t* V;

  __attribute__((MORVANE_AVX512, always_inline)) YuvPairWords operator()(int at, int n) const {
    const __m512i luma = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(FirstWords(n), Luma + at));
    const __m128i u = _mm_maskz_loadu_epi8(FirstOf16((n + 1) / 2), U + at / 2);
    const __m128i v = _mm_maskz_loadu_epi8(FirstOf16((n + 1) / 2), V + at / 2);
    const __m256i pairs = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi8(u, v)),
                                                  _mm_unpackhi_epi8(u, v), 1);
    return {luma, _mm512_cvtepu8_epi16(pairs)};
  }
};

// The colour of the pixels `load` gives, to the last one.
template <class Load>
__attribute__((MORVANE_AVX512)) int BgrRowAvx512(const Load& load, int count, uint8_t* out) {
  static constexpr BgrLayout kLayout = MakeBgrLayout();
  const __m512i sixteen = _mm512_set1_epi16(16);
  const __m512i bias = _mm512_set1_epi16(128);
  const __m512i lumaScale = _mm512_set1_epi16(kLumaScale);
  const __m512i rounding = _mm512_set1_epi16(32);
  // U and V weights of each pair, U in the low word.
  const __m512i blueWeights = _mm512_set1_epi32(kBlueU);
  const __m512i greenWeights = _mm512_set1_epi32(static_cast<int32_t>(
      static_cast<uint32_t>(-kGreenU & 0xFFFF) | static_cast<uint32_t>(-kGreenV) << 16));
  const __m512i redWeights = _mm512_set1_epi32(kRedV << 16);
  for (int x = 0; x < count; x += 64) {
    const int n = std::min(64, count - x);
    __m512i blue[2], green[2], red[2];
    for (int half = 0; half < 2; ++half) {
      const YuvPairWords words = load(x + 32 * half, n - 32 * half);
      const __m512i chroma = _mm512_sub_epi16(words.Chroma, bias);
      const __m512i y = _mm512_add_epi16(
          _mm512_mulhrs_epi16(_mm512_slli_epi16(_mm512_sub_epi16(words.Luma, sixteen), 7),
                              lumaScale),
          rounding);
      blue[half] = _mm512_srai_epi16(
          _mm512_adds_epi16(y, ForBothPixels(_mm512_madd_epi16(chroma, blueWeights))), 6);
      green[half] = _mm512_srai_epi16(
          _mm512_add_epi16(y, ForBothPixels(_mm512_madd_epi16(chroma, greenWeights))), 6);
      red[half] = _mm512_srai_epi16(
          _mm512_add_epi16(y, ForBothPixels(_mm512_madd_epi16(chroma, redWeights))), 6);
    }
    const __m512i b = _mm512_packus_epi16(blue[0], blue[1]);
    const __m512i g = _mm512_packus_epi16(green[0], green[1]);
    const __m512i r = _mm512_packus_epi16(red[0], red[1]);
    for (size_t k = 0; k < 3; ++k) {
      const int at = 64 * static_cast<int>(k);
      const __m512i blueGreen =
          _mm512_permutex2var_epi8(b, _mm512_loadu_si512(kLayout.BlueGreen[k].data()), g);
      _mm512_mask_storeu_epi8(
          out + 3 * x + at, FirstBytes(3 * n - at),
          _mm512_mask_permutexvar_epi8(blueGreen, kLayout.RedBytes[k],
                                       _mm512_loadu_si512(kLayout.Red[k].data()), r));
    }
  }
  return count;
}

#undef MORVANE_AVX512
#pragma GCC diagnostic pop

template <bool kUyvy>
int PackedBgrAvx2(const uint8_t* pairs, int count, uint8_t* out) {
  return BgrRowAvx2(PackedLoad<kUyvy>{pairs}, count, out);
}

template <bool kUyvy>
int PackedBgrAvx512(const uint8_t* pairs, int count, uint8_t* out) {
  return BgrRowAvx512(PackedLoad512<kUyvy>{pairs}, count, out);
}

bool HasAvx2() {
  static const bool kHas = __builtin_cpu_supports("avx2");
  return kHas;
}

bool HasAvx512() {
  static const bool kHas = __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vl") &&
                           __builtin_cpu_supports("avx512vbmi");
  return kHas;
}

template <Source S>
void GreyLinesVector(const LineRun& run) {
  if (run.Count >= 32)
    GreyLinesAvx2<S>(run);
  else
    EachLine<GreyRow<S>>(run);
}

// A run through vector code that starts on the first pixel of a pair: a first pixel that
// is a pair's second one by one, then `vector(x, count, out)`, which answers how many
// pixels from `x` it converted, then the rest one by one.
template <Source S, typename Vector>
void PairAligned(const SourceLine& line, int first, int count, uint8_t* out, const Vector& vector) {
  int done = 0;
  if (first & 1 && count > 0) {
    BgrAt<S>(line, first, out);
    done = 1;
  }
  done += vector(first + done, count - done, out + 3 * done);
  BgrRow<S>(line, first + done, count - done, out + 3 * done);
}

template <Source S, auto Vector>
void BgrRowVector(const SourceLine& line, int first, int count, uint8_t* out) {
  PairAligned<S>(line, first, count, out,
                 [&](int x, int n, uint8_t* to) { return Vector(line.Pixels + 2 * x, n, to); });
}

// The 4:2:0 formats through the same vector arithmetic as YUYV, of 512 bits where `kWide`.
template <Source S, bool kWide>
void PlanarBgrRowVector(const SourceLine& line, int first, int count, uint8_t* out) {
  PairAligned<S>(line, first, count, out, [&](int x, int n, uint8_t* to) {
    const uint8_t* luma = line.Pixels + x;
    const auto convert = [&](const auto& narrow, const auto& wide) {
      if constexpr (kWide)
        return BgrRowAvx512(wide, n, to);
      else
        return BgrRowAvx2(narrow, n, to);
    };
    if constexpr (S == Source::Pairs) {
      // NV12 holds U first in each pair, NV21 V.
      if (line.ChromaU < line.ChromaV)
        return convert(PairsLoad<false>{luma, line.ChromaU + x},
                       PairsLoad512<false>{luma, line.ChromaU + x});
      return convert(PairsLoad<true>{luma, line.ChromaV + x},
                     PairsLoad512<true>{luma, line.ChromaV + x});
    } else {
      const uint8_t* u = line.ChromaU + x / 2;
      const uint8_t* v = line.ChromaV + x / 2;
      return convert(PlanesLoad{luma, u, v}, PlanesLoad512{luma, u, v});
    }
  });
}

#endif

// The widest vector code the processor runs, chosen once.
template <Source S>
Converter GreyConverter(int sourceBytes) {
#if defined(__x86_64__)
  if constexpr (S == Source::Yuyv || S == Source::Uyvy || S == Source::Luma) {
    // Grey from luma is bound by reading the frame: 512-bit steps read no faster.
    if (HasAvx2()) return {GreyLinesVector<S>, GreyColumns<S>, sourceBytes};
  }
#endif
  return {EachLine<GreyRow<S>>, GreyColumns<S>, sourceBytes};
}

template <Source S>
Converter BgrConverter(int sourceBytes) {
#if defined(__x86_64__)
  if constexpr (S == Source::Yuyv || S == Source::Uyvy) {
    constexpr bool kUyvy = S == Source::Uyvy;
    if (HasAvx512())
      return {EachLine<BgrRowVector<S, PackedBgrAvx512<kUyvy>>>, BgrColumns<S>, sourceBytes};
    if (HasAvx2())
      return {EachLine<BgrRowVector<S, PackedBgrAvx2<kUyvy>>>, BgrColumns<S>, sourceBytes};
  }
  if constexpr (S == Source::Pairs || S == Source::Planes) {
    if (HasAvx512()) return {EachLine<PlanarBgrRowVector<S, true>>, BgrColumns<S>, sourceBytes};
    if (HasAvx2()) return {EachLine<PlanarBgrRowVector<S, false>>, BgrColumns<S>, sourceBytes};
  }
#endif
  return {EachLine<BgrRow<S>>, BgrColumns<S>, sourceBytes};
}

}  // namespace

std::optional<Converter> ConverterFor(uint32_t fourcc, int bytesPerPixel) {
  if (const auto layout = yuv420_planes::LayoutOf(fourcc)) {
    // A grey picture takes the luma plane alone.
    if (bytesPerPixel == 1) return GreyConverter<Source::Luma>(1);
    return layout->Pairs ? BgrConverter<Source::Pairs>(1) : BgrConverter<Source::Planes>(1);
  }
  if (bytesPerPixel == 1) {
    switch (fourcc) {
      case V4L2_PIX_FMT_GREY:
        return GreyConverter<Source::Grey>(1);
      case V4L2_PIX_FMT_YUYV:
        return GreyConverter<Source::Yuyv>(2);
      case V4L2_PIX_FMT_UYVY:
        return GreyConverter<Source::Uyvy>(2);
      default:
        return std::nullopt;
    }
  }
  switch (fourcc) {
    case V4L2_PIX_FMT_BGR24:
      return BgrConverter<Source::Bgr24>(3);
    case V4L2_PIX_FMT_RGB24:
      return BgrConverter<Source::Rgb24>(3);
    case V4L2_PIX_FMT_BGR32:
    case V4L2_PIX_FMT_XBGR32:
      return BgrConverter<Source::Bgr32>(4);
    case V4L2_PIX_FMT_YUYV:
      return BgrConverter<Source::Yuyv>(2);
    case V4L2_PIX_FMT_UYVY:
      return BgrConverter<Source::Uyvy>(2);
    default:
      return std::nullopt;
  }
}

const std::array<uint32_t, 11>& GreySources() {
  // GREY is copied; the luma planes of the 4:2:0 formats are read a byte a pixel, YUYV's
  // luma is picked out from two.
  static constexpr std::array<uint32_t, 11> kSources{
      V4L2_PIX_FMT_GREY,    V4L2_PIX_FMT_NV12,  V4L2_PIX_FMT_NV21,  V4L2_PIX_FMT_YUV420,
      V4L2_PIX_FMT_YVU420,  V4L2_PIX_FMT_NV12M, V4L2_PIX_FMT_NV21M, V4L2_PIX_FMT_YUV420M,
      V4L2_PIX_FMT_YVU420M, V4L2_PIX_FMT_YUYV,  V4L2_PIX_FMT_UYVY};
  return kSources;
}

const std::array<uint32_t, 14>& ColourSources() {
  static constexpr std::array<uint32_t, 14> kSources{
      V4L2_PIX_FMT_BGR24,   V4L2_PIX_FMT_RGB24,  V4L2_PIX_FMT_XBGR32, V4L2_PIX_FMT_BGR32,
      V4L2_PIX_FMT_YUYV,    V4L2_PIX_FMT_UYVY,   V4L2_PIX_FMT_NV12,   V4L2_PIX_FMT_NV21,
      V4L2_PIX_FMT_YUV420,  V4L2_PIX_FMT_YVU420, V4L2_PIX_FMT_NV12M,  V4L2_PIX_FMT_NV21M,
      V4L2_PIX_FMT_YUV420M, V4L2_PIX_FMT_YVU420M};
  return kSources;
}

std::array<uint8_t, 3> Bt601Bgr(int y, int u, int v) {
  std::array<uint8_t, 3> bgr{};
  WriteBgr(LumaTerm(y), u - 128, v - 128, bgr.data());
  return bgr;
}

}  // namespace pixel_rows
