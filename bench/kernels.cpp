// Pixel kernels per frame, beside memcpy of the same bytes and beside pixman
// doing the closest operation it has, all in one run.
//
// Bytes are counted as each kernel moves them (every byte read plus every
// byte written), so a memcpy of n bytes counts 2n; compare bytes_per_second
// across the rows of one frame size. pixman rounds its mixes by 255 and is a
// speed reference only, not the same result.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/BenchPictures.h"
#include "graphics/AntiJagBlend.h"
#include "graphics/AreaResize.h"
#include "graphics/BlendKernels.h"
#include "graphics/BlendTables.h"
#include "graphics/Blur.h"
#include "graphics/ColourFilters.h"
#include "graphics/PatternFade.h"
#include "graphics/WaveDistort.h"
#include "platform/TBitmap.h"

namespace qen {
namespace {

using bench::BM_Memcpy;
using bench::OneSize;
using bench::Report;
using bench::ThreeSizes;

// The caller owns the bitmap; Frame keeps its pictures this way and frees them when the benchmark
// function returns.
std::unique_ptr<TBitmap> RandomBitmap(int32_t width, int32_t height, TPixelFormat format, uint32_t seed) {
    auto b = std::make_unique<TBitmap>(width, height, format);
    bench::FillRandom(*b, seed);
    return b;
}

// One frame's pictures: destination, A, B, an 8-bit mask and a half-size
// cell pattern.
struct Frame {
    int32_t width, height;
    std::unique_ptr<TBitmap> d, a, b, mask, maskB;
    // One byte per 2x2 block, rounded up so that an odd last column or row still has a cell: 800 x
    // 600 gives 400 x 300 = 120,000 cells. All hold 100, so the pattern kernels see one uniform
    // level here.
    std::vector<uint8_t> cells;
    TRect whole;

    // Each picture has its own seed, so no two start out alike. They are filled once per benchmark
    // call and not refilled between iterations, so a kernel that blends into d works on its own
    // previous result from the second iteration on.
    Frame(int32_t w, int32_t h)
        : width(w),
          height(h),
          d(RandomBitmap(w, h, pf32bit, 1)),
          a(RandomBitmap(w, h, pf32bit, 2)),
          b(RandomBitmap(w, h, pf32bit, 3)),
          mask(RandomBitmap(w, h, pf8bit, 4)),
          maskB(RandomBitmap(w, h, pf8bit, 5)),
          cells(size_t((w + 1) / 2) * size_t((h + 1) / 2), 100),
          whole{0, 0, w, h} {}
    // The cast widens before the multiplication, so the product is formed in 64 bits.
    int64_t Pixels() const { return int64_t(width) * height; }
};

// The engine's kernels in their fast or plain form for the life of a run.
class Form : public bench::FastForm {
public:
    // Must be held in a named local declared before the loop: the destructor puts the old flag
    // back, so a temporary would restore it before the first kernel call.
    explicit Form(bool fast) : FastForm(MmxAvailable, fast) {}
};

// ---- the engine's kernels ----------------------------------------------

// Reads A and B, writes the destination: 12 bytes per pixel (the plain form
// keeps the destination's fourth byte, reading it too).
void BM_CrossFadeRgb(benchmark::State& state, bool fast) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    Form form(fast);
    for (auto _ : state) {
        // The last argument repeats 0x80 in each colour byte, the same level as the constant alpha
        // in BM_PixmanCrossFade, which keeps the two rows comparable.
        CrossFadeRgb(*f.d, f.whole, *f.a, f.whole, *f.b, f.whole, 0x808080);
        // Makes the compiler assume that all memory may be read here, so the pixels just written
        // cannot be dropped as unused.
        benchmark::ClobberMemory();
    }
    Report(state, f.Pixels(), 12);
}

void BM_CrossFadeRgba(benchmark::State& state) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    Form form(true);
    for (auto _ : state) {
        CrossFadeRgba(*f.d, f.whole, *f.a, f.whole, *f.b, f.whole, 0x80808080);
        benchmark::ClobberMemory();
    }
    Report(state, f.Pixels(), 12);
}

// Source, mask and destination read, destination written: 13 bytes per pixel.
void BM_BlendThroughMask(benchmark::State& state, bool fast) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    Form form(fast);
    for (auto _ : state) {
        BlendThroughMask(*f.d, f.whole, *f.a, f.whole, *f.mask, f.whole);
        benchmark::ClobberMemory();
    }
    Report(state, f.Pixels(), 13);
}

// FillRandom fills the fourth byte of A as well, so the source alphas are spread over 0 to 255
// rather than being all opaque. A read, destination read and destination written make 12 bytes.
void BM_BlendBySourceAlpha(benchmark::State& state) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    Form form(true);
    for (auto _ : state) {
        BlendBySourceAlpha(*f.d, f.whole, *f.a, f.whole);
        benchmark::ClobberMemory();
    }
    Report(state, f.Pixels(), 12);
}

void BM_FillRectAlpha(benchmark::State& state) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    Form form(true);
    for (auto _ : state) {
        FillRectAlpha(*f.d, f.whole, 0x336699, 100);
        benchmark::ClobberMemory();
    }
    // There is no source picture: 4 bytes of the destination are read and 4 written per pixel.
    Report(state, f.Pixels(), 8);
}

void BM_MergeMask8(benchmark::State& state) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    Form form(true);
    for (auto _ : state) {
        MergeMask8(*f.mask, f.whole, *f.maskB, f.whole);
        benchmark::ClobberMemory();
    }
    // A byte from each of the two masks and one byte written, so a 640 x 480 frame counts 921,600
    // bytes.
    Report(state, f.Pixels(), 3);
}

// A, B and a cell byte per 2x2 read, the destination written.
void BM_PatternBlend(benchmark::State& state) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    for (auto _ : state) {
        // The last argument is the length of a row of cells and must use the same rounding up as
        // the size of f.cells, or rows would be read from the wrong place.
        PatternBlend(*f.d, f.whole, *f.a, f.whole, *f.b, f.whole, f.cells, (f.width + 1) / 2);
        benchmark::ClobberMemory();
    }
    // The cell byte shared by four pixels would add only a quarter of a byte per pixel and is left
    // out of the 12.
    Report(state, f.Pixels(), 12);
}

void BM_PatternBlendCycleTint(benchmark::State& state) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    for (auto _ : state) {
        PatternBlendCycleTint(*f.d, f.whole, *f.a, f.whole, *f.b, f.whole, f.cells, (f.width + 1) / 2, 5, false);
        benchmark::ClobberMemory();
    }
    Report(state, f.Pixels(), 12);
}

void BM_CycleTint(benchmark::State& state) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    for (auto _ : state) {
        // Passes the single level 100 where BM_PatternBlendCycleTint passes cells that all hold
        // 100, with the same 5 and false, so the two rows differ in how the level is supplied.
        CycleTint(*f.d, f.whole, *f.a, f.whole, *f.b, f.whole, 100, 5, false);
        benchmark::ClobberMemory();
    }
    Report(state, f.Pixels(), 12);
}

// 1024 random bytes from a fixed seed, so the fast and plain rows get the same tile. Unlike
// Frame's cells, the level changes from pixel to pixel.
std::vector<uint8_t> Tile32() {
    std::vector<uint8_t> tile(32 * 32);
    std::mt19937 random(7);
    for (uint8_t& t : tile) t = uint8_t(random());
    return tile;
}

void BM_TiledPatternBlend(benchmark::State& state, bool fast) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    const std::vector<uint8_t> tile = Tile32();
    Form form(fast);
    for (auto _ : state) {
        TiledPatternBlend(*f.d, f.whole, *f.a, f.whole, *f.b, f.whole, tile, 32, 32);
        benchmark::ClobberMemory();
    }
    // The tile's 1024 bytes are used over and over and are not in the count; BM_PixmanTiledPattern
    // leaves its tile out too.
    Report(state, f.Pixels(), 12);
}

void BM_SelectByPattern(benchmark::State& state) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    std::vector<uint8_t> selector = Tile32();
    // The low bit decides: 7 becomes 4 and 6 becomes 0, so about half of the selector falls on
    // each side, in no regular order.
    for (uint8_t& s : selector) s = s & 1 ? 4 : 0;
    for (auto _ : state) {
        SelectByPattern(*f.d, f.whole, *f.a, f.whole, *f.b, f.whole, selector, 32, 4);
        benchmark::ClobberMemory();
    }
    // Counted as one picture read and one written, 4 + 4 bytes, although two pictures are passed.
    Report(state, f.Pixels(), 8);
}

// The in-place filters read and write each pixel: 8 bytes per pixel.
template <class Filter>
void RunFilter(benchmark::State& state, Filter filter) {
    // The filter changes d in place and d is not refilled, so iterations after the first filter an
    // already filtered picture. The byte count per pass stays the same.
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    for (auto _ : state) {
        filter(*f.d, f.whole);
        benchmark::ClobberMemory();
    }
    Report(state, f.Pixels(), 8);
}

void BM_TintMonochrome(benchmark::State& state) {
    RunFilter(state, [](TBitmap& b, const TRect& r) { TintMonochrome(b, r, 255, 240, 215, true); });
}
void BM_ScaleColour(benchmark::State& state) {
    RunFilter(state, [](TBitmap& b, const TRect& r) { ScaleColour(b, r, 200, 180, 160, true); });
}
void BM_InvertColours(benchmark::State& state) {
    RunFilter(state, [](TBitmap& b, const TRect& r) { InvertColours(b, r, true); });
}
void BM_StretchContrast(benchmark::State& state) {
    RunFilter(state, [](TBitmap& b, const TRect& r) { StretchContrast(b, r); });
}
void BM_BlurRect(benchmark::State& state, uint8_t type) {
    // type is captured by value and passed on unchanged; the registrations below pair 6, 0 and 7
    // with the 3x3, 5x5 and 7x7 rows.
    RunFilter(state, [type](TBitmap& b, const TRect& r) { BlurRect(b, r, type); });
}

// The thumbnail reduction: a frame to a quarter of its size; counted by the
// source pixels, each read once (4 bytes).
void BM_ResizeAreaAverage(benchmark::State& state) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    // The size must agree with the 0.25 factors below. The three frame widths and heights all
    // divide by 4, so nothing is cut off: 800 x 600 becomes 200 x 150.
    TBitmap thumbnail(f.width / 4, f.height / 4, pf32bit);
    for (auto _ : state) {
        ResizeAreaAverage(*f.a, thumbnail, 0.25, 0.25, -1, -1, -1, -1);
        benchmark::ClobberMemory();
    }
    // The thumbnail has a sixteenth of the pixels, so its writes would add only a quarter of a
    // byte per source pixel.
    Report(state, f.Pixels(), 4);
}

void BM_WaveDistort(benchmark::State& state) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    DirectBmpControl d, a;
    // Both views are attached to bitmaps that f owns, so f is declared first and outlives them.
    // The last argument is the index of the bottom row, one less than the height.
    d.Attach(*f.d, 0, f.height - 1);
    a.Attach(*f.a, 0, f.height - 1);
    // Designated initialisers must follow the order in which WaveShape declares its fields; fields
    // not named here take their defaults.
    const WaveShape shape{.rowSidewaysAmplitude = 12, .columnVerticalAmplitude = 8, .rowSidewaysFrequency = 6,
                          .columnVerticalFrequency = 4, .phase1 = 0.3};
    for (auto _ : state) {
        WaveDistort(d, f.whole, a, f.whole, shape);
        benchmark::ClobberMemory();
    }
    Report(state, f.Pixels(), 8);
}

// Text blended down from a double-size mask (about a third of it ink): the
// picture read and written, a quarter of a mask byte per output pixel.
void BM_BlendAntiJagMask(benchmark::State& state, bool fast) {
    Frame f(int32_t(state.range(0)), int32_t(state.range(1)));
    TBitmap mask(2 * f.width, 2 * f.height, pf1bit);
    std::mt19937 random(9);
    for (int32_t y = 0; y < mask.Height(); ++y)
        for (size_t i = 0; i < mask.RowBytes(); ++i) mask.ScanLine(y)[i] = uint8_t(random() | random());
    Form form(fast);
    // Has to stay exactly twice f.whole in both directions, as the mask is: an 800 x 600 frame
    // uses a 1600 x 1200 mask, four mask pixels to each output pixel.
    const TRect doubled{0, 0, 2 * f.width, 2 * f.height};
    for (auto _ : state) {
        BlendAntiJagMask(*f.d, f.whole, mask, doubled, 0x3080F0);
        benchmark::ClobberMemory();
    }
    Report(state, f.Pixels(), 8);
}

// ---- pixman's closest operations ------------------------------------------

struct PixmanImage {
    pixman_image_t* image;
    // With null bits pixman allocates the pixels itself and frees them with the image, so the
    // destructor's unref is all the cleanup needed.
    PixmanImage(pixman_format_code_t format, int32_t width, int32_t height, uint32_t seed)
        : image(pixman_image_create_bits(format, width, height, nullptr, 0)) {
        std::mt19937 random(seed);
        uint8_t* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(image));
        // The stride is in bytes and includes row padding, so whole rows are filled whatever the
        // format's pixel size.
        const size_t bytes = size_t(pixman_image_get_stride(image)) * size_t(height);
        for (size_t i = 0; i < bytes; ++i) bits[i] = uint8_t(random());
    }
    ~PixmanImage() { pixman_image_unref(image); }
    // A copy would hold the same pointer and unref it a second time.
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
};

// Cross-fade: A over the destination (holding B) through a constant half alpha.
void BM_PixmanCrossFade(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
    PixmanImage d(PIXMAN_x8r8g8b8, w, h, 1), a(PIXMAN_x8r8g8b8, w, h, 2);
    // Channels are 16 bits wide, so 0x8080 is 0x80 in 8 bits, about 0.502. Only the alpha of a
    // mask like this one counts, so the zero colours do no harm. A byte of 200 over one of 100
    // comes to about 150.
    const pixman_color_t half{0, 0, 0, 0x8080};
    pixman_image_t* alpha = pixman_image_create_solid_fill(&half);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, a.image, alpha, d.image, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    // alpha is a bare pixman pointer without a PixmanImage around it, so it is released by hand.
    pixman_image_unref(alpha);
    Report(state, int64_t(w) * h, 12);
}

// Mask blend: source over the destination through an 8-bit mask.
void BM_PixmanMaskBlend(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
    // The x8 formats have no alpha and count as opaque, so the a8 mask alone sets how much of the
    // source shows.
    PixmanImage d(PIXMAN_x8r8g8b8, w, h, 1), s(PIXMAN_x8r8g8b8, w, h, 2), m(PIXMAN_a8, w, h, 3);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s.image, m.image, d.image, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    Report(state, int64_t(w) * h, 13);
}

// Tiled pattern fade: A over the destination (holding B) through a repeated
// 32 x 32 8-bit mask.
void BM_PixmanTiledPattern(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
    PixmanImage d(PIXMAN_x8r8g8b8, w, h, 1), a(PIXMAN_x8r8g8b8, w, h, 2), tile(PIXMAN_a8, 32, 32, 3);
    // Without the repeat, pixman takes the mask as transparent outside its 32 x 32 pixels, and the
    // rest of the frame would be left undrawn.
    pixman_image_set_repeat(tile.image, PIXMAN_REPEAT_NORMAL);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, a.image, tile.image, d.image, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    Report(state, int64_t(w) * h, 12);
}

// Blur: a 5 x 5 box convolution from one picture into another.
void BM_PixmanBlur5x5(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
    PixmanImage d(PIXMAN_x8r8g8b8, w, h, 1), s(PIXMAN_x8r8g8b8, w, h, 2);
    // pixman expects the kernel's width and height first and then the weights, hence 2 + 25
    // entries; the fill puts a weight in all 27 and the next two lines overwrite the first two. In
    // 16.16 fixed point 1/25 is cut to 2621, so the weights add up to 65,525 out of 65,536.
    std::vector<pixman_fixed_t> kernel(2 + 25, pixman_double_to_fixed(1.0 / 25));
    kernel[0] = pixman_int_to_fixed(5);
    kernel[1] = pixman_int_to_fixed(5);
    pixman_image_set_filter(s.image, PIXMAN_FILTER_CONVOLUTION, kernel.data(), int(kernel.size()));
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, s.image, nullptr, d.image, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    Report(state, int64_t(w) * h, 8);
}

// Resize: a box-filtered reduction to a quarter.
void BM_PixmanResize(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
    PixmanImage s(PIXMAN_x8r8g8b8, w, h, 2), d(PIXMAN_x8r8g8b8, w / 4, h / 4, 1);
    pixman_transform_t scale;
    // A pixman transform maps destination positions to source positions, so a scale of 4, not 1/4,
    // makes the picture smaller.
    pixman_transform_init_scale(&scale, pixman_int_to_fixed(4), pixman_int_to_fixed(4));
    pixman_image_set_transform(s.image, &scale);
    int count = 0;
    // Returns an allocated array and stores its length in count. The two zeros are subsample bits
    // and give one filter phase per axis, enough for a whole-number scale.
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &count, pixman_int_to_fixed(4), pixman_int_to_fixed(4), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
        PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 0, 0);
    pixman_image_set_filter(s.image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
    // pixman_image_set_filter copies the parameters, so the array can be released before the loop
    // uses the filter.
    free(params);
    for (auto _ : state) {
        // The extent is that of the reduced destination, while Report below counts source pixels,
        // as BM_ResizeAreaAverage does.
        pixman_image_composite32(PIXMAN_OP_SRC, s.image, nullptr, d.image, 0, 0, 0, 0, 0, 0, w / 4, h / 4);
        benchmark::ClobberMemory();
    }
    Report(state, int64_t(w) * h, 4);
}


// The number handed to BM_Memcpy must match what the kernels under it pass to Report. At 800 x
// 600, 12 bytes per pixel means a copy of 2,880,000 bytes, read once and written once. The sizes
// come from Apply, and the kernels read both range values, so a registration without it would not
// work.
BENCHMARK_CAPTURE(BM_Memcpy, crossfade_bytes, 12)->Apply(ThreeSizes);
BENCHMARK_CAPTURE(BM_CrossFadeRgb, fast, true)->Apply(ThreeSizes);
BENCHMARK_CAPTURE(BM_CrossFadeRgb, plain, false)->Apply(ThreeSizes);
BENCHMARK(BM_PixmanCrossFade)->Apply(ThreeSizes);
BENCHMARK(BM_CrossFadeRgba)->Apply(OneSize);

// 13 is odd, but BM_Memcpy halves the product of pixels and bytes, which is even for these frame
// sizes: 480,000 x 13 / 2 = 3,120,000.
BENCHMARK_CAPTURE(BM_Memcpy, maskblend_bytes, 13)->Apply(ThreeSizes);
BENCHMARK_CAPTURE(BM_BlendThroughMask, fast, true)->Apply(ThreeSizes);
BENCHMARK_CAPTURE(BM_BlendThroughMask, plain, false)->Apply(ThreeSizes);
BENCHMARK(BM_PixmanMaskBlend)->Apply(ThreeSizes);
BENCHMARK(BM_BlendBySourceAlpha)->Apply(OneSize);
BENCHMARK(BM_FillRectAlpha)->Apply(OneSize);
BENCHMARK(BM_MergeMask8)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_BlendAntiJagMask, fast, true)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_BlendAntiJagMask, plain, false)->Apply(OneSize);

// These rows count 12 bytes per pixel, apart from BM_SelectByPattern with 8, so crossfade_bytes
// above is the copy to read them against.
BENCHMARK_CAPTURE(BM_TiledPatternBlend, fast, true)->Apply(ThreeSizes);
BENCHMARK_CAPTURE(BM_TiledPatternBlend, plain, false)->Apply(ThreeSizes);
BENCHMARK(BM_PixmanTiledPattern)->Apply(ThreeSizes);
BENCHMARK(BM_PatternBlend)->Apply(ThreeSizes);
BENCHMARK(BM_PatternBlendCycleTint)->Apply(OneSize);
BENCHMARK(BM_CycleTint)->Apply(OneSize);
BENCHMARK(BM_SelectByPattern)->Apply(OneSize);

// The filters, the blurs and the wave distortion all report 8 bytes per pixel, so this copy serves
// the whole group.
BENCHMARK_CAPTURE(BM_Memcpy, filter_bytes, 8)->Apply(ThreeSizes);
BENCHMARK_CAPTURE(BM_BlurRect, type6_3x3, 6)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_BlurRect, default_5x5, 0)->Apply(ThreeSizes);
BENCHMARK_CAPTURE(BM_BlurRect, type7_7x7, 7)->Apply(OneSize);
BENCHMARK(BM_PixmanBlur5x5)->Apply(ThreeSizes);
BENCHMARK(BM_TintMonochrome)->Apply(OneSize);
BENCHMARK(BM_ScaleColour)->Apply(OneSize);
BENCHMARK(BM_InvertColours)->Apply(OneSize);
BENCHMARK(BM_StretchContrast)->Apply(OneSize);
BENCHMARK(BM_WaveDistort)->Apply(OneSize);

// Both reductions report 4 bytes per source pixel and have no copy row of that count; they are
// read against each other.
BENCHMARK(BM_ResizeAreaAverage)->Apply(ThreeSizes);
BENCHMARK(BM_PixmanResize)->Apply(ThreeSizes);

}  // namespace
}  // namespace qen
