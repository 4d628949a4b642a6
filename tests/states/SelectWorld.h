// SelectWorld.h: the whole game through the test host over a small resource folder for the level map
// and the armory: forms 3, 4 and 5, a UI sheet of eight numbered modules, the pictures of both
// screens and the digit fonts (each of its own size), the weapon, armour and level tables, and a
// recorder that also knows which module or digit a quad shows.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/Popup_Dlg.h"
#include "Classes/States/ST_SelectLv.h"
#include "Classes/States/ST_UI.h"
#include "tests/states/MenuFixture.h"
#include "tools/formats/AnimWriter.h"
#include "tools/formats/ConfigWriter.h"
#include "tools/formats/ProgressTables.h"
#include "tools/formats/SheetWriter.h"
#include "tools/formats/UIFormats.h"

namespace tamsk_test {

// Also keeps the left texture column of every quad: module m of the UI sheet and digit d of a font
// are told apart by it.
class SelectRecorder : public MenuRecorder {
public:
    using MenuRecorder::MenuRecorder;
    void beginFrame(int width, int height) override {
        MenuRecorder::beginFrame(width, height);
        u0.clear();
    }
    void drawQuads(const plat::Texture2D* texture, const plat::Quad* quads, int count) override {
        MenuRecorder::drawQuads(texture, quads, count);
        for (int i = 0; i < count; ++i) {
            const plat::Quad& q = quads[i];
            u0.push_back(std::min(std::min(q.tl.u, q.tr.u), std::min(q.bl.u, q.br.u)));
        }
    }
    std::vector<float> u0;
};

// Screen places of the test layout (design points).
struct Box {
    int x, y, w, h;
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
};
constexpr Box kBack{720, 5, 70, 40};           // strip form 3, block 8
constexpr Box kMoney{300, 5, 100, 30};         // strip block 6
constexpr Box kTitle{450, 10, 20, 20};         // strip block 7
constexpr Box kStart{600, 400, 100, 50};       // map block 10
constexpr Box kPrev{10, 200, 40, 60};          // map block 11
constexpr Box kNext{750, 200, 40, 60};         // map block 12
constexpr Box kKind{100, 410, 20, 20};         // map block 5
constexpr Box kInfo{140, 400, 100, 40};        // map block 6
constexpr Box kTarget{260, 400, 60, 30};       // map block 7
constexpr Box kReward{340, 400, 60, 30};       // map block 8
constexpr Box kHint{400, 320, 20, 20};         // map block 31
// Icon slot i of a page (map blocks 13 + k, i = k mod 6): two rows of three, centred at
// (160 + 240 column, 140 + 120 row).
inline Box iconSlot(int i) { return Box{120 + 240 * (i % 3), 100 + 120 * (i / 3), 80, 80}; }
// An empty place on the map between the icons, inside the drag area.
constexpr float kEmptyX = 280, kEmptyY = 200;

// The armory's buttons (form 5 blocks 10 + b) and anchors.
inline Box hubButton(int b) {
    if (b == 5) return Box{300, 200, 80, 80};
    if (b == 8) return Box{600, 380, 120, 60};
    if (b == 9) return Box{450, 380, 100, 60};
    if (b == 10) return Box{400, 260, 60, 30};
    if (b == 6 || b == 7) return Box{400 + 70 * (b - 6), 200, 60, 40};
    return Box{300 + 70 * b, 100, 60, 40}; // 0..4
}
constexpr Box kWeaponSpot{100, 120, 80, 60};   // block 4
constexpr Box kArmourSpot{200, 120, 20, 20};   // block 5
constexpr Box kWeaponBar{60, 200, 100, 10};    // block 7
constexpr Box kArmourBar{60, 240, 100, 10};    // block 9
constexpr Box kBulletCount{470, 260, 60, 30};  // block 21
constexpr Box kBloodPrice{400, 300, 60, 30};   // block 22
constexpr Box kBulletPrice{470, 300, 60, 30};  // block 23

// The pause popup's buttons (form 2, blocks 2 + i).
inline Box pauseButton(int i) { return Box{100 + 120 * i, 200, 80, 60}; }

constexpr int kBarW = 96, kBarH = 8;
constexpr int kWeaponGridW = 48, kWeaponGridH = 80; // cells of 24 x 16

class SelectWorld : public MenuWorld {
protected:
    void SetUp() override {
        Tamsk::Popup_Dlg::destroyShared();
        writeLayout();
        writeTables(6);
        for (int i = 1; i <= 3; ++i) picture("bigmap_bg" + std::to_string(i) + ".gifjpic", 40 + i, 30);
        for (int i = 0; i < 3; ++i) {
            picture("level_circle_" + std::to_string(i) + ".gifppic", 60 + 3 * i * 10, 20); // 3 frames
            picture("level_icon_" + std::to_string(i) + ".gifppic", 50, 50 + i);
        }
        picture("level_star.gifppic", 12, 12);
        picture("level_wait_open.gifppic", 40, 14);
        picture("level_info.gifppic", 120, 60); // rows by the level count
        picture("common_bg.gifjpic", 64, 48);
        picture("weapon_bg.gifppic", 70, 50);
        picture("weapon.gifppic", kWeaponGridW, kWeaponGridH);
        picture("bar_dur.gifppic", kBarW, kBarH);
        picture("turn_table.gifppic", 100, 100);
        // Fonts: one 8-pixel cell per character.
        const int counts[7] = {10, 10, 10, 11, 14, 10, 11};
        for (int f = 0; f < 7; ++f) picture("num" + std::to_string(f + 1) + ".gifppic", counts[f] * 8, 9 + f);
        picture("ui0.gifppic", 64, 8, "GameRes/");
        TamskFormats::ConfigDesc config;
        config.animCount = 1;
        config.sceneAnims.assign(16, {});
        putGame("0.gameres", TamskFormats::writeConfigData(config));
    }
    void TearDown() override {
        MenuWorld::TearDown();
        Tamsk::ST_UI::setPopupMaker(nullptr);
        Tamsk::Popup_Dlg::destroyShared();
    }

    void putGame(const std::string& name, const std::vector<uint8_t>& bytes) {
        res_.put("GameRes/" + name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }

    // n levels: level i has kill target 10 + i, difficulty mark i % 3 + 1, reward 100 + i.
    // Weapons: full durability 100, price 3000; armour: full 200, price 800.
    void writeTables(int levels) {
        TamskFormats::WeaponTable w;
        for (int i = 0; i < 3; ++i) {
            TamskFormats::WeaponRow r;
            r.id = i; r.damage = 10; r.durability = 100; r.price = 3000;
            w.rows.push_back(r);
        }
        TamskFormats::ArmourTable a;
        for (int i = 0; i < 4; ++i) a.rows.push_back(TamskFormats::ArmourRow{i, 200, 800});
        TamskFormats::LevelTable l;
        for (int i = 0; i < levels; ++i) l.rows.push_back(TamskFormats::LevelRow{i, 10 + i, 60, i % 3 + 1, 100 + i});
        putGame("weapon.bin", TamskFormats::writeWeaponTable(w));
        putGame("armour.bin", TamskFormats::writeArmourTable(a));
        putGame("level.bin", TamskFormats::writeLevelTable(l));
    }

    void writeLayout() {
        using TamskFormats::UIFormDesc;
        auto add = [](UIFormDesc& f, Box b, int action) { f.addAtScreen(b.x, b.y, b.w, b.h, action < 0 ? -1 : 0, action); };
        const Box nowhere{0, 470, 4, 4};
        // Actions: 0 a button (module 0, pressed 1), 1 a still piece (module 2), 2 one entry per
        // module (held blocks).
        UIFormDesc strip = UIFormDesc::onCanvas();
        add(strip, nowhere, -1);
        add(strip, Box{200, 5, 20, 20}, 1);
        add(strip, Box{230, 5, 20, 20}, 1);
        add(strip, Box{260, 5, 20, 20}, 1);
        add(strip, Box{290, 5, 4, 4}, 1);
        add(strip, kMoney, -1);
        add(strip, kTitle, 2);
        add(strip, kBack, 0);

        UIFormDesc map = UIFormDesc::onCanvas();
        add(map, nowhere, -1);                 // 1
        add(map, nowhere, -1);                 // 2
        add(map, Box{20, 410, 20, 20}, 1);     // 3
        add(map, Box{60, 410, 20, 20}, 1);     // 4
        add(map, kKind, 2);                    // 5
        add(map, kInfo, -1);                   // 6
        add(map, kTarget, -1);                 // 7
        add(map, kReward, -1);                 // 8
        add(map, nowhere, -1);                 // 9
        add(map, kStart, 0);                   // 10
        add(map, kPrev, 1);                    // 11
        add(map, kNext, 1);                    // 12
        for (int k = 0; k < 18; ++k) add(map, iconSlot(k % 6), -1); // 13..30
        add(map, kHint, 1);                    // 31

        UIFormDesc hub = UIFormDesc::onCanvas();
        add(hub, nowhere, -1);                 // 1
        add(hub, Box{20, 60, 20, 20}, 1);      // 2
        add(hub, Box{50, 60, 20, 20}, 1);      // 3
        add(hub, kWeaponSpot, -1);             // 4
        add(hub, kArmourSpot, 2);              // 5
        add(hub, Box{20, 195, 20, 20}, 1);     // 6
        add(hub, kWeaponBar, -1);              // 7
        add(hub, Box{20, 235, 20, 20}, 1);     // 8
        add(hub, kArmourBar, -1);              // 9
        for (int b = 0; b <= 10; ++b) {        // 10..20
            const int action = b == 4 || b == 5 || b == 10 ? -1 : b == 8 || b == 9 ? 1 : 0;
            add(hub, hubButton(b), action);
        }
        add(hub, kBulletCount, -1);            // 21
        add(hub, kBloodPrice, -1);             // 22
        add(hub, kBulletPrice, -1);            // 23
        for (int b = 24; b <= 26; ++b) add(hub, nowhere, -1);
        for (int b = 27; b <= 29; ++b) add(hub, Box{20 + 40 * (b - 27), 440, 20, 20}, 1);

        TamskFormats::UILayoutDesc layout;
        // Forms 6, 7 and 8 (the shops and the wheel) hold one empty block: those popups only need
        // their forms to be there.
        UIFormDesc bare = UIFormDesc::onCanvas();
        add(bare, nowhere, -1);
        // Form 2, the pause popup of a level: a panel, then its buttons 0..4.
        UIFormDesc pause = UIFormDesc::onCanvas();
        add(pause, Box{50, 60, 700, 360}, 1);
        for (int i = 0; i < 5; ++i) add(pause, pauseButton(i), 0);
        layout.forms = {UIFormDesc::onCanvas(), UIFormDesc::onCanvas(), pause, strip, map, hub, bare, bare, bare};
        putGame("5.gameres", TamskFormats::writeUILayout(layout));

        TamskFormats::SheetDesc sheet;
        for (int m = 0; m < 8; ++m) sheet.modules.push_back({m * 8, 0, 8, 8});
        sheet.picture = "ui0";
        putGame("0.umd", TamskFormats::writeModuleSheet(sheet));
        TamskFormats::AnimDesc anim;
        anim.sheetIds = {0};
        anim.colBoxes = {{-4, -4, 4, 4}};
        anim.attBoxes = {{0, 0, 0, 0}};
        anim.mechs = {{0, 0, 0, 0, 0}};
        for (int m = 0; m < 8; ++m) {
            anim.moduleRefs.push_back({0, m});
            TamskFormats::AnimFrame f;
            f.placements.push_back({0, m, -4, -4});
            anim.frames.push_back(f);
        }
        for (const std::vector<int>& frames : {std::vector<int>{0, 1}, {2}, {0, 1, 2, 3, 4, 5, 6, 7}}) {
            TamskFormats::AnimAction act;
            for (int f : frames) act.entries.push_back({f, 1, 0});
            anim.actions.push_back(act);
        }
        putGame("show.gameshowi",
                TamskFormats::writeUIAnimBundle(std::vector<std::vector<uint8_t>>{TamskFormats::writeAnimation(anim)}, 1));
    }

    // The game started and waiting on the main menu's first frame, with a recorder that knows modules.
    void startGame() {
        start(1, 0, 1);
        auto rec = std::make_unique<SelectRecorder>(&names_);
        rec_ = rec.get();
        frame = rec.get();
        plat::Director::instance().setRenderer(std::move(rec));
        host->step(1);
    }
    Tamsk::G_HeroData* hero() const { return Tamsk::G_HeroData::getShared(); }
    // Straight onto the level map in a mode (the main menu's buttons do the same); one frame runs.
    Tamsk::ST_SelectLv* enterMap(bool challenge = false) {
        if (!host) startGame();
        hero()->challengeMode = challenge;
        states()->setNextStateId(Tamsk::GAME_STATE_SELECTLV);
        host->step(1);
        EXPECT_EQ(current(), Tamsk::GAME_STATE_SELECTLV);
        return static_cast<Tamsk::ST_SelectLv*>(states()->getGameState(Tamsk::GAME_STATE_SELECTLV));
    }
    Tamsk::ST_UI* enterHub() {
        if (!host) startGame();
        states()->setNextStateId(Tamsk::GAME_STATE_UI);
        host->step(1);
        EXPECT_EQ(current(), Tamsk::GAME_STATE_UI);
        return static_cast<Tamsk::ST_UI*>(states()->getGameState(Tamsk::GAME_STATE_UI));
    }
    void tapAt(Box b) { host->tap(b.cx(), b.cy()); }

    // --- what the last frame drew ---
    // The UI module drawn centred within 2 points of (x, y); -1 when none.
    int moduleAt(float x, float y) const {
        for (size_t i = 0; i < rec_->draws.size(); ++i) {
            const auto& d = rec_->draws[i];
            if (d.picture == "ui0" && std::abs(d.cx() - x) <= 2 && std::abs(d.cy() - y) <= 2)
                return static_cast<int>(rec_->u0[i] * 8 + 0.01f);
        }
        return -1;
    }
    int moduleAt(Box b) const { return moduleAt(b.cx(), b.cy()); }
    // The characters drawn in font picture "numN" whose centres lie within 4 points of row y and
    // between x0 and x1, left to right.
    std::string digits(int font, float y, float x0 = -1e9f, float x1 = 1e9f) const {
        static const char* const chars[7] = {"0123456789", "0123456789", "0123456789", "0123456789/",
                                             "0123456789+-*/", "1234567890", "0123456789-"};
        const std::string name = "num" + std::to_string(font + 1);
        const int count = static_cast<int>(std::string(chars[font]).size());
        std::vector<std::pair<float, char>> cs;
        for (size_t i = 0; i < rec_->draws.size(); ++i) {
            const auto& d = rec_->draws[i];
            if (d.picture != name || std::abs(d.cy() - y) > 4 || d.cx() < x0 || d.cx() > x1) continue;
            cs.push_back({d.l, chars[font][static_cast<int>(rec_->u0[i] * count + 0.01f)]});
        }
        std::sort(cs.begin(), cs.end());
        std::string s;
        for (const auto& c : cs) s += c.second;
        return s;
    }
    std::vector<const MenuRecorder::Draw*> drawsOf(const std::string& picture) const { return rec_->of(picture); }
    // The draws of a picture centred within `within` points of (x, y).
    std::vector<const MenuRecorder::Draw*> drawsNear(const std::string& picture, float x, float y, float within = 2) const {
        std::vector<const MenuRecorder::Draw*> out;
        for (const auto* d : rec_->of(picture))
            if (std::abs(d->cx() - x) <= within && std::abs(d->cy() - y) <= within) out.push_back(d);
        return out;
    }
    int clicks() const { return effects("ef_button1"); }

    SelectRecorder* rec_ = nullptr;
};

} // namespace tamsk_test
