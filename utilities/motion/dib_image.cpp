#include "utilities/motion/dib_image.h"

#include <algorithm>

#include "platform/win32/windows.h"

namespace {

void put32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::uint8_t* at, std::uint16_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

int palette_entries(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

// Faces of a few hundred pixels a side; anything near this is a wrong size.
constexpr long long kLargestImageBytes = 64LL << 20;

}  // namespace

std::uint8_t* CDibImage::Create(int width, int height, int bitsPerPixel) {
    Free();
    if (width < 0 || height < 0 || bitsPerPixel <= 0 || bitsPerPixel > 32) return nullptr;
    const long long rowBytes = ((static_cast<long long>(width) * bitsPerPixel + 31) / 32) * 4;
    const int entries = palette_entries(bitsPerPixel);
    const long long imageBytes = rowBytes * height;
    if (imageBytes > kLargestImageBytes) return nullptr;
    block_.assign(kHeaderBytes + 4 * entries + static_cast<std::size_t>(imageBytes), 0);
    width_ = width;
    height_ = height;
    bitCount_ = bitsPerPixel;
    rowBytes_ = static_cast<int>(rowBytes);
    paletteSize_ = entries;

    std::uint8_t* h = block_.data();
    put32(h + 0, kHeaderBytes);
    put32(h + 4, static_cast<std::uint32_t>(width));
    put32(h + 8, static_cast<std::uint32_t>(height));  // positive: bottom row first
    put16(h + 12, 1);
    put16(h + 14, static_cast<std::uint16_t>(bitsPerPixel));
    put32(h + 20, static_cast<std::uint32_t>(imageBytes));
    return block_.data();
}

void CDibImage::Free() {
    block_.clear();
    width_ = height_ = bitCount_ = rowBytes_ = paletteSize_ = 0;
}

void CDibImage::Clone(const CDibImage& other) {
    if (this == &other) return;
    block_ = other.block_;
    width_ = other.width_;
    height_ = other.height_;
    bitCount_ = other.bitCount_;
    rowBytes_ = other.rowBytes_;
    paletteSize_ = other.paletteSize_;
}

std::uint8_t* CDibImage::palette() { return block_.empty() ? nullptr : block_.data() + kHeaderBytes; }
const std::uint8_t* CDibImage::palette() const { return block_.empty() ? nullptr : block_.data() + kHeaderBytes; }

std::uint8_t* CDibImage::GetBits() { return block_.empty() ? nullptr : palette() + 4 * paletteSize_; }
const std::uint8_t* CDibImage::GetBits() const { return block_.empty() ? nullptr : palette() + 4 * paletteSize_; }

void CDibImage::SetPaletteEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (block_.empty() || index < 0 || index >= paletteSize_) return;
    std::uint8_t* e = palette() + 4 * index;
    e[0] = blue;
    e[1] = green;
    e[2] = red;
    e[3] = 0;
}

void CDibImage::GetPaletteEntry(int index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const {
    red = green = blue = 0;
    if (block_.empty() || index < 0 || index >= paletteSize_) return;
    const std::uint8_t* e = palette() + 4 * index;
    blue = e[0];
    green = e[1];
    red = e[2];
}

void CDibImage::BlendPalette(std::uint8_t red, std::uint8_t green, std::uint8_t blue, int percent) {
    if (block_.empty()) return;
    const int p = std::clamp(percent, 0, 100);
    const std::uint8_t toward[3] = {blue, green, red};
    std::uint8_t* e = palette();
    for (int i = 0; i < paletteSize_; ++i, e += 4)
        for (int c = 0; c < 3; ++c) e[c] = static_cast<std::uint8_t>((toward[c] * p + e[c] * (100 - p)) / 100);
}

void CDibImage::Clear(std::uint8_t value) {
    if (block_.empty()) return;
    std::fill(GetBits(), block_.data() + block_.size(), value);
}

void CDibImage::SetPixelIndex(int x, int y, std::uint8_t value) {
    if (block_.empty() || bitCount_ != 8 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    GetBits()[static_cast<std::size_t>(height_ - 1 - y) * rowBytes_ + x] = value;
}

bool CDibImage::SaveBitmapFile(const char16_t* path) const {
    if (block_.empty() || path == nullptr) return false;
    std::uint8_t header[kFileHeaderBytes] = {'B', 'M'};
    put32(header + 2, static_cast<std::uint32_t>(kFileHeaderBytes + block_.size()));
    put32(header + 10, static_cast<std::uint32_t>(kFileHeaderBytes + kHeaderBytes + 4 * paletteSize_));
    const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    auto write = [file](const void* bytes, std::size_t count) {
        DWORD written = 0;
        return WriteFile(file, bytes, static_cast<DWORD>(count), &written, nullptr) != FALSE && written == count;
    };
    const bool whole = write(header, sizeof header) && write(block_.data(), block_.size());
    CloseHandle(file);
    return whole;
}
