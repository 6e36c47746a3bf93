// Draws every image of an icon the way Windows draws icons: each image's data through
// CreateIconFromResourceEx, then DrawIconEx at its own size into a 32-bit DIB section filled
// with black and again with one filled with white.
// Usage: draw_icon_images ICON OUTPUT [ICON OUTPUT...]
// Each OUTPUT gets, per image in directory order: width and height (32-bit little-endian), then
// the pixels over black and then over white, rows from the top, each pixel as blue, green, red
// and a 4th byte to be ignored.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

uint32_t u32BigAt(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

// The image's size from its own data: a PNG's header, or a bitmap's info header (whose height
// counts the XOR and the AND rows). The directory says 0 for 256 pixels and more.
void imageSize(const std::vector<uint8_t>& image, int& width, int& height) {
    if (image.size() >= 24 && image[0] == 0x89 && image[1] == 'P') {
        width = static_cast<int>(u32BigAt(image, 16));
        height = static_cast<int>(u32BigAt(image, 20));
    } else {
        width = static_cast<int>(u32At(image, 4));
        height = static_cast<int>(u32At(image, 8)) / 2;
    }
}

// The image drawn over `background` (0x00RRGGBB), rows from the top.
bool draw(HICON icon, int width, int height, uint32_t background, std::vector<uint32_t>& pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc == nullptr || section == nullptr) {
        return false;
    }
    HGDIOBJ old = SelectObject(dc, section);
    auto* target = static_cast<uint32_t*>(bits);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::fill(target, target + count, background);
    GdiFlush();
    const bool drawn = DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL) != 0;
    GdiFlush();
    pixels.assign(target, target + count);
    SelectObject(dc, old);
    DeleteObject(section);
    DeleteDC(dc);
    return drawn;
}

// Draws every image of one icon into `output`; false after saying why it could not.
bool drawIcon(const char* path, const char* output) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    if (file.size() < 6) {
        std::fprintf(stderr, "%s: no icon\n", path);
        return false;
    }
    const size_t count = file[4] | file[5] << 8;
    std::ofstream out(output, std::ios::binary);
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * i;
        if (entry + 16 > file.size()) {
            std::fprintf(stderr, "%s: the directory is cut short\n", path);
            return false;
        }
        const uint32_t size = u32At(file, entry + 8);
        const uint32_t offset = u32At(file, entry + 12);
        if (offset > file.size() || size > file.size() - offset || size < 24) {
            std::fprintf(stderr, "%s: image %zu lies outside the file\n", path, i + 1);
            return false;
        }
        std::vector<uint8_t> image(file.begin() + offset, file.begin() + offset + size);
        int width = 0;
        int height = 0;
        imageSize(image, width, height);
        HICON icon = CreateIconFromResourceEx(image.data(), size, TRUE, 0x00030000, width, height,
                                              LR_DEFAULTCOLOR);
        if (icon == nullptr) {
            std::fprintf(stderr, "%s: image %zu: Windows does not load it (error %lu)\n", path,
                         i + 1, GetLastError());
            return false;
        }
        std::vector<uint32_t> overBlack;
        std::vector<uint32_t> overWhite;
        const bool drawn = draw(icon, width, height, 0x000000, overBlack) &&
                           draw(icon, width, height, 0xFFFFFF, overWhite);
        DestroyIcon(icon);
        if (!drawn) {
            std::fprintf(stderr, "%s: image %zu: Windows does not draw it\n", path, i + 1);
            return false;
        }
        const uint32_t header[2] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        for (const auto* pixels : {&overBlack, &overWhite}) {
            out.write(reinterpret_cast<const char*>(pixels->data()),
                      static_cast<std::streamsize>(pixels->size() * 4));
        }
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: draw_icon_images ICON OUTPUT [ICON OUTPUT...]\n");
        return 2;
    }
    for (int i = 1; i < argc; i += 2) {
        if (!drawIcon(argv[i], argv[i + 1])) {
            return 1;
        }
    }
    return 0;
}
