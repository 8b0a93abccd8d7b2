// The computed faces of the shaded buttons: a 256-entry palette running from
// the shadow colour through the face colour to the highlight colour, and one
// of nine pixel patterns with per-pixel noise.
#pragma once

#include <cstdint>
#include <functional>

#include "utilities/motion/dib_image.h"

struct ShadeColor {
    std::uint8_t red, green, blue;
};

enum ShadeKind : unsigned {
    SHADE_NOISE = 0,
    SHADE_DIAGONAL = 1,
    SHADE_VGRADIENT = 2,
    SHADE_HGRADIENT = 3,
    SHADE_VBUMP = 4,
    SHADE_HBUMP = 5,
    SHADE_SOFTBUMP = 6,
    SHADE_HARDBUMP = 7,
    SHADE_METAL = 8,
};

void fill_shade_palette(CDibImage& image, ShadeColor shadow, ShadeColor face, ShadeColor highlight);

// The kind actually drawn for an image of this size: kinds whose divisors
// the size makes zero (a hard bump less than 2 rows high, metal without
// pixels or beyond 32767 a side) are drawn as noise.
unsigned drawable_shade_kind(unsigned kind, int width, int height);

// The noise source: 15-bit values (0..32767), one per pixel and a few per scratch.
using ShadeRandom = std::function<int()>;

// Fills the pixels of an 8-bit image by `kind` with granularity `g`.
void draw_shade(CDibImage& image, unsigned kind, std::uint8_t g, const ShadeRandom& random);
