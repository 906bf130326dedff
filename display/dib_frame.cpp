#include "display/dib_frame.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "core/display_bitmap_info.h"

namespace {

constexpr uint32_t kOpaque = 0xff000000u;

uint32_t Xrgb(uint8_t red, uint8_t green, uint8_t blue) {
  return kOpaque | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

void ConvertGreyRow(const uint8_t* source, uint32_t* dest, int width,
                    const std::array<uint32_t, 256>& table) {
  for (int x = 0; x < width; ++x) dest[x] = table[source[x]];
}

// The table live display always paints with is the linear grey ramp; computing its
// entries instead of looking them up lets the compiler convert many pixels at once.
void ConvertGreyRampRow(const uint8_t* __restrict source, uint32_t* __restrict dest, int width) {
  for (int x = 0; x < width; ++x) dest[x] = kOpaque | (uint32_t{source[x]} * 0x010101u);
}

bool IsGreyRamp(const std::array<uint32_t, 256>& table) {
  for (uint32_t i = 0; i < table.size(); ++i)
    if (table[i] != (kOpaque | (i * 0x010101u))) return false;
  return true;
}

// Four pixels at a time: three 32-bit words hold b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3.
void ConvertColourRowPortable(const uint8_t* __restrict source, uint32_t* __restrict dest,
                              int width) {
  int x = 0;
  for (; x + 4 <= width; x += 4, source += 12) {
    uint32_t w0, w1, w2;
    std::memcpy(&w0, source, 4);
    std::memcpy(&w1, source + 4, 4);
    std::memcpy(&w2, source + 8, 4);
    dest[x] = kOpaque | (w0 & 0xffffffu);
    dest[x + 1] = kOpaque | (w0 >> 24) | ((w1 & 0xffffu) << 8);
    dest[x + 2] = kOpaque | (w1 >> 16) | ((w2 & 0xffu) << 16);
    dest[x + 3] = kOpaque | (w2 >> 8);
  }
  for (; x < width; ++x, source += 3) dest[x] = Xrgb(source[2], source[1], source[0]);
}

#if defined(__x86_64__) || defined(__i386__)
// One byte shuffle turns four 3-byte pixels into four 4-byte ones.
__attribute__((target("ssse3"))) void ConvertColourRowSsse3(const uint8_t* __restrict source,
                                                            uint32_t* __restrict dest, int width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  int x = 0;
  // Each load reads 16 bytes for the 12 of four pixels; stopping two pixels early keeps
  // the spare 4 inside the row.
  for (; x + 6 <= width; x += 4, source += 12) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + x),
                     _mm_or_si128(_mm_shuffle_epi8(pixels, spread), opaque));
  }
  for (; x < width; ++x, source += 3) dest[x] = Xrgb(source[2], source[1], source[0]);
}

// Code elsewhere in the process (Qt's drawing among it) may leave the upper halves of the
// AVX registers in use; every SSE instruction of the conversion would then pay for the
// transition, making it several times slower. Clearing them first costs one instruction.
__attribute__((target("avx"))) void ClearUpperVectorHalves() {
  _mm256_zeroupper();
}
void PrepareVectorUnit() {
  static const bool kHasAvx = __builtin_cpu_supports("avx");
  if (kHasAvx) ClearUpperVectorHalves();
}

// The same conversions in 256-bit registers.
__attribute__((target("avx2"))) void ConvertGreyRampRowAvx2(const uint8_t* __restrict source,
                                                            uint32_t* __restrict dest, int width) {
  for (int x = 0; x < width; ++x) dest[x] = kOpaque | (uint32_t{source[x]} * 0x010101u);
}

__attribute__((target("avx2"))) void ConvertColourRowAvx2(const uint8_t* __restrict source,
                                                          uint32_t* __restrict dest, int width) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                          1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
  int x = 0;
  // Eight pixels from two 16-byte loads 12 bytes apart; the second reads 4 bytes past
  // the eighth pixel, so the loop stops two pixels before the row's end.
  for (; x + 10 <= width; x += 8, source += 24) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 12));
    const __m256i pixels = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + x),
                        _mm256_or_si256(_mm256_shuffle_epi8(pixels, spread), opaque));
  }
  for (; x < width; ++x, source += 3) dest[x] = Xrgb(source[2], source[1], source[0]);
}

// Sixteen pixels at a time: one masked load reads their 48 bytes and nothing past them,
// and one byte permutation across the whole register spreads them into 64, taking every
// fourth byte, the alpha, from the opaque pixel instead.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void ConvertColourRowAvx512(
    const uint8_t* __restrict source, uint32_t* __restrict dest, int width) {
  const __m512i spread =
      _mm512_set_epi8(0, 47, 46, 45, 0, 44, 43, 42, 0, 41, 40, 39, 0, 38, 37, 36, 0, 35, 34, 33, 0,
                      32, 31, 30, 0, 29, 28, 27, 0, 26, 25, 24, 0, 23, 22, 21, 0, 20, 19, 18, 0, 17,
                      16, 15, 0, 14, 13, 12, 0, 11, 10, 9, 0, 8, 7, 6, 0, 5, 4, 3, 0, 2, 1, 0);
  const __m512i opaque = _mm512_set1_epi32(static_cast<int>(kOpaque));
  constexpr __mmask64 kPixelBytes = (__mmask64{1} << 48) - 1;
  constexpr __mmask64 kColourBytes = 0x7777777777777777ull;
  int x = 0;
  for (; x + 16 <= width; x += 16, source += 48) {
    const __m512i pixels = _mm512_maskz_loadu_epi8(kPixelBytes, source);
    _mm512_storeu_si512(dest + x,
                        _mm512_mask_permutexvar_epi8(opaque, kColourBytes, spread, pixels));
  }
  for (; x < width; ++x, source += 3) dest[x] = Xrgb(source[2], source[1], source[0]);
}

struct RowConverters {
  void (*GreyRamp)(const uint8_t*, uint32_t*, int);
  void (*Colour)(const uint8_t*, uint32_t*, int);
};
bool HasAvx512Vbmi() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}
VectorSet Supported(VectorSet wanted) {
  if (wanted == VectorSet::Avx512 && HasAvx512Vbmi() && __builtin_cpu_supports("avx2"))
    return VectorSet::Avx512;
  if ((wanted == VectorSet::Avx2 || wanted == VectorSet::Avx512) && __builtin_cpu_supports("avx2"))
    return VectorSet::Avx2;
  if (wanted != VectorSet::Portable && __builtin_cpu_supports("ssse3")) return VectorSet::Ssse3;
  return VectorSet::Portable;
}
RowConverters ConvertersFor(VectorSet vectors) {
  switch (Supported(vectors)) {
    case VectorSet::Avx512:
      return {ConvertGreyRampRowAvx2, ConvertColourRowAvx512};
    case VectorSet::Avx2:
      return {ConvertGreyRampRowAvx2, ConvertColourRowAvx2};
    case VectorSet::Ssse3:
      return {ConvertGreyRampRow, ConvertColourRowSsse3};
    case VectorSet::Portable:
      break;
  }
  return {ConvertGreyRampRow, ConvertColourRowPortable};
}
#else
struct RowConverters {
  void (*GreyRamp)(const uint8_t*, uint32_t*, int);
  void (*Colour)(const uint8_t*, uint32_t*, int);
};
VectorSet Supported(VectorSet) {
  return VectorSet::Portable;
}
RowConverters ConvertersFor(VectorSet) {
  return {ConvertGreyRampRow, ConvertColourRowPortable};
}
void PrepareVectorUnit() {}
#endif

}  // namespace

int32_t DibRowBytes(int32_t width, int bitCount) {
  const int64_t bits = int64_t{width} * bitCount;
  return static_cast<int32_t>(((bits + 31) / 32) * 4);
}

FrameExtent PaintedExtent(const DisplayBitmapInfo& info, int width, int height) {
  const BitmapInfoHeader& header = info.bmiHeader;
  if (header.biBitCount != 8 && header.biBitCount != 24) return {};
  FrameExtent extent{std::min(width, header.biWidth), std::min(height, header.biHeight)};
  return extent.Empty() ? FrameExtent{} : extent;
}

VectorSet WidestVectorSet() {
  static const VectorSet kWidest = Supported(VectorSet::Avx512);
  return kWidest;
}

void ConvertDibToXrgb32(const DisplayBitmapInfo& info, const uint8_t* bits, FrameExtent extent,
                        uint8_t* dest, ptrdiff_t destStrideBytes) {
  ConvertDibToXrgb32(info, bits, extent, dest, destStrideBytes, WidestVectorSet());
}

void ConvertDibToXrgb32(const DisplayBitmapInfo& info, const uint8_t* bits, FrameExtent extent,
                        uint8_t* dest, ptrdiff_t destStrideBytes, VectorSet vectors) {
  ConvertDibPartToXrgb32(info, bits, extent, {0, 0, extent.Width, extent.Height}, dest,
                         destStrideBytes, vectors);
}

void ConvertDibPartToXrgb32(const DisplayBitmapInfo& info, const uint8_t* bits, FrameExtent extent,
                            PictureRect part, uint8_t* dest, ptrdiff_t destStrideBytes) {
  ConvertDibPartToXrgb32(info, bits, extent, part, dest, destStrideBytes, WidestVectorSet());
}

void ConvertDibPartToXrgb32(const DisplayBitmapInfo& info, const uint8_t* bits, FrameExtent extent,
                            PictureRect part, uint8_t* dest, ptrdiff_t destStrideBytes,
                            VectorSet vectors) {
  const RowConverters converters = ConvertersFor(vectors);
  const BitmapInfoHeader& header = info.bmiHeader;
  const ptrdiff_t sourceStride = DibRowBytes(header.biWidth, header.biBitCount);
  // Bottom-up: the source rectangle starts at the bitmap's bottom row, so the picture's
  // top row is source row extent.Height - 1, and the part's top row y is row
  // extent.Height - 1 - y.
  const ptrdiff_t bytesPerPixel = header.biBitCount / 8;
  const uint8_t* source =
      bits + sourceStride * (extent.Height - 1 - part.Y) + bytesPerPixel * part.X;
  PrepareVectorUnit();
  if (header.biBitCount == 8) {
    std::array<uint32_t, 256> table;
    for (size_t i = 0; i < table.size(); ++i) {
      const RgbQuad& entry = info.bmiColors[i];
      table[i] = Xrgb(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    }
    const bool ramp = IsGreyRamp(table);
    for (int y = 0; y < part.Height; ++y, source -= sourceStride, dest += destStrideBytes) {
      auto* row = reinterpret_cast<uint32_t*>(dest);
      if (ramp)
        converters.GreyRamp(source, row, part.Width);
      else
        ConvertGreyRow(source, row, part.Width, table);
    }
    return;
  }
  for (int y = 0; y < part.Height; ++y, source -= sourceStride, dest += destStrideBytes)
    converters.Colour(source, reinterpret_cast<uint32_t*>(dest), part.Width);
}
