/*
 * Fills an 8-bit image with palette indices that run from dark to bright, and writes the 256
 * colours those indices stand for. draw_shade passes the kind through drawable_shade_kind first,
 * because some patterns divide by values taken from the size, and then runs a formula per pixel
 * through Canvas. Row 0 is the bottom row here. Pixels take their noise from the caller's source
 * in row order, so the same sequence of values gives the same picture.
 */
#include "utilities/motion/shade.h"

#include <algorithm>

namespace {

constexpr int kRandMax = 32767;
constexpr int kScratches = 200;

class Canvas {
public:
    Canvas(CDibImage& image) : image_(image), w_(image.GetWidth()), h_(image.GetHeight()) {}
    int w() const { return w_; }
    int h() const { return h_; }
    // r counted from the bottom row.
    std::uint8_t& at(int x, int r) { return image_.GetBits()[static_cast<std::size_t>(r) * image_.GetRowBytes() + x]; }
    template <class Pixel>
    void each(Pixel pixel) {
        // The cast keeps only the low eight bits, so a formula has to land in 0..255 by itself.
        // The old index is passed in for patterns that build on it.
        for (int r = 0; r < h_; ++r)
            for (int x = 0; x < w_; ++x) at(x, r) = static_cast<std::uint8_t>(pixel(x, r, at(x, r)));
    }

private:
    CDibImage& image_;
    int w_, h_;
};

// Cubing keeps the middle flat and steepens the ends: 127 gives 2048383 / 16384 = 125, while 32
// gives only 2.
int cube_part(int c) { return (c * c * c) / 16384; }
int bump_of_row(int r, int h) { return (255 * r) / h - 127; }
int bump_of_column(int x, int w) { return (255 * (w - x)) / w - 127; }

void draw_vertical_bump(Canvas& c, int g, int depth, const ShadeRandom& random, int divisor) {
    c.each([&](int, int r, int) {
        return (cube_part(bump_of_row(r, c.h())) * depth) / 128 + 128 + random() / divisor - g;
    });
}

// A bright band down the left edge and a dark one down the right, narrowing
// towards the top and bottom.
void draw_hard_bump_edges(Canvas& c, int g, const ShadeRandom& random, int divisor) {
    const int w = c.w(), h = c.h();
    // f is the greatest band width. Below 6 columns it is 0, t is then w / 2 and neither test in
    // the loop holds, so nothing divides by it. q is non-zero only from 2 rows up.
    const int f = std::min(w / 6, 16), half = h / 2, q = h * h / 4;
    for (int r = 0; r < h; ++r) {
        // With w = 60 and h = 24, f is 10. On row 12 t is 20, so columns 0 to 9 and 51 to 59 are
        // banded; on row 0 t is 30 and no column is.
        const int t = (f * (r - half) * (r - half)) / q - f + w / 2;
        for (int x = 0; x < w; ++x) {
            const int d = x - w / 2;
            int v = c.at(x, r);
            if (d > t) v = (128 * (w - x)) / f + g;
            if (t + d < 0) v = (255 - g) - (128 * x) / f;
            c.at(x, r) = static_cast<std::uint8_t>(v + random() / divisor - g);
        }
    }
}

void draw_metal(CDibImage& image, Canvas& c, int g, const ShadeRandom& random, int divisor) {
    const int w = c.w(), h = c.h();
    image.Clear(0);
    for (int s = 0; s < kScratches; ++s) {
        const int xs = random() / (kRandMax / w);
        const int ys = random() / (kRandMax / h);
        const int length = (random() / (kRandMax / std::min(w, h))) / 2;
        const auto index = static_cast<std::uint8_t>(random() / 819);
        for (int j = 0; j < length; ++j) {
            if (xs - j > 0 && ys + j < h) image.SetPixelIndex(xs - j, ys + j, index);
            if (xs + j < w && ys - j > 0) image.SetPixelIndex(w - xs + j, ys - j, index);
        }
    }
    // Scratch indices reach 40. With g = 8 grain is 99, so the largest sum is 40 + 99 + 98 + 16 =
    // 253, which still fits a byte.
    const int grain = (215 - 2 * g) / 2;
    c.each([&](int x, int r, int v) {
        return v + (grain * (w - x)) / w + (grain * r) / h + random() / divisor;
    });
}

}  // namespace

void fill_shade_palette(CDibImage& image, ShadeColor s, ShadeColor f, ShadeColor l) {
    auto mix = [](int a, int b, int i) { return static_cast<std::uint8_t>((a * (128 - i) + b * i) / 128); };
    for (int i = 0; i <= 128; ++i)
        image.SetPaletteEntry(i, mix(s.red, f.red, i), mix(s.green, f.green, i), mix(s.blue, f.blue, i));
    // Starting at 1 fills entries 128 to 255. Entry 128, set to f by the loop above, becomes the
    // first small step towards l.
    for (int i = 1; i <= 128; ++i)
        image.SetPaletteEntry(127 + i, mix(f.red, l.red, i), mix(f.green, l.green, i), mix(f.blue, l.blue, i));
}

unsigned drawable_shade_kind(unsigned kind, int width, int height) {
    if (kind == SHADE_HARDBUMP && height < 2) return SHADE_NOISE;
    if (kind == SHADE_METAL && (width < 1 || height < 1 || width > kRandMax || height > kRandMax)) return SHADE_NOISE;
    return kind;
}

void draw_shade(CDibImage& image, unsigned kind, std::uint8_t granularity, const ShadeRandom& random) {
    if (image.empty() || image.GetBitCount() != 8) return;
    Canvas c(image);
    const int g = granularity, w = c.w(), h = c.h();
    // With g = 8 this is 2047 and the noise runs from 0 to 16. The max keeps g = 0 from dividing
    // by zero.
    const int divisor = kRandMax / std::max(2 * g, 1);
    auto n = [&] { return random() / divisor; };
    const int e = 255 - 2 * g;

    switch (drawable_shade_kind(kind, w, h)) {
        case SHADE_DIAGONAL: {
            const int k = e / 2;
            c.each([&](int x, int r, int) { return (k * (w - x)) / w + (k * r) / h + n(); });
            return;
        }
        case SHADE_VGRADIENT: c.each([&](int, int r, int) { return (e * r) / h + n(); }); return;
        case SHADE_HGRADIENT: c.each([&](int x, int, int) { return (e * (w - x)) / w + n(); }); return;
        case SHADE_VBUMP: draw_vertical_bump(c, g, 128 - g, random, divisor); return;
        case SHADE_HBUMP:
            c.each([&](int x, int, int) { return (cube_part(bump_of_column(x, w)) * (128 - g)) / 128 + 128 + n() - g; });
            return;
        case SHADE_SOFTBUMP:
            c.each([&](int x, int r, int) {
                const int sum = cube_part(bump_of_row(r, h)) + cube_part(bump_of_column(x, w));
                // The two bumps can add up beyond a byte. The clamp leaves g free at both ends for
                // the noise: with g = 8, 247 + 16 - 8 = 255.
                const int v = std::clamp((sum * (128 - g)) / 128 + 128, g, 255 - g);
                return v + n() - g;
            });
            return;
        case SHADE_HARDBUMP:
            draw_vertical_bump(c, g, (64 - g) * 2, random, divisor);
            draw_hard_bump_edges(c, g, random, divisor);
            return;
        case SHADE_METAL: draw_metal(image, c, g, random, divisor); return;
        default: c.each([&](int, int, int) { return 128 - g + n(); }); return;
    }
}
