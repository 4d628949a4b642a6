// PngFile.h: RGBA8 pictures to and from PNG files (screenshots, the window icon).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hostcommon {

// Rows from the top, stride bytes apart; written to a temporary name and moved into place, so a
// failed write leaves no half file. False on any failure.
bool writePng(const std::string& path, int width, int height, const uint8_t* rgba, int stride);
// Any PNG as RGBA8 rows (width * 4 bytes each); false when unreadable or damaged.
bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

} // namespace hostcommon
