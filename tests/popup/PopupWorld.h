// PopupWorld.h: a small UI world for the popups (forms 2, 9, 11, 12 and their pictures), the record
// on small tables, a recording renderer, recorded sounds and advertising slots, and fresh popup
// singletons for every test.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/Popup_About.h"
#include "Classes/Popup/Popup_Dlg.h"
#include "Classes/Popup/Popup_Help.h"
#include "Classes/Popup/Popup_Sheild.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Music.h"
#include "plat/Audio.h"
#include "plat/Clock.h"
#include "plat/HostBridge.h"
#include "plat/Touch.h"
#include "tests/popup/PopupRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/UiWorld.h"
#include "tools/formats/ProgressTables.h"

namespace tamsk_test {

// Picture sizes tell the recorded quads apart.
constexpr int UI_SHEET_W = 32, UI_SHEET_H = 8;   // ui0: modules red, green, blue, white
constexpr int FONT_W = 80, FONT0_H = 16, FONT1_H = 24; // num1 / num2: ten 8-pixel digits
constexpr int BAR_W = 96, BAR_H = 8;
constexpr int WEAPON_W = 48, WEAPON_H = 80;      // 2 x 5 cells of 24 x 16
constexpr int PAGE_W = 160, PAGE_H = 96;         // help pages and the about background

class PopupWorld : public UiWorldTest {
protected:
    void SetUp() override {
        UiWorldTest::SetUp();
        resetPopupSingletons();
        Tamsk::G_HeroData::destroyShared();
        savedWritable_ = plat::FileUtils::instance().writablePath();
        plat::FileUtils::instance().setWritablePath(save_.path());
        plat::setDateProvider([](void*) { return 20261223; }, nullptr);
        Tamsk::G_Config::initScreenInfo(800, 480);
        plat::Renderer::setCurrent(&rec);
        rec.beginFrame(800, 480);
        plat::Audio::instance().setBackend(&audio);
        Tamsk::G_Music::getShared()->reset();
        plat::HostBridge::setHandler(&PopupWorld::hostCall, this);
    }
    void TearDown() override {
        plat::HostBridge::setHandler(nullptr, nullptr);
        resetPopupSingletons();
        Tamsk::G_ImageNum::releaseImageNum();
        Tamsk::G_HeroData::destroyShared();
        Tamsk::G_Music::getShared()->reset();
        plat::Audio::instance().setBackend(nullptr);
        plat::Renderer::setCurrent(nullptr);
        plat::setDateProvider(nullptr, nullptr);
        plat::FileUtils::instance().setWritablePath(savedWritable_);
        UiWorldTest::TearDown();
    }

    static void resetPopupSingletons() {
        Tamsk::Popup_Dlg::destroyShared();
        Tamsk::Popup_Help::destroyShared();
        Tamsk::Popup_About::destroyShared();
        Tamsk::Popup_Sheild::destroyShared();
    }

    // Weapons: price 3000, full durability 100; armour: price 800, full 200. Level 0 pays 150.
    void writeTables() {
        TamskFormats::WeaponTable w;
        for (int i = 0; i < 3; ++i) {
            TamskFormats::WeaponRow r;
            r.id = i; r.damage = 10; r.durability = 100; r.price = 3000;
            w.rows.push_back(r);
        }
        TamskFormats::ArmourTable a;
        for (int i = 0; i < 4; ++i) a.rows.push_back(TamskFormats::ArmourRow{i, 200, 800});
        TamskFormats::LevelTable l;
        for (int i = 0; i < 3; ++i) l.rows.push_back(TamskFormats::LevelRow{i, 10, 60, 1, 150 + 100 * i});
        writeRes("weapon.bin", TamskFormats::writeWeaponTable(w));
        writeRes("armour.bin", TamskFormats::writeArmourTable(a));
        writeRes("level.bin", TamskFormats::writeLevelTable(l));
    }

    // Pictures of the popups under "uiRes/", each of its own size; a name in `skip` is left out.
    void writePictures(const std::vector<std::string>& skip = {}) {
        auto want = [&](const std::string& n) { return std::find(skip.begin(), skip.end(), n) == skip.end(); };
        auto cells = [](int cols, int rows, uint32_t c) { return std::vector<uint32_t>(size_t(cols) * rows, c); };
        const struct { const char* name; int cols, rows; } pics[] = {
            {"over_bg", 12, 6}, {"over_b1", 10, 5}, {"over_b2", 11, 5}, {"b_cancel", 5, 5},
            {"about_str", 20, 4}, {"def_shield", 16, 10}, {"dlg_head1", 1, 1}, {"dlg_head2", 1, 1},
            {"dlg_deco1", 1, 1}, {"dlg_deco2", 1, 1}, {"dlg_skip", 1, 1},
            {"bar_dur", BAR_W / 8, BAR_H / 8}, {"weapon", WEAPON_W / 8, WEAPON_H / 8},
        };
        for (const auto& p : pics)
            if (want(p.name)) writePicture(p.name, cells(p.cols, p.rows, UI_WHITE), p.cols, "uiRes/");
        // The two digit fonts the popups use: digit d is cell d.
        for (int f = 0; f < 7; ++f) {
            const std::string name = "num" + std::to_string(f + 1);
            if (!want(name)) continue;
            std::vector<uint32_t> font;
            for (int row = 0; row < (f == 0 ? FONT0_H : f == 1 ? FONT1_H : 8) / 8; ++row)
                for (int d = 0; d < 10; ++d) font.push_back(0x10101000u * d + 0xFF);
            writePicture(name, font, 10, "uiRes/");
        }
        // Pages and the about background are JPEG by name; the reader goes by content.
        for (const char* jp : {"help_1", "help_2", "help_3", "common_bg"}) {
            if (!want(jp)) continue;
            writePicture(jp, cells(PAGE_W / 8, PAGE_H / 8, UI_BLUE), PAGE_W / 8, "uiRes/");
            const std::string from = dir_.file(std::string("uiRes/") + jp + ".gifppic");
            std::rename(from.c_str(), dir_.file(std::string("uiRes/") + jp + ".gifjpic").c_str());
        }
    }

    // Screen rectangles of the popup forms' blocks.
    TamskFormats::UILayoutDesc popupLayout() {
        using TamskFormats::UIFormDesc;
        std::vector<UIFormDesc> forms(13, UIFormDesc::onCanvas());
        // 2: pause: a panel, then buttons 0..4 at x 100, 220, ... 580.
        forms[2].addAtScreen(50, 50, 700, 380, 0, 1);
        for (int i = 0; i < 5; ++i) forms[2].addAtScreen(100 + 120 * i, 200, 80, 60, 0, 0);
        // 9: pass: panel, kills, head shots, reward, three decorations, replay, level select.
        forms[9].addAtScreen(200, 50, 400, 300, 0, 1);
        for (int i = 0; i < 3; ++i) forms[9].addAtScreen(300, 100 + 50 * i, 200, 30, -1, -1);
        for (int i = 0; i < 3; ++i) forms[9].addAtScreen(220 + 40 * i, 60, 20, 20, 0, 1);
        forms[9].addAtScreen(250, 300, 100, 50, 0, 0);
        forms[9].addAtScreen(450, 300, 100, 50, 0, 0);
        // 11: challenge result: panel, kills, head shots, score, replay, level select.
        forms[11].addAtScreen(200, 50, 400, 300, 0, 1);
        for (int i = 0; i < 3; ++i) forms[11].addAtScreen(300, 100 + 50 * i, 200, 30, -1, -1);
        forms[11].addAtScreen(250, 300, 100, 50, 0, 0);
        forms[11].addAtScreen(450, 300, 100, 50, 0, 0);
        // 12: repair: pieces 1, 3, 5; item 2 (one frame per armour); bar 4 (its slot); price 6; close 7;
        // button 8.
        forms[12].addAtScreen(200, 50, 400, 380, 0, 1);
        forms[12].addAtScreen(260, 110, 80, 80, 0, 3);
        forms[12].addAtScreen(220, 60, 20, 20, 0, 1);
        forms[12].addAtScreen(320, 250, 100, 10, 0, 2); // the bar's slot
        forms[12].addAtScreen(560, 60, 20, 20, 0, 1);
        forms[12].addAtScreen(350, 280, 100, 30, -1, -1);
        forms[12].addAtScreen(560, 100, 40, 40, -1, -1);
        forms[12].addAtScreen(350, 350, 100, 50, 0, 0);
        TamskFormats::UILayoutDesc l;
        l.forms = forms;
        return l;
    }

    void buildPopupWorld(const std::vector<std::string>& skipPictures = {}) {
        writePicture("ui0", {UI_RED, UI_GREEN, UI_BLUE, UI_WHITE}, 4);
        writeRes("0.umd", sheet("ui0", 4));
        std::vector<std::vector<uint8_t>> anims;
        anims.push_back(TamskFormats::writeAnimation(moduleAnim(0, 4, {{0, 1}, {0, 1, 2}, {3}, {0, 1, 2, 3}})));
        writeRes("show.gameshowi", TamskFormats::writeUIAnimBundle(anims, 1));
        writeLayout(popupLayout());
        writeTables();
        writePictures(skipPictures);
        load();
        Tamsk::UI_Mgr::getShared()->init();
        Tamsk::G_ImageNum::initImageNum();
    }

    // --- reading what was drawn ---
    static bool isSize(const plat::Texture2D* t, int w, int h) {
        return t && t->getPixelsWide() == w && t->getPixelsHigh() == h;
    }
    // Quads drawn from textures of one size, in drawing order.
    std::vector<QuadRecorder::Draw> drawsOf(int w, int h) const {
        std::vector<QuadRecorder::Draw> out;
        for (const auto& d : rec.draws)
            if (isSize(d.texture, w, h)) out.push_back(d);
        return out;
    }
    // Centre of a quad in design coordinates (y down).
    static plat::Vec2 centre(const QuadRecorder::Draw& d) {
        const auto b = QuadRecorder::box(d.quad);
        return plat::Vec2{(b.l + b.r) / 2, 480 - (b.b + b.t) / 2};
    }
    static float width(const QuadRecorder::Draw& d) {
        const auto b = QuadRecorder::box(d.quad);
        return b.r - b.l;
    }
    // Which UI module (0 red .. 3 white) a UI sheet quad shows.
    static int module(const QuadRecorder::Draw& d) {
        return static_cast<int>(std::min(d.quad.tl.u, d.quad.tr.u) * 4 + 0.01f);
    }
    // The UI module drawn nearest to a design point, -1 when none within 2 pixels.
    int moduleAt(int x, int y) const {
        for (const auto& d : drawsOf(UI_SHEET_W, UI_SHEET_H)) {
            const plat::Vec2 c = centre(d);
            if (std::abs(c.x - x) <= 2 && std::abs(c.y - y) <= 2) return module(d);
        }
        return -1;
    }
    // The digits drawn in a font on the row of design y (within 4 pixels), left to right.
    std::string digits(int fontH, int y) const {
        std::vector<QuadRecorder::Draw> ds;
        for (const auto& d : drawsOf(FONT_W, fontH))
            if (std::abs(centre(d).y - y) <= 4) ds.push_back(d);
        std::sort(ds.begin(), ds.end(), [](const auto& a, const auto& b) { return a.quad.tl.x < b.quad.tl.x; });
        std::string s;
        for (const auto& d : ds) s += static_cast<char>('0' + static_cast<int>(std::min(d.quad.tl.u, d.quad.tr.u) * 10 + 0.01f));
        return s;
    }

    // --- sounds and host calls ---
    int soundCount(const std::string& name) const {
        int n = 0;
        for (const std::string& c : audio.calls())
            if (c.find("effect.play music/" + name + ".mp3") == 0) ++n;
        return n;
    }
    static bool hostCall(void* user, const char*, const char* method, const char*, const int* args, int argCount,
                         int*) {
        auto* self = static_cast<PopupWorld*>(user);
        if (std::string(method) != "openAD" || argCount != 1) return false;
        self->adSlots.push_back(args[0]);
        return true;
    }

    // A finger at a design point (the screen is not scaled unless a test scales it).
    plat::Touch* finger(float x, float y) {
        touches_.push_back(std::make_unique<plat::Touch>(0, x * Tamsk::G_Config::getScaleX(), y * Tamsk::G_Config::getScaleY()));
        return touches_.back().get();
    }

    PopupRecorder rec;
    plat::RecordingAudioBackend audio;
    std::vector<int> adSlots;
    TempDir save_;
    std::string savedWritable_;
    std::vector<std::unique_ptr<plat::Touch>> touches_;
};

} // namespace tamsk_test
