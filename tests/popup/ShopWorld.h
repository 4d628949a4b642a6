// ShopWorld.h: the UI world of the armory and reward popups (forms 3, 6, 7, 8 and their pictures),
// ten weapons and four armours with their own prices, and readers of what was drawn.
#pragma once
#include <cstdio>

#include "Classes/Tools/G_Tools.h"
#include "tests/popup/PopupWorld.h"

namespace tamsk_test {

// UI sheet: eleven modules side by side; a block held on entry e of action 3 shows module e.
constexpr int SHOP_SHEET_MODULES = 11;
constexpr int SHOP_SHEET_W = SHOP_SHEET_MODULES * 8, SHOP_SHEET_H = 8;
constexpr int FONT3_W = 88, FONT3_H = 32; // "0123456789/"

// Picture sizes, each of its own so the quads can be told apart.
struct ShopPicture {
    const char* name;
    int w, h;
};
constexpr ShopPicture SHOP_PICTURES[] = {
    {"weapon_bg", 64, 16},      {"weapon_sel", 56, 16},   {"equipped", 16, 8},      {"login_received", 24, 24},
    {"login_bg", 200, 120},     {"login_closing", 32, 24}, {"login_get1", 64, 32},   {"turn_table", 120, 120},
    {"turn_point", 16, 24},     {"daily_bg", 240, 400},   {"daily_get_1", 72, 40},  {"daily_get_2", 72, 48},
    {"daily_get_3", 72, 56},    {"daily_close", 40, 32},  {"achi_bg", 320, 200},    {"achi_close", 48, 32},
};
inline ShopPicture shopPicture(const std::string& name) {
    for (const auto& p : SHOP_PICTURES)
        if (name == p.name) return p;
    return ShopPicture{"", 0, 0};
}

// Weapon w costs 1000 * (w + 1), has full durability 100 + w, fires automatically when w is odd
// and rates (w % 4, 1, 2, 3). Armour j costs 500 * (j + 1), full durability 50.
inline int weaponPrice(int w) { return 1000 * (w + 1); }
inline int armourPrice(int j) { return 500 * (j + 1); }

class ShopWorld : public PopupWorld {
protected:
    // Form 6 (weapon shop) places; the list area is 200 x 100 at (40, 100), rows of 16 pixels.
    static constexpr int LIST_L = 40, LIST_T = 100, LIST_W = 200, LIST_H = 100, ROW_H = 16;
    static constexpr int BUY_X = 120, BUY_Y = 420, CLOSE_X = 755, CLOSE_Y = 85;
    // Form 7 (armour shop): button i centred at (160 + 150 i, 350); the strip's back at (730, 40).
    static int armourButtonX(int i) { return 160 + 150 * i; }
    static constexpr int ARMOUR_BUTTON_Y = 350, BACK_X = 730, BACK_Y = 40;
    // Form 8 (lottery): wheel centre (350, 200), prize (620, 170), spin button (600, 330),
    // label (560, 390), number (650, 430).
    static constexpr int SPIN_X = 600, SPIN_Y = 330;

    void SetUp() override {
        PopupWorld::SetUp();
        Tamsk::G_Tools::setRandomState(Tamsk::G_Tools::RANDOM_INITIAL_STATE);
    }
    void TearDown() override {
        Tamsk::G_Tools::setRandomState(Tamsk::G_Tools::RANDOM_INITIAL_STATE);
        PopupWorld::TearDown();
    }

    TamskFormats::UILayoutDesc shopLayout(int weaponFormBlocks = 14) {
        using TamskFormats::UIFormDesc;
        std::vector<UIFormDesc> forms(9, UIFormDesc::onCanvas());
        // 3: the shared strip, as the menu screens have it.
        UIFormDesc& strip = forms[3];
        for (int i = 0; i < 5; ++i) strip.addAtScreen(10 + 30 * i, 300, 20, 20, 0, 1);
        strip.addAtScreen(160, 450, 100, 20, -1, -1); // 6: money
        strip.addAtScreen(190, 300, 20, 20, 0, 3);    // 7: title
        strip.addAtScreen(700, 20, 60, 40, 0, 0);     // 8: back
        // 6: weapon shop.
        UIFormDesc& w = forms[6];
        w.addAtScreen(0, 0, 4, 4, -1, -1);               // 1: unused
        w.addAtScreen(20, 60, 360, 400, 0, 1);           // 2: left pane
        w.addAtScreen(LIST_L, LIST_T, LIST_W, LIST_H, -1, -1); // 3: list
        w.addAtScreen(420, 60, 360, 400, 0, 1);          // 4: right pane
        w.addAtScreen(580, 130, 40, 40, -1, -1);         // 5: large picture centre (600, 150)
        for (int i = 0; i < 4; ++i) w.addAtScreen(450, 300 + 30 * i, 20, 20, 0, 3); // 6..9: bars
        w.addAtScreen(700, 100, 20, 20, 0, 1);           // 10: automatic fire
        w.addAtScreen(500, 250, 20, 20, 0, 1);           // 11: price tag
        w.addAtScreen(560, 240, 80, 20, -1, -1);         // 12: price centre (600, 250)
        w.addAtScreen(740, 70, 30, 30, 0, 3);            // 13: close
        w.addAtScreen(60, 400, 120, 40, 0, 3);           // 14: buy / equip
        w.blocks.resize(static_cast<size_t>(weaponFormBlocks) + 1);
        // 7: armour shop.
        UIFormDesc& a = forms[7];
        a.addAtScreen(0, 0, 4, 4, -1, -1);
        a.addAtScreen(100, 100, 20, 20, 0, 1);
        a.addAtScreen(130, 100, 20, 20, 0, 1);
        for (int i = 0; i < 4; ++i) a.addAtScreen(150 + 150 * i, 200, 20, 20, 0, 3);   // 4..7
        for (int i = 0; i < 4; ++i) a.addAtScreen(150 + 150 * i, 240, 20, 20, 0, 1);   // 8..11
        for (int i = 0; i < 4; ++i) a.addAtScreen(130 + 150 * i, 280, 60, 20, -1, -1); // 12..15
        for (int i = 0; i < 4; ++i) a.addAtScreen(120 + 150 * i, 330, 80, 40, 0, 3);   // 16..19
        // 8: lottery.
        UIFormDesc& t = forms[8];
        t.addAtScreen(0, 0, 4, 4, -1, -1);
        t.addAtScreen(100, 420, 20, 20, 0, 1);
        t.addAtScreen(130, 420, 20, 20, 0, 1);
        t.addAtScreen(300, 150, 100, 100, -1, -1); // 4: wheel
        t.addAtScreen(600, 150, 40, 40, 0, 3);     // 5: prize
        t.addAtScreen(550, 300, 100, 60, 0, 1);    // 6: spin
        t.addAtScreen(550, 380, 20, 20, 0, 3);     // 7: label
        t.addAtScreen(600, 420, 100, 20, -1, -1);  // 8: number
        TamskFormats::UILayoutDesc l;
        l.forms = forms;
        return l;
    }

    void writeShopTables(int weapons = 10, int armours = 4) {
        TamskFormats::WeaponTable w;
        for (int i = 0; i < weapons; ++i) {
            TamskFormats::WeaponRow r;
            r.id = i; r.damage = 10; r.durability = 100 + i; r.autoFire = i % 2; r.price = weaponPrice(i);
            r.ratings[0] = i % 4; r.ratings[1] = 1; r.ratings[2] = 2; r.ratings[3] = 3;
            w.rows.push_back(r);
        }
        TamskFormats::ArmourTable a;
        for (int j = 0; j < armours; ++j) a.rows.push_back(TamskFormats::ArmourRow{j, 50, armourPrice(j)});
        TamskFormats::LevelTable l;
        l.rows.push_back(TamskFormats::LevelRow{0, 10, 60, 1, 150});
        writeRes("weapon.bin", TamskFormats::writeWeaponTable(w));
        writeRes("armour.bin", TamskFormats::writeArmourTable(a));
        writeRes("level.bin", TamskFormats::writeLevelTable(l));
    }

    struct Options {
        std::vector<std::string> skipPictures;
        int weapons = 10, armours = 4;
        int weaponFormBlocks = 14;
        bool writeLayoutFile = true;
    };

    void buildShopWorld() { buildShopWorld(Options{}); }
    void buildShopWorld(const Options& o) {
        std::vector<uint32_t> colours;
        for (int m = 0; m < SHOP_SHEET_MODULES; ++m) colours.push_back(0x10203000u * (m + 1) + 0xFF);
        writePicture("ui0", colours, SHOP_SHEET_MODULES);
        writeRes("0.umd", sheet("ui0", SHOP_SHEET_MODULES));
        std::vector<int> all;
        for (int m = 0; m < SHOP_SHEET_MODULES; ++m) all.push_back(m);
        std::vector<std::vector<uint8_t>> anims;
        anims.push_back(TamskFormats::writeAnimation(moduleAnim(0, SHOP_SHEET_MODULES, {{0, 1}, {0, 1, 2}, {3}, all})));
        writeRes("show.gameshowi", TamskFormats::writeUIAnimBundle(anims, 1));
        // A fixture may build several worlds in one folder: what is left out must be gone.
        for (const std::string& n : o.skipPictures) std::remove(dir_.file("uiRes/" + n + ".gifppic").c_str());
        if (o.writeLayoutFile) writeLayout(shopLayout(o.weaponFormBlocks));
        else std::remove(dir_.file("GameRes/5.gameres").c_str());
        writeShopTables(o.weapons, o.armours);
        writePictures(o.skipPictures);
        auto skipped = [&](const std::string& n) {
            return std::find(o.skipPictures.begin(), o.skipPictures.end(), n) != o.skipPictures.end();
        };
        for (const auto& p : SHOP_PICTURES)
            if (!skipped(p.name))
                writePicture(p.name, std::vector<uint32_t>(size_t(p.w / 8) * (p.h / 8), UI_WHITE), p.w / 8, "uiRes/");
        // Font 3 has the slash as its eleventh character.
        if (!skipped("num4")) {
            std::vector<uint32_t> font;
            for (int row = 0; row < FONT3_H / 8; ++row)
                for (int c = 0; c < 11; ++c) font.push_back(0x10101000u * c + 0xFF);
            writePicture("num4", font, 11, "uiRes/");
        }
        load();
        Tamsk::UI_Mgr::getShared()->init();
        Tamsk::G_ImageNum::initImageNum();
        hero = Tamsk::G_HeroData::getShared();
    }

    // The record as the next start of the game reads it.
    Tamsk::G_HeroData* reload() {
        Tamsk::G_HeroData::destroyShared();
        hero = Tamsk::G_HeroData::getShared();
        return hero;
    }

    template <class P> void show(P& p) {
        p.setPopupState(1);
        for (int i = 0; i < 20 && !p.checkPopupState(2); ++i) p.updtPopup();
        ASSERT_TRUE(p.checkPopupState(2));
    }
    template <class P> void closeFully(P& p) {
        for (int i = 0; i < 20 && !p.checkPopupState(0); ++i) p.updtPopup();
    }
    // A tap: began and ended at one design point.
    template <class P> void tap(P& p, int x, int y) {
        EXPECT_TRUE(p.doTouchBegan(finger(x, y)));
        EXPECT_TRUE(p.doTouchEnded(finger(x, y)));
    }
    template <class P> void frame(P& p) {
        rec.clear();
        p.updtPopup();
        p.drawPopup();
    }

    // --- reading what was drawn ---
    std::vector<QuadRecorder::Draw> drawsOfPicture(const std::string& name) const {
        const ShopPicture p = shopPicture(name);
        return drawsOf(p.w, p.h);
    }
    static int shopModule(const QuadRecorder::Draw& d) {
        return static_cast<int>(std::min(d.quad.tl.u, d.quad.tr.u) * SHOP_SHEET_MODULES + 0.01f);
    }
    // The UI module drawn centred within 2 pixels of a design point, -1 when none.
    int shopModuleAt(int x, int y) const {
        for (const auto& d : drawsOf(SHOP_SHEET_W, SHOP_SHEET_H)) {
            const plat::Vec2 c = centre(d);
            if (std::abs(c.x - x) <= 2 && std::abs(c.y - y) <= 2) return shopModule(d);
        }
        return -1;
    }
    // Characters of font 3 ("0123456789/") drawn on the row of design y, left to right, and the
    // right edge of the last.
    std::string font3Text(int y, float* right = nullptr) const {
        std::vector<QuadRecorder::Draw> ds;
        for (const auto& d : drawsOf(FONT3_W, FONT3_H))
            if (std::abs(centre(d).y - y) <= 4) ds.push_back(d);
        std::sort(ds.begin(), ds.end(), [](const auto& a, const auto& b) { return a.quad.tl.x < b.quad.tl.x; });
        std::string s;
        for (const auto& d : ds) {
            const int c = static_cast<int>(std::min(d.quad.tl.u, d.quad.tr.u) * 11 + 0.01f);
            s += c == 10 ? '/' : static_cast<char>('0' + c);
            if (right) *right = QuadRecorder::box(d.quad).r;
        }
        return s;
    }

    Tamsk::G_HeroData* hero = nullptr;
};

} // namespace tamsk_test
