// fuzz_basedata.cpp: any bytes as the base data file, read as start-up reads it.
#include <cstddef>
#include <cstdint>

#include "Classes/Data/G_BaseData.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tamsk_fuzz::putFile("2.gameres", data, size);
    Tamsk::G_BaseData base;
    return base.getBytesRead() <= size ? 0 : -1;
}
