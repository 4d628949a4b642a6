// UiFixture.h: a scratch resource folder holding UI data files, and a fresh UI_Data over it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/UI/UI_Data.h"
#include "plat/FileUtils.h"
#include "tests/support/TempDir.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/UIFormats.h"

namespace tamsk_test {

class UiDataTest : public ::testing::Test {
protected:
    // The root is saved and redirected before the purge, so the next getShared reads from the
    // scratch folder.
    void SetUp() override {
        savedRoot_ = plat::FileUtils::instance().resourceRoot();
        plat::FileUtils::instance().setResourceRoot(dir_.path());
        Tamsk::UI_Data::purgeShared();
    }
    void TearDown() override {
        Tamsk::UI_Data::purgeShared();
        plat::FileUtils::instance().setResourceRoot(savedRoot_);
        // Screen size and scales are global and tests change them, so the defaults are put back
        // for whichever test runs next.
        Tamsk::G_Config::screen_width = 800;
        Tamsk::G_Config::screen_height = 480;
        Tamsk::G_Config::game_scaleX = 1.0f;
        Tamsk::G_Config::game_scaleY = 1.0f;
    }

    void writeRes(const std::string& name, const std::vector<uint8_t>& bytes) {
        TamskFormats::writeFile(dir_.file("GameRes/" + name), bytes);
    }
    void writeLayout(const TamskFormats::UILayoutDesc& layout) { writeRes("5.gameres", TamskFormats::writeUILayout(layout)); }
    // Purging first makes each call read the file again with the current screen size. Pointers
    // from an earlier load must not be used afterwards, so copy what is needed before reloading.
    Tamsk::UI_Data* load() {
        Tamsk::UI_Data::purgeShared();
        return Tamsk::UI_Data::getShared();
    }

    TempDir dir_;
    std::string savedRoot_;
};

} // namespace tamsk_test
