// WorldFiles.h: a scratch resource folder for the level-world readers, with the log captured.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plat/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace tamsk_test {

// Points the global resource root at a scratch folder for the length of a test, so that readers
// under test find the files written with put. TearDown restores the old root, which matters
// because the root is shared by the whole process.
class WorldFiles : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot_ = plat::FileUtils::instance().resourceRoot();
        plat::FileUtils::instance().setResourceRoot(dir_.path());
    }
    void TearDown() override { plat::FileUtils::instance().setResourceRoot(oldRoot_); }

    // Writes GameRes/<name>.
    void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        dir_.write("GameRes/" + name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    static std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
        // Only ever shortens: a size beyond the end returns the bytes unchanged.
        if (bytes.size() > size) bytes.resize(size);
        return bytes;
    }

    TempDir dir_;
    LogCapture log_;

private:
    std::string oldRoot_;
};

} // namespace tamsk_test
