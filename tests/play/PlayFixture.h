// PlayFixture.h: one level's play without the rest of the game: tables and a HUD layout written in
// code, a stand-in for popups and actors that notes every call, recorded sounds and host calls, and
// a recorder of what the frame drew.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/Popup_Dlg.h"
#include "Classes/Popup/Popup_Help.h"
#include "Classes/Popup/Popup_Sheild.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/States/G_MapAndObj.h"
#include "Classes/States/G_PlayLinks.h"
#include "Classes/States/ST_Running.h"
#include "Classes/Tools/G_FloatTipMgr.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_ShootEffectMgr.h"
#include "Classes/Tools/G_SysEffMgr.h"
#include "Classes/Tools/G_Tools.h"
#include "Classes/UI/UI_Data.h"
#include "Classes/UI/UI_Mgr.h"
#include "plat/Audio.h"
#include "plat/Clock.h"
#include "plat/HostBridge.h"
#include "plat/Ref.h"
#include "plat/Texture2D.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Pictures.h"
#include "tools/formats/ProgressTables.h"
#include "tools/formats/SaveRecord.h"
#include "tools/formats/UIFormats.h"

namespace tamsk_test {

// What a frame drew, in design coordinates (y down), named by picture size, with the left texture
// coordinate so digit cells can be read back.
class PlayRecorder : public plat::Renderer {
public:
    // The edges are screen positions after the renderer's transform, with t above b because y runs
    // down. Alpha and red are read from the quad's top-left corner alone, so a quad with differing
    // corner colours is not fully described.
    struct Draw {
        std::string picture;
        float l, t, r, b;
        float u0;
        int alpha, red;
        float cx() const { return (l + r) / 2; }
        float cy() const { return (t + b) / 2; }
        float w() const { return r - l; }
        float h() const { return b - t; }
    };
    // The map is borrowed, not copied, and is looked up at draw time, so a picture added after the
    // recorder was made is still recognised. It must outlive the recorder.
    explicit PlayRecorder(const std::map<std::pair<int, int>, std::string>* names) : names_(names) {}
    // Dropping the old draws here makes every query answer for the current frame alone. Pointers
    // handed out by of() are stale from this point, so read them before the next frame begins.
    void beginFrame(int width, int height) override {
        plat::Renderer::beginFrame(width, height);
        draws.clear();
        fills = 0;
    }
    // Each quad becomes one Draw holding the box around its four transformed corners. A rotated
    // quad is therefore recorded as its enclosing box, wider or taller than the picture itself,
    // while its centre stays right.
    void drawQuads(const plat::Texture2D* texture, const plat::Quad* quads, int count) override {
        for (int i = 0; i < count; ++i) {
            const plat::Quad& q = quads[i];
            // The box starts inside out, so the first corner sets all four edges. Taking the
            // smallest u gives the left edge of the texture cell even when the quad is mirrored.
            Draw d{name(texture), 1e9f, 1e9f, -1e9f, -1e9f, std::min(std::min(q.tl.u, q.tr.u), std::min(q.bl.u, q.br.u)),
                   q.tl.color.a, q.tl.color.r};
            for (const plat::QuadVertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
                plat::Vec2 p = transform().apply(v->x, v->y);
                // The renderer's y runs up and the recorded y runs down: with a height of 480, a
                // corner at 470 is recorded as 10.
                const float y = height() - p.y;
                d.l = std::min(d.l, p.x); d.r = std::max(d.r, p.x);
                d.t = std::min(d.t, y); d.b = std::max(d.b, y);
            }
            draws.push_back(d);
        }
    }
    void drawSolidRect(plat::Vec2, plat::Vec2, plat::Color4F) override { ++fills; }
    // Results come in drawing order and point into draws, so another drawQuads call may move them
    // and beginFrame removes them.
    std::vector<const Draw*> of(const std::string& picture) const {
        std::vector<const Draw*> out;
        for (const Draw& d : draws)
            if (d.picture == picture) out.push_back(&d);
        return out;
    }
    std::vector<Draw> draws;
    int fills = 0;

private:
    // Pixel size is the sole key, so two pictures of equal size cannot be told apart. No texture,
    // or a size that was not registered, gives "?".
    std::string name(const plat::Texture2D* t) const {
        if (!t) return "?";
        auto it = names_->find({t->getPixelsWide(), t->getPixelsHigh()});
        return it == names_->end() ? "?" : it->second;
    }
    const std::map<std::pair<int, int>, std::string>* names_;
};

// Popups and actors as the running state sees them: states set by hand or by the state's calls,
// a scripted answer for the next shot, and a log of what was asked.
class FakeLinks : public Tamsk::G_PlayLinks {
public:
    int state[POPUP_COUNT] = {};
    // Every entry is spelled out because array entries left off an initialiser list become 0, not
    // -1. A new popup kind needs another -1 here.
    int choice[POPUP_COUNT] = {-1, -1, -1, -1, -1, -1, -1};
    int pauseAnswer = -1; // what the open pause popup answers to a touch
    int shield = 0;
    // Returned unchanged by each shootAt until the test sets another one; shots keeps the
    // coordinates asked for.
    Shot nextShot;
    std::vector<std::pair<int, int>> shots;
    std::vector<std::string> calls;
    int dlgId = -1;
    int passStars = -1;
    int repairKind = -1;
    bool helpOpen = false;

    // Indexed by the POPUP_ constants, so the order of the names must follow theirs; the log
    // entries that tests count are built from these words.
    static const char* name(int p) {
        static const char* names[] = {"help", "dlg", "pass", "pass2", "over", "pause", "repair"};
        return p >= 0 && p < POPUP_COUNT ? names[p] : "?";
    }
    void createPopups() override { calls.push_back("create"); }
    void destroyPopups() override { calls.push_back("destroy"); }
    // Reports open while the state is not 0 and does not advance it, so a popup stays in its state
    // until the test or the running state changes it.
    bool updatePopup(int p) override { calls.push_back(std::string("update ") + name(p)); return state[p] != 0; }
    void drawPopup(int p) override { calls.push_back(std::string("draw ") + name(p)); }
    // Touches are not logged. A closed pause popup answers PAUSE_NOT_MINE where the others answer
    // 0, because the pause popup has its own set of answers; an open one answers pauseAnswer, and
    // any other open popup takes the touch with 1.
    int touchPopup(int p, int, plat::Touch*) override {
        if (state[p] == 0) return p == POPUP_PAUSE ? PAUSE_NOT_MINE : 0;
        return p == POPUP_PAUSE ? pauseAnswer : 1;
    }
    int getPopupState(int p) override { return state[p]; }
    // The new state counts at once, with no opening or closing steps in between, so the next
    // getPopupState or updatePopup already sees it.
    void setPopupState(int p, int s) override {
        calls.push_back(std::string("state ") + name(p) + " " + std::to_string(s));
        state[p] = s;
    }
    int getPopupChoice(int p) override { return choice[p]; }
    void setPassStars(int stars) override { passStars = stars; }
    void openOverPopup() override { calls.push_back("open over"); state[POPUP_OVER] = 1; }
    void setRepair(int kind) override { calls.push_back("repair " + std::to_string(kind)); repairKind = kind; }
    void setHelp(bool open) override { helpOpen = open; calls.push_back("help"); }
    void setDlgId(int id) override { dlgId = id; calls.push_back("dlg " + std::to_string(id)); }
    int getShieldState() override { return shield; }
    void setShieldState(int s) override { shield = s; calls.push_back("shield " + std::to_string(s)); }
    void updateShield() override { calls.push_back("shield update"); }
    void drawShield() override { calls.push_back("shield draw"); }
    void updateActors() override { calls.push_back("actors"); }
    void paintActors() override { calls.push_back("paint actors"); }
    // The shot goes both into shots and into calls, so a test can check where it went and where it
    // fell among the other calls.
    Shot shootAt(int x, int y) override {
        shots.push_back({x, y});
        calls.push_back("shoot");
        return nextShot;
    }
    // Whole entries are compared: counting "state pause" does not find "state pause 1".
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
};

// HUD rectangles of form 1 (screen coordinates).
struct HudBlock { int block, x, y, w, h; };
// Tests look for drawn parts at the centres of these rectangles: block 9 starts at (400, 10) and
// is 60 by 30, so its centre is (430, 25). writeHud adds the rows in list order and ignores the
// block number, so keep the rows in number order.
inline const std::vector<HudBlock>& hudBlocks() {
    static const std::vector<HudBlock> blocks = {
        {1, 0, 0, 4, 4},       {2, 0, 0, 4, 4},       {3, 4, 0, 4, 4},       {4, 8, 0, 4, 4},
        {5, 12, 0, 4, 4},      {6, 20, 10, 200, 12},  {7, 20, 30, 101, 12},  {8, 300, 10, 60, 30},
        {9, 400, 10, 60, 30},  {10, 90, 290, 120, 120}, {11, 130, 330, 40, 40}, {12, 600, 300, 50, 20},
        {13, 650, 400, 60, 60}, {14, 740, 10, 50, 50}, {15, 680, 10, 50, 50}, {16, 10, 420, 50, 50},
        {17, 70, 420, 50, 50}, {18, 720, 250, 60, 60}, {19, 600, 200, 40, 40}, {20, 600, 150, 40, 40},
        {21, 350, 100, 100, 40},
    };
    return blocks;
}

class PlayTest : public ::testing::Test {
protected:
    // Order matters: old singletons go first, then the tables, layout and pictures are written,
    // and after that the fonts and UI singletons are set up from them. No level is running yet; a
    // test starts one with enter().
    void SetUp() override {
        resetSingletons();
        Tamsk::G_Config::initScreenInfo(800, 480);
        // Kept so that TearDown can put the path back; the setting is global and would otherwise
        // go on pointing into this test's directory.
        savedWritable_ = plat::FileUtils::instance().writablePath();
        plat::FileUtils::instance().setWritablePath(save_.path());
        plat::setDateProvider([](void*) { return 20261223; }, nullptr);
        plat::Audio::instance().setBackend(&audio);
        plat::HostBridge::setHandler(&PlayTest::hostCall, this);
        Tamsk::G_Music::getShared()->reset();
        // A fixed starting state makes random choices repeat from run to run.
        Tamsk::G_Tools::setRandomState(Tamsk::G_Tools::RANDOM_INITIAL_STATE);

        weapons = TamskFormats::sampleWeaponTable();
        // These five fields are set on all rows so that the tests can rely on round numbers: with
        // an interval of 10, a cooldown of 5 is exactly halfway. The other fields keep their
        // sample values.
        for (auto& w : weapons.rows) {
            w.fireInterval = 10;
            w.magazine = 5;
            w.durability = 100;
            w.autoFire = 1;
            w.damage = 50;
        }
        // Two rows differ on purpose: weapon 1 is not automatic, and weapon 2 has a magazine of
        // more than ten rounds.
        weapons.rows[1].autoFire = 0;
        weapons.rows[2].magazine = 12;
        levels = TamskFormats::sampleLevelTable();
        levels.rows[0] = {0, 3, 30, 1, 500};  // 3 kills in 30 s
        levels.rows[1] = {1, 3, 0, 1, 500};   // no limit, no time star
        levels.rows[2] = {2, 3, -1, 1, 500};  // no limit, always the time star
        levels.rows[3] = {3, 5, 30, 1, 800};
        // The files get a copy of the tables as they are now. A test that edits weapons or levels
        // afterwards has to call writeTables again for the files to change.
        writeTables();
        writeHud();
        // Cells are 6 + f pixels wide and pictures 10 + f high, so every font has its own size and
        // can be named by it. Font 6 has 11 characters of 12 pixels, a picture of 132 by 16.
        for (int f = 0; f < 7; ++f)
            picture("num" + std::to_string(f + 1) + ".gifppic", static_cast<int>(fontChars(f).size()) * (6 + f), 10 + f);
        // All the sizes from here on differ, because the recorder knows a picture by its size; a
        // new picture needs a size not yet taken.
        picture("bar_hp.gifppic", 200, 12);
        picture("bar_mp.gifppic", 100, 13);
        picture("swap.gifppic", 30, 31);
        picture("finger.gifppic", 32, 33);
        picture("effect_hurt.gifppic", 100, 60);
        picture("snipe_bg.gifppic", 800, 480);
        for (int i = 0; i < 5; ++i) picture("snipe_" + std::to_string(i) + ".gifppic", 90 + i, 90);
        // At 1000 by 600 the map is 1.25 times the 800 by 480 screen in both directions, which is
        // the factor the tests use between screen and map points. map_3 is one row taller just to
        // be distinguishable.
        picture("map_0.gifjpic", 1000, 600);
        picture("map_3.gifjpic", 1000, 601);
        // A strip holds 60 pixels for each frame of its type, so the width follows the frame
        // count.
        for (int t = 0; t < 4; ++t) picture("shoot_effect" + std::to_string(t) + ".gifppic", 60 * Tamsk::G_ShootEffectMgr::getTypeFrames(t), 40 + t);
        Tamsk::G_ImageNum::initImageNum();
        Tamsk::UI_Data::purgeShared();
        Tamsk::UI_Data::getShared();
        Tamsk::UI_Mgr::getShared()->init();

        rec = std::make_unique<PlayRecorder>(&names_);
        plat::Renderer::setCurrent(rec.get());
    }
    // The state leaves first, while the singletons, renderer and audio backend it may use are
    // still in place. A test that did not call enter() has no state to leave.
    void TearDown() override {
        if (st) {
            st->exitState();
            st.reset();
        }
        Tamsk::G_ImageNum::releaseImageNum();
        resetSingletons();
        // These globals hold pointers into this fixture, which is about to be destroyed, so they
        // are cleared before the next test runs.
        plat::Renderer::setCurrent(nullptr);
        plat::Audio::instance().setBackend(nullptr);
        plat::HostBridge::setHandler(nullptr, nullptr);
        plat::setDateProvider(nullptr, nullptr);
        plat::FileUtils::instance().setWritablePath(savedWritable_);
    }
    static void resetSingletons() {
        Tamsk::G_HeroData::destroyShared();
        Tamsk::G_ShootEffectMgr::destroyShared();
        Tamsk::G_SysEffMgr::destroyShared();
        Tamsk::G_FloatTipMgr::destroyShared();
        Tamsk::Popup_Sheild::destroyShared();
        Tamsk::Popup_Help::destroyShared();
        Tamsk::Popup_Dlg::destroyShared();
        Tamsk::G_SharedPool* pool = Tamsk::G_SharedPool::getShared();
        pool->del(Tamsk::UI_Mgr::getShared());
        // The pool deletes what it holds; a hub it never held goes here.
        pool->del(Tamsk::G_GameData::m_pShared_GameDate);
        delete Tamsk::G_GameData::m_pShared_GameDate;
        Tamsk::UI_Data::purgeShared();
        // The state machine a replay or a level-select request made lives in the frame's pool.
        plat::AutoreleasePool::instance().drain();
    }

    // Registers the name up to the first dot, so map_0.gifjpic is found as map_0. A second picture
    // of the same size would replace the first one's name.
    void picture(const std::string& file, int w, int h) {
        names_[{w, h}] = file.substr(0, file.find('.'));
        const Picture pic(w, h, 0xFF8040FFu);
        // The ending chooses the encoding: .gifjpic is written as JPEG and everything else as PNG.
        // The length test keeps the subtraction from wrapping around on short names.
        if (file.size() > 8 && file.compare(file.size() - 8, 8, ".gifjpic") == 0) res_.put("uiRes/" + file, jpegBytes(pic));
        else res_.putPng("uiRes/" + file, pic);
    }
    void writeTables() {
        res_.put("GameRes/weapon.bin", TamskFormats::writeWeaponTable(weapons));
        res_.put("GameRes/armour.bin", TamskFormats::writeArmourTable(TamskFormats::sampleArmourTable()));
        res_.put("GameRes/level.bin", TamskFormats::writeLevelTable(levels));
    }
    // An empty form goes in first so that the HUD becomes form 1, counting from 0.
    void writeHud() {
        TamskFormats::UIFormDesc hud = TamskFormats::UIFormDesc::onCanvas();
        for (const HudBlock& b : hudBlocks()) hud.addAtScreen(b.x, b.y, b.w, b.h, -1, -1);
        TamskFormats::UILayoutDesc layout;
        layout.forms = {TamskFormats::UIFormDesc::onCanvas(), hud};
        res_.put("GameRes/5.gameres", TamskFormats::writeUILayout(layout));
    }

    Tamsk::G_HeroData* hero() { return Tamsk::G_HeroData::getShared(); }
    Tamsk::C_GameStateMgr* states() { return Tamsk::C_GameStateMgr::getShared(); }

    // Enters level `level` (scene index given by the mode) with a fresh record.
    void enter(int level = 0, bool challenge = false, int weapon = 0) {
        // The hero's level, mode and weapon are set before initLvPartInfo and before the state is
        // built, so both start from the requested level.
        Tamsk::G_HeroData* h = hero();
        h->curLevel = static_cast<short>(level);
        h->challengeMode = challenge;
        h->curWeapon = weapon;
        h->bullets = 100;
        h->money = 10000;
        h->bloodPacks = 3;
        h->initLvPartInfo();
        // Challenge levels are numbered after an offset of getLevelNum(): if that were 20,
        // challenge level 3 would get id 23.
        Tamsk::G_GameData::getShared()->curLevelID = challenge ? level + h->getLevelNum() : level;
        Tamsk::G_GameData::getShared()->loadMode = Tamsk::G_GameData::LOAD_MODE_NEW;
        auto fake = std::make_unique<FakeLinks>();
        // The state takes ownership of the fake, so links is just a view into it and dangles once
        // st is reset or replaced.
        links = fake.get();
        // A second enter() destroys the earlier state here but does not call its exitState, so a
        // test that enters twice calls that itself first.
        st = std::make_unique<Tamsk::ST_Running>(std::move(fake));
        st->initState();
        // Entry makes sounds and calls of its own; clearing the logs leaves the test with what
        // happens afterwards.
        audio.clear();
        hostCalls.clear();
        links->calls.clear();
    }
    // One state-machine frame: logic, then paint.
    void frame() {
        // Starting the frame clears the recorder, so after frames(n) just the last frame's picture
        // can be read.
        rec->beginFrame(800, 480);
        st->logicState();
        st->paintState();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Touches: id, position (the window is the design screen).
    void touch(int phase, std::vector<std::tuple<int, float, float>> fingers) {
        // The set is given plain pointers, so this vector keeps the touches alive until the
        // handler returns. All fingers arrive in one call, as with a real multi-touch.
        std::vector<std::unique_ptr<plat::Touch>> owned;
        plat::TouchSet set;
        for (auto& f : fingers) {
            owned.push_back(std::make_unique<plat::Touch>(std::get<0>(f), std::get<1>(f), std::get<2>(f)));
            set.add(owned.back().get());
        }
        plat::Event ev;
        if (phase == 0) st->doTouchesBegan(&set, &ev);
        else if (phase == 1) st->doTouchesMoved(&set, &ev);
        else st->doTouchesEnded(&set, &ev);
    }
    void press(int id, float x, float y) { touch(0, {{id, x, y}}); }
    void slide(int id, float x, float y) { touch(1, {{id, x, y}}); }
    void lift(int id, float x, float y) { touch(2, {{id, x, y}}); }
    // No frame runs between the press and the lift, so the logic does not see the finger held.
    void tap(int id, float x, float y) {
        press(id, x, y);
        lift(id, x, y);
    }

    // Matching from the start and including .mp3 keeps a name from also counting longer names that
    // begin with it.
    int sounds(const std::string& name) const {
        int n = 0;
        for (const std::string& c : audio.calls())
            if (c.find("effect.play music/" + name + ".mp3") == 0) ++n;
        return n;
    }
    // Effect names played, in order.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> out;
        for (const std::string& c : audio.calls()) {
            const std::string head = "effect.play music/";
            if (c.compare(0, head.size(), head) != 0) continue;
            const size_t end = c.find(".mp3");
            out.push_back(c.substr(head.size(), end - head.size()));
        }
        return out;
    }
    // The text a digit font drew this frame near (cx, cy), left to right, read back from the
    // cells' texture positions.
    std::string textOf(int font, float cx, float cy) const {
        // Cells further than 20 pixels vertically or 60 horizontally from the centre are skipped,
        // which separates counters that share a font, such as those centred at x 330 and 430.
        const std::string& chars = fontChars(font);
        std::vector<std::pair<float, char>> cells;
        for (const PlayRecorder::Draw* d : rec->of("num" + std::to_string(font + 1))) {
            if (std::abs(d->cy() - cy) > 20 || std::abs(d->cx() - cx) > 60) continue;
            // The left texture coordinate times the number of cells gives the cell: in an 11-cell
            // font, 3/11 gives 3. Rounding absorbs float error that could otherwise land just
            // below the whole number.
            const int cell = static_cast<int>(std::lround(d->u0 * chars.size()));
            cells.push_back({d->l, cell >= 0 && cell < static_cast<int>(chars.size()) ? chars[cell] : '?'});
        }
        // Sorting by left edge makes the result independent of the order in which the digits were
        // drawn.
        std::sort(cells.begin(), cells.end());
        std::string out;
        for (auto& c : cells) out += c.second;
        return out;
    }
    // The order is that of the cells in the font picture, used both to size the picture and to
    // read it back. Font 5 starts at 1 and ends with 0, so its cell 9 reads as 0.
    static const std::string& fontChars(int font) {
        static const std::string chars[] = {"0123456789", "0123456789", "0123456789", "0123456789/",
                                            "0123456789+-*/", "1234567890", "0123456789-"};
        return chars[font];
    }

    ResourceDir res_;
    TempDir save_;
    std::string savedWritable_;
    // Declared before rec, which points to it, so it is destroyed after the recorder.
    std::map<std::pair<int, int>, std::string> names_;
    std::unique_ptr<PlayRecorder> rec;
    plat::RecordingAudioBackend audio;
    std::vector<std::string> hostCalls;
    TamskFormats::WeaponTable weapons;
    TamskFormats::LevelTable levels;
    std::unique_ptr<Tamsk::ST_Running> st;
    FakeLinks* links = nullptr;

private:
    // Static because the bridge takes a plain function; the fixture comes back through user. The
    // log keeps the method name and the integer arguments, separated by spaces, and every call is
    // answered with success and a result of 1.
    static bool hostCall(void* user, const char*, const char* method, const char*, const int* args, int argCount,
                         int* result) {
        auto* self = static_cast<PlayTest*>(user);
        std::string call = method;
        for (int i = 0; i < argCount; ++i) call += " " + std::to_string(args[i]);
        self->hostCalls.push_back(call);
        if (result) *result = 1;
        return true;
    }
};

} // namespace tamsk_test
