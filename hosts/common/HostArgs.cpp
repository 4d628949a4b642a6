// HostArgs.cpp: strict number parsing: a typo in an option must not become 0 silently.
#include "hosts/common/HostArgs.h"

#include <cerrno>
#include <cstdlib>

namespace hostcommon {

bool parseLong(const std::string& text, long min, long max, long& out) {
    // The longest 64-bit value, -9223372036854775808, has exactly 20 characters.
    if (text.empty() || text.size() > 20)
        return false;
    // strtol alone would accept leading spaces and a plus sign, so " 5" and "+5" are refused here,
    // as is a lone "-".
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-' && text.size() > 1))
            return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would look
    // like a new one.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}

bool parseSize(const std::string& text, int min, int max, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    // Parsed into locals, so a bad height leaves both outputs untouched.
    long w = 0, h = 0;
    if (!parseLong(text.substr(0, x), min, max, w) || !parseLong(text.substr(x + 1), min, max, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::string versionLine(const char* program, int abiVersion) {
    return std::string(program) + " " + TAMSK_VERSION_TEXT + " (C ABI " + std::to_string(abiVersion) + ")";
}

} // namespace hostcommon
