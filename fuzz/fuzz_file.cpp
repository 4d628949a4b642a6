// Fuzz target: every reader of the binary stream on arbitrary bytes, in both byte orders.
#include <cstdint>

#include "Classes/Tools/G_File.h"
#include "fuzz/FuzzFiles.h"

// Uses the input twice, as the file to read and as the list of calls to make on it. Each byte
// modulo 8 picks the next call on one shared stream, so every reader starts wherever the calls
// before it left off.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tamsk_fuzz::putFile("any.bin", data, size);
    Tamsk::G_File file("GameRes/any.bin", Tamsk::G_File::FILE_OPEN_READ);
    if (size && (data[0] & 1))
        file.setEndian(Tamsk::G_File::FILE_ENDIAN_LITTLE);
    char buf[64];
    // Two steps more than there are bytes, so an empty input still makes two readByte calls.
    for (size_t i = 0; i < size + 2; ++i) {
        switch ((size ? data[i % size] : 0) % 8) {
        case 0:
            file.readByte();
            break;
        case 1:
            file.readShort();
            break;
        case 2:
            file.readInt();
            break;
        case 3:
            delete[] file.readString();
            break;
        case 4:
            delete[] file.readUTF();
            break;
        case 5:
            file.readData(buf, sizeof buf);
            break;
        case 6:
            // The signed cast allows backward skips: a next byte of 0xFF skips by -1.
            file.skip(size ? static_cast<int8_t>(data[(i + 1) % size]) : 1);
            break;
        default:
            file.readBool();
            break;
        }
    }
    return 0;
}
