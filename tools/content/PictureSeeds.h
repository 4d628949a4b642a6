// PictureSeeds.h: small pictures in both shipped encodings (PNG and JPEG, several sizes and
// qualities) for the picture decoder's fuzz corpus, and save records for the record's; not part
// of the resource folder.
#pragma once
#include <string>

namespace TamskContent {

// Writes the pictures into dir (made if missing); false with *error when a file cannot be written.
bool writePictureSeeds(const std::string& dir, std::string* error);

// Writes "record.sav" images for the sample tables (a new player's, one well into the game).
bool writeRecordSeeds(const std::string& dir, std::string* error);

} // namespace TamskContent
