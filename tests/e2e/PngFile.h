// Pictures as PNG files (RGB, 8 bits a channel) through libpng, for frames a person looks
// at and approves.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace e2e {

// Pixels as 0x00RRGGBB, top row first.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// False when the file could not be written.
bool WritePng(const std::filesystem::path& file, const RgbImage& image);
// Nullopt when the file is missing or no PNG libpng reads; any PNG comes back as RGB.
std::optional<RgbImage> ReadPng(const std::filesystem::path& file);

}  // namespace e2e
