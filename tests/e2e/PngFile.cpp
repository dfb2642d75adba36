/*
 * Writes and reads 8-bit RGB PNG files with libpng for test images held as RgbImage, whose pixels
 * are 0xRRGGBB values stored row by row. WritePng checks the image's size, builds every row before
 * touching libpng and writes at the highest compression. ReadPng has libpng expand whatever the
 * file holds to 8-bit RGB, then packs each pixel back into the image. Both return to a setjmp
 * point when libpng fails, free libpng's structures and report failure.
 */
#include "e2e/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace e2e {

namespace {

// The deleter closes the file on every return path, including after libpng jumps back to setjmp.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::vector<png_byte> RowBytes(const RgbImage& image, int y) {
  std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
  for (int x = 0; x < image.width; ++x) {
    const std::uint32_t p = image.At(x, y);
    // 0x112233 gives the bytes 11 22 33.
    row[3 * x] = static_cast<png_byte>(p >> 16);
    row[3 * x + 1] = static_cast<png_byte>(p >> 8);
    row[3 * x + 2] = static_cast<png_byte>(p);
  }
  return row;
}

}  // namespace

// libpng reports its errors by longjmp: no object with a destructor may be live between
// setjmp and a call into it, so the rows are made before and the file outlives both.
bool WritePng(const std::filesystem::path& file, const RgbImage& image) {
  // The pixel count must match exactly: a 2 by 3 image needs 6 pixels.
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != std::size_t(image.width) * image.height)
    return false;
  std::vector<std::vector<png_byte>> rows;
  std::vector<png_bytep> rowPointers;
  for (int y = 0; y < image.height; ++y) rows.push_back(RowBytes(image, y));
  for (auto& row : rows) rowPointers.push_back(row.data());
  FilePtr out(std::fopen(file.string().c_str(), "wb"));
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Nonzero when libpng jumps back here on an error.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out.get());
  // The most compression: the approved frames are kept in the repository.
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rowPointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  // The flush result decides success; the file itself is closed by FilePtr.
  return std::fflush(out.get()) == 0;
}

std::optional<RgbImage> ReadPng(const std::filesystem::path& file) {
  FilePtr in(std::fopen(file.string().c_str(), "rb"));
  if (!in) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return std::nullopt;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  png_init_io(png, in.get());
  // Whatever the file holds (a palette, grey, 16 bits, alpha) comes out as 8-bit RGB.
  png_read_png(png, info,
               PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_STRIP_ALPHA | PNG_TRANSFORM_PACKING | PNG_TRANSFORM_EXPAND |
                   PNG_TRANSFORM_GRAY_TO_RGB,
               nullptr);
  const int w = static_cast<int>(png_get_image_width(png, info));
  const int h = static_cast<int>(png_get_image_height(png, info));
  png_bytepp rows = png_get_rows(png, info);
  // Any layout other than three channels after the transforms is reported as no image.
  const bool rgb = png_get_channels(png, info) == 3;
  RgbImage image;
  if (rgb) {
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const png_byte* p = rows[y] + 3 * x;
        // The bytes 11 22 33 give 0x112233.
        image.pixels[static_cast<std::size_t>(y) * w + x] = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
      }
  }
  // The rows belong to libpng, so they are copied out before this frees them.
  png_destroy_read_struct(&png, &info, nullptr);
  if (!rgb) return std::nullopt;
  return image;
}

}  // namespace e2e
