// G_DrawString.cpp: the text conversion hook.
#include "Classes/Tools/G_DrawString.h"

namespace Tamsk {

int G_DrawString::code_convert(const char*, const char*, const char*, unsigned, char*, unsigned) {
    // The game never shows stored texts, so no character set conversion is carried.
    return 0;
}

int G_DrawString::u2g(const char* in, unsigned inLength, char* out, unsigned outLength) {
    return code_convert("utf-8", "gb2312", in, inLength, out, outLength);
}

} // namespace Tamsk
