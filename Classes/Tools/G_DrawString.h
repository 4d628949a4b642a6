// G_DrawString.h: the text conversion hook of length-prefixed strings (all text is in the pictures).
#pragma once

namespace Tamsk {

class G_DrawString {
public:
    // Converts nothing: the output stays as the caller prepared it and the result is 0.
    static int code_convert(const char* from, const char* to, const char* in, unsigned inLength, char* out,
                            unsigned outLength);
    static int u2g(const char* in, unsigned inLength, char* out, unsigned outLength);
};

} // namespace Tamsk
