// UiWorld.h: a complete small UI resource set (layout, animations, sheets, pictures) written through
// the format writers, with a fresh UI data and UI manager over it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Ctrl/Animation.h"
#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/UI/UI_Mgr.h"
#include "plat/PngFile.h"
#include "plat/TextureCache.h"
#include "tests/ui/UiFixture.h"
#include "tools/formats/AnimWriter.h"
#include "tools/formats/SheetWriter.h"

namespace tamsk_test {

// Colours of the four 8 x 8 modules of UI sheet 0, left to right in its picture.
constexpr uint32_t UI_RED = 0xFF0000FF, UI_GREEN = 0x00FF00FF, UI_BLUE = 0x0000FFFF, UI_WHITE = 0xFFFFFFFF;

// Form numbers and blocks of the test layout.
constexpr int UF_TEST = 0;       // blocks below
constexpr int UF_FRAME_ONLY = 1;
constexpr int UF_STRIP = 3;      // the shared strip's form
constexpr int UB_ANIMATED = 1;   // anim 0, action 1: red, green, blue, one tick each
constexpr int UB_BUTTON = 2;     // anim 0, action 0: red (normal), green (pressed)
constexpr int UB_NO_ANIM = 3;    // animation 9: beyond the two UI animations
constexpr int UB_EMPTY_SHEET = 4; // anim 1: its sheet 1 failed to load
constexpr int UB_NOTHING = 5;    // no animation at all
constexpr int UB_BAD_ACTION = 6; // anim 0, action 40: beyond its actions
constexpr int UB_ALTERNATE = 7;  // starts on its alternate pair (anim 0, action 2: white)
constexpr int UB_TEST_COUNT = 8;

class UiWorldTest : public UiDataTest {
protected:
    void SetUp() override {
        UiDataTest::SetUp();
        resetUiMgr();
        savedTable_ = Tamsk::Animation::getAniMLGs();
        savedCount_ = Tamsk::Animation::getAniMLGCount();
        plat::TextureCache::instance().removeAllTextures();
    }
    void TearDown() override {
        resetUiMgr();
        Tamsk::Animation::setAniMLGs(savedTable_, savedCount_);
        plat::TextureCache::instance().removeAllTextures();
        UiDataTest::TearDown();
    }
    static void resetUiMgr() {
        Tamsk::G_SharedPool::getShared()->del(Tamsk::UI_Mgr::getShared());
    }

    // A picture of w x h cells of 8 x 8 pixels, one colour per cell, row by row.
    void writePicture(const std::string& name, const std::vector<uint32_t>& cells, int cols,
                      const std::string& folder = "GameRes/") {
        const int rows = static_cast<int>(cells.size()) / cols, w = cols * 8, h = rows * 8;
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = cells[static_cast<size_t>((y / 8) * cols + x / 8)];
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c >> 24; p[1] = (c >> 16) & 0xFF; p[2] = (c >> 8) & 0xFF; p[3] = c & 0xFF;
            }
        std::vector<uint8_t> png;
        ASSERT_TRUE(plat::encodePng(w, h, px.data(), static_cast<size_t>(w) * 4, png));
        TamskFormats::writeFile(dir_.file(folder + name + ".gifppic"), png);
    }

    // A sheet of n 8 x 8 modules side by side in the named picture.
    static std::vector<uint8_t> sheet(const std::string& picture, int n) {
        TamskFormats::SheetDesc s;
        for (int i = 0; i < n; ++i) s.modules.push_back({i * 8, 0, 8, 8});
        s.picture = picture;
        return TamskFormats::writeModuleSheet(s);
    }

    // An animation on one sheet: frame i shows module i centred on the anchor.
    static TamskFormats::AnimDesc moduleAnim(int sheetId, int modules, const std::vector<std::vector<int>>& actions) {
        TamskFormats::AnimDesc a;
        a.sheetIds = {sheetId};
        a.colBoxes = {{-4, -4, 4, 4}};
        a.attBoxes = {{0, 0, 0, 0}};
        a.mechs = {{0, 0, 0, 0, 0}};
        for (int m = 0; m < modules; ++m) {
            a.moduleRefs.push_back({sheetId, m});
            TamskFormats::AnimFrame f;
            f.placements.push_back({0, m, -4, -4});
            a.frames.push_back(f);
        }
        for (const auto& frames : actions) {
            TamskFormats::AnimAction act;
            for (int f : frames) act.entries.push_back({f, 1, 0});
            a.actions.push_back(act);
        }
        return a;
    }

    static TamskFormats::UIBlockDesc& place(TamskFormats::UIFormDesc& form, int x, int y, int anim, int action) {
        return form.addAtScreen(x, y, 20, 20, anim, action);
    }

    // The layout of the constants above. Block centres: block b of the test form at (100b + 10, 110).
    TamskFormats::UILayoutDesc layout() {
        using TamskFormats::UIFormDesc;
        UIFormDesc test = UIFormDesc::onCanvas();
        test.blocks[0].anim = 0; // the frame names a picture; it must never be drawn
        test.blocks[0].action = 2;
        const int anims[UB_TEST_COUNT][2] = {{0, 2}, {0, 1}, {0, 0}, {9, 0}, {1, 0}, {-1, -1}, {0, 40}, {0, 0}};
        for (int b = 1; b < UB_TEST_COUNT; ++b) place(test, 100 * b, 100, anims[b][0], anims[b][1]);
        test.blocks[UB_ALTERNATE].altAnim = 0;
        test.blocks[UB_ALTERNATE].altAction = 2;
        test.blocks[UB_ALTERNATE].startAlternate = true;

        UIFormDesc strip = UIFormDesc::onCanvas();
        place(strip, 10, 300, 0, 1);  // 1: unused by the strip
        place(strip, 40, 300, 0, 1);  // 2, 3: title bar
        place(strip, 70, 300, 0, 1);
        place(strip, 100, 300, 0, 1); // 4, 5: money panel
        place(strip, 130, 300, 0, 1);
        place(strip, 160, 300, -1, -1); // 6: money slot
        place(strip, 190, 300, 0, 3); // 7: title, one frame per title
        strip.addAtScreen(700, 20, 60, 40, 0, 0); // 8: back button

        TamskFormats::UILayoutDesc l;
        l.forms = {test, UIFormDesc::onCanvas(), UIFormDesc::onCanvas(), strip};
        return l;
    }

    // Writes the whole set and loads it; sheet 1 is left out on purpose.
    void buildWorld() {
        writePicture("ui0", {UI_RED, UI_GREEN, UI_BLUE, UI_WHITE}, 4);
        writeRes("0.umd", sheet("ui0", 4));
        std::vector<std::vector<uint8_t>> anims;
        anims.push_back(TamskFormats::writeAnimation(moduleAnim(0, 4, {{0, 1}, {0, 1, 2}, {3}, {0, 1, 2, 3}})));
        anims.push_back(TamskFormats::writeAnimation(moduleAnim(1, 1, {{0}})));
        writeRes("show.gameshowi", TamskFormats::writeUIAnimBundle(anims, 2));
        writeLayout(layout());
        load();
        Tamsk::UI_Mgr::getShared()->init();
    }

    Tamsk::G_AnimMLG** savedTable_ = nullptr;
    int savedCount_ = 0;
};

} // namespace tamsk_test
