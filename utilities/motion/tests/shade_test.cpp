// The button faces: the palette from shadow through face to highlight, the
// pixel patterns, faces identical from one start to the next, and sizes that
// would divide by zero.
#include <gtest/gtest.h>

#include "utilities/motion/shade.h"
#include "utilities/motion/tests/random15.h"

namespace {

// The face colour has a different value in each channel, so a palette that mixes up red, green and
// blue does not pass.
constexpr ShadeColor kShadow{64, 64, 64}, kFace{192, 200, 208}, kHighlight{255, 255, 255};

// A fresh generator for each call makes equal arguments give equal bytes, which the comparisons of
// whole blocks below rely on. g bounds the noise: 8 allows 8 levels either way.
CDibImage face(unsigned kind, int w, int h, std::uint8_t g = 8) {
    CDibImage image;
    image.Create(w, h, 8);
    fill_shade_palette(image, kShadow, kFace, kHighlight);
    Random15 random;
    draw_shade(image, kind, g, [&] { return random.next(); });
    return image;
}

// r counts rows as they are stored, so 0 is the bottom row of the picture. Rows are stepped by
// their padded length, not by the width.
int pixel(const CDibImage& image, int x, int r) { return image.GetBits()[r * image.GetRowBytes() + x]; }

// Averaging along a row evens out the noise, so rows can be compared by their level.
double row_mean(const CDibImage& image, int r) {
    double sum = 0;
    for (int x = 0; x < image.GetWidth(); ++x) sum += pixel(image, x, r);
    return sum / image.GetWidth();
}

TEST(DibImage, HeaderRowsAndPixelsFollowTheBitmapLayout) {
    CDibImage image;
    ASSERT_NE(image.Create(13, 5, 8), nullptr);
    // Rows are padded to a multiple of four bytes, so 13 pixels take 16. The block is then 40
    // bytes of header, 256 palette entries of 4 bytes and 80 bytes of pixels, 1144 in all.
    EXPECT_EQ(image.GetRowBytes(), 16);
    EXPECT_EQ(image.block().size(), 40u + 1024u + 16u * 5u);
    const auto& b = image.block();
    // These look at the low byte of little-endian fields, which is enough because every value here
    // is below 256.
    EXPECT_EQ(b[0], 40);
    EXPECT_EQ(b[4], 13);
    EXPECT_EQ(b[8], 5) << "positive height: bottom row first";
    EXPECT_EQ(b[12], 1);
    EXPECT_EQ(b[14], 8);
    EXPECT_EQ(b[20], 80);

    image.SetPixelIndex(2, 0, 9);   // top row
    image.SetPixelIndex(13, 0, 9);  // outside: ignored
    image.SetPixelIndex(0, 5, 9);
    EXPECT_EQ(pixel(image, 2, 4), 9);
    // The count covers the padding as well: x = 13 is the first padding byte of a row, so a check
    // against the row length instead of the width would let that 9 through.
    EXPECT_EQ(std::count(image.GetBits(), image.GetBits() + 80, 9), 1);

    image.SetPaletteEntry(256, 1, 2, 3);
    image.SetPaletteEntry(7, 10, 20, 30);
    // Entry 7 starts at 40 + 7 * 4 = 68 and is stored as blue, green, red and a zero byte.
    EXPECT_EQ((std::vector<int>{b[40 + 28], b[41 + 28], b[42 + 28], b[43 + 28]}), (std::vector<int>{30, 20, 10, 0}));
    // Taken literally, 150 percent would carry red from 10 past 110 to 160.
    image.BlendPalette(110, 120, 130, 150);  // beyond 100: all the way
    std::uint8_t r, g, bl;
    image.GetPaletteEntry(7, r, g, bl);
    EXPECT_EQ((std::vector<int>{r, g, bl}), (std::vector<int>{110, 120, 130}));

    CDibImage copy;
    copy.Clone(image);
    EXPECT_EQ(copy.block(), image.block());
    // A negative width and a size of 2 to the 40th bytes both give null instead of a block.
    EXPECT_EQ(CDibImage().Create(-1, 4, 8), nullptr);
    EXPECT_EQ(CDibImage().Create(1 << 20, 1 << 20, 8), nullptr);
}

TEST(Shade, PaletteRunsFromShadowThroughFaceToHighlight) {
    CDibImage image;
    image.Create(4, 4, 8);
    fill_shade_palette(image, kShadow, kFace, kHighlight);
    auto entry = [&](int i) {
        std::uint8_t r, g, b;
        image.GetPaletteEntry(i, r, g, b);
        return std::vector<int>{r, g, b};
    };
    EXPECT_EQ(entry(0), (std::vector<int>{64, 64, 64}));
    // Entry 64 is halfway up the lower half: red (64 + 192) / 2 = 128, green (64 + 200) / 2 = 132.
    EXPECT_EQ(entry(64), (std::vector<int>{128, 132, 136}));
    // The upper half starts one step past the face colour, with 127 parts face and 1 part
    // highlight; red is 24639 / 128 = 192 after the division drops the rest. That way entry 255 is
    // exactly the highlight.
    EXPECT_EQ(entry(128), (std::vector<int>{(127 * 192 + 255) / 128, (127 * 200 + 255) / 128, (127 * 208 + 255) / 128}));
    EXPECT_EQ(entry(255), (std::vector<int>{255, 255, 255}));
}

TEST(Shade, TheDialogsVerticalBumpIsDarkBelowBrightAboveWithBoundedNoise) {
    const CDibImage image = face(SHADE_VBUMP, 90, 30);
    EXPECT_LT(row_mean(image, 0), 40);
    EXPECT_GT(row_mean(image, 29), 215);
    const double middle = row_mean(image, 15);
    EXPECT_NEAR(middle, 128, 10);
    // Noise of -8..+8 around the middle row's level (c = 0 there).
    for (int x = 0; x < 90; ++x) {
        EXPECT_GE(pixel(image, x, 15), 120);
        EXPECT_LE(pixel(image, x, 15), 136);
    }
}

TEST(Shade, FacesAreTheSameAtEveryStart) {
    for (unsigned kind = 0; kind <= 9; ++kind) {
        SCOPED_TRACE(kind);
        // Whole blocks are compared, so the padding byte after each 75-pixel row has to repeat
        // too.
        EXPECT_EQ(face(kind, 75, 23).block(), face(kind, 75, 23).block());
    }
    Random15 a, b;
    for (int i = 0; i < 1000; ++i) {
        const int v = a.next();
        EXPECT_EQ(v, b.next());
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST(Shade, GradientsAndBandsRunTheirWay) {
    const CDibImage vertical = face(SHADE_VGRADIENT, 40, 40);
    EXPECT_LT(row_mean(vertical, 0), row_mean(vertical, 39));
    const CDibImage horizontal = face(SHADE_HGRADIENT, 40, 40);
    EXPECT_GT(pixel(horizontal, 0, 10), pixel(horizontal, 39, 10));
    const CDibImage hard = face(SHADE_HARDBUMP, 90, 30);
    EXPECT_GT(pixel(hard, 0, 15), 200) << "bright band on the left";
    EXPECT_LT(pixel(hard, 89, 15), 40) << "dark band on the right";
    const CDibImage metal = face(SHADE_METAL, 90, 30);
    EXPECT_GT(row_mean(metal, 29), row_mean(metal, 0));
}

TEST(Shade, SizesThatLeaveADivisorOfZeroDrawNoise) {
    struct Case {
        unsigned kind;
        int w, h;
    };
    for (const Case c : {Case{SHADE_HARDBUMP, 40, 1}, Case{SHADE_METAL, 0, 10}, Case{SHADE_METAL, 10, 0},
                         Case{SHADE_METAL, 40000, 1}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.w << "x" << c.h);
        EXPECT_EQ(drawable_shade_kind(c.kind, c.w, c.h), SHADE_NOISE);
        // Both faces draw from the same start of the generator, so equal blocks mean the noise
        // pattern really took the place of the other one.
        EXPECT_EQ(face(c.kind, c.w, c.h).block(), face(SHADE_NOISE, c.w, c.h).block());
    }
    EXPECT_EQ(drawable_shade_kind(SHADE_HARDBUMP, 40, 2), SHADE_HARDBUMP);
    EXPECT_EQ(drawable_shade_kind(SHADE_METAL, 1, 1), SHADE_METAL);
    // Nothing is compared here; the test is that drawing returns, since an integer division by
    // zero would end the process.
    face(SHADE_HARDBUMP, 5, 2);  // narrower than 6: no band, no division
    face(SHADE_METAL, 1, 1);
}

}  // namespace
