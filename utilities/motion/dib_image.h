// An 8-bit (or 1- or 4-bit) palette bitmap held in one block: the 40-byte
// bitmap header, the palette (blue, green, red, 0 per entry) and the pixel
// rows, bottom row first. The shaded buttons compute their faces in it.
#pragma once

#include <cstdint>
#include <vector>

class CDibImage {
public:
    // Releases the old image; returns the new block, or null when the size
    // cannot be held.
    std::uint8_t* Create(int width, int height, int bitsPerPixel);
    void Free();
    void Clone(const CDibImage& other);

    std::uint8_t* GetBits();
    const std::uint8_t* GetBits() const;
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetRowBytes() const { return rowBytes_; }
    int GetBitCount() const { return bitCount_; }
    int GetPaletteSize() const { return paletteSize_; }
    bool empty() const { return block_.empty(); }
    const std::vector<std::uint8_t>& block() const { return block_; }

    void SetPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // Red, green and blue of an entry (zero beyond the palette).
    void GetPaletteEntry(int index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const;
    // Moves every entry `percent` (at most 100) of the way towards the colour.
    void BlendPalette(std::uint8_t red, std::uint8_t green, std::uint8_t blue, int percent);
    void Clear(std::uint8_t value);
    // y counted from the top; ignored outside the image.
    void SetPixelIndex(int x, int y, std::uint8_t value);
    // Writes the image as a bitmap file: the 14-byte file header ("BM", the
    // file size, the offset of the pixel rows), then the image block. False
    // when there is no image or the file cannot be written whole.
    bool SaveBitmapFile(const char16_t* path) const;

    static constexpr int kHeaderBytes = 40;
    static constexpr int kFileHeaderBytes = 14;

private:
    std::uint8_t* palette();
    const std::uint8_t* palette() const;

    std::vector<std::uint8_t> block_;
    int width_ = 0, height_ = 0, bitCount_ = 0, rowBytes_ = 0, paletteSize_ = 0;
};
