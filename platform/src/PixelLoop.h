// PixelLoop.h: the mark for loops that visit every pixel of a picture, left out of fuzz coverage.
// Their branches follow pixel values, not the file's structure: tracing each comparison there
// costs most of a fuzz run's time and tells the fuzzer nothing. The sanitizers still check them.
#pragma once

#if defined(__clang__)
#define TAMSK_PIXEL_LOOP __attribute__((no_sanitize("coverage")))
#else
#define TAMSK_PIXEL_LOOP
#endif
