// LogCapture.h: collects the library's log lines during a test.
#pragma once
#include <string>
#include <vector>

#include "plat/Log.h"

namespace tamsk_test {

// Routes the platform's log sink into a vector for as long as the object lives: the constructor
// registers a static function with `this` as its user pointer, the destructor clears the sink
// rather than restoring an earlier one, and the queries scan the collected lines for a substring.
class LogCapture {
public:
    LogCapture() { plat::setLogSink(&LogCapture::sink, this); }
    ~LogCapture() { plat::setLogSink(nullptr, nullptr); }

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& part) const {
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int count(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    void clear() { lines_.clear(); }

private:
    static void sink(void* user, const char* line) { static_cast<LogCapture*>(user)->lines_.push_back(line); }
    std::vector<std::string> lines_;
};

} // namespace tamsk_test
