// Campaign_test.cpp: a new player plays the whole campaign on the shipped content: through the menus
// by taps, every level in order won by aiming the scope at the enemies and pulling the trigger,
// sparing the hostages, then back to the level map; the armory between levels repairs and buys
// what the next level needs. Where the actors stand is read from the game; the input is a player's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "Classes/Actors/XObject.h"
#include "Classes/Ctrl/C_ObjMgr.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/Popup_Armour.h"
#include "Classes/Popup/Popup_Daily.h"
#include "Classes/Popup/Popup_Login.h"
#include "Classes/Popup/Popup_Pass.h"
#include "Classes/Popup/Popup_TurnTable.h"
#include "Classes/Popup/Popup_Weapon.h"
#include "Classes/States/G_LevelIcon.h"
#include "Classes/States/G_MapAndObj.h"
#include "Classes/States/ST_Loading.h"
#include "Classes/States/ST_MainMenu.h"
#include "Classes/States/ST_Running.h"
#include "Classes/States/ST_SelectLv.h"
#include "Classes/States/ST_UI.h"
#include "Classes/UI/UI_Common.h"
#include "plat/Director.h"
#include "tests/scenario/GameRun.h"

namespace {

using namespace Tamsk;
using tamsk_test::GameRun;

template <class T>
T* state(GAME_STATE_ID id) {
    return static_cast<T*>(GameRun::states()->getGameState(id));
}

// The parts of "record.sav" this test follows (big-endian; the layout of the save record).
struct SavedRecord {
    bool read = false;
    int money = 0, bullets = 0, curWeapon = 0;
    std::vector<int> stars, challengeBest;
    std::vector<bool> weaponOwned;
};

SavedRecord readSave(const std::string& path, int levels, int weapons) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SavedRecord r;
    const size_t need = 29 + 8 * size_t(levels) + 5 * size_t(weapons) + 4;
    if (b.size() < need) return r;
    auto i32 = [&](size_t at) {
        return int32_t(uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]);
    };
    r.money = i32(0);
    r.bullets = i32(4);
    size_t at = 29;
    for (int i = 0; i < levels; ++i, at += 4) r.stars.push_back(i32(at));
    for (int i = 0; i < levels; ++i, at += 4) r.challengeBest.push_back(i32(at));
    for (int w = 0; w < weapons; ++w, at += 5) r.weaponOwned.push_back(b[at] != 0);
    r.curWeapon = i32(at);
    r.read = true;
    return r;
}

// The armory's popups as the game makes them, with the weapon shop in view of the test (its list
// offset and row height say where a weapon's row is).
Popup_Weapon* g_shop = nullptr;
ST_UI::HubPopup* g_shopSlot = nullptr;

template <class P>
class HubSlot : public ST_UI::HubPopup {
public:
    HubSlot() {
        if constexpr (std::is_same_v<P, Popup_Weapon>) g_shop = &popup_, g_shopSlot = this;
    }
    ~HubSlot() override {
        if constexpr (std::is_same_v<P, Popup_Weapon>) g_shop = nullptr, g_shopSlot = nullptr;
    }
    void open() override { popup_.setPopupState(POPUP_OPENING); }
    bool isOpen() override { return popup_.isPopup(); }
    bool update() override { return popup_.updtPopup(); }
    bool draw() override { return popup_.drawPopup(); }
    bool touchBegan(plat::Touch* t) override { return popup_.doTouchBegan(t); }
    bool touchMoved(plat::Touch* t) override { return popup_.doTouchMoved(t); }
    bool touchEnded(plat::Touch* t) override { return popup_.doTouchEnded(t); }

private:
    P popup_;
};

ST_UI::HubPopup* makeHubPopup(int which) {
    switch (which) {
    case ST_UI::POPUP_WEAPON: return new HubSlot<Popup_Weapon>();
    case ST_UI::POPUP_ARMOUR: return new HubSlot<Popup_Armour>();
    case ST_UI::POPUP_LOTTERY: return new HubSlot<Popup_TurnTable>();
    case ST_UI::POPUP_DAILY: return new HubSlot<Popup_Daily>();
    default: return nullptr;
    }
}

class Campaign : public ::testing::Test {
protected:
    void SetUp() override {
        ST_UI::setPopupMaker(&makeHubPopup);
        run = std::make_unique<GameRun>();
        ASSERT_TRUE(run->start());
        // Nothing here looks at pixels: the frames run through the null back end, which draws
        // nothing but runs every frame's logic and painting code as the window would.
        plat::Director::instance().setRenderer(std::make_unique<plat::Renderer>());
    }
    void TearDown() override {
        if (run) run->host->shutdown();
        run.reset();
        ST_UI::setPopupMaker(nullptr);
    }

    static G_HeroData* hero() { return G_HeroData::getShared(); }
    static ST_Running* play() { return state<ST_Running>(GAME_STATE_RUNNING); }
    static G_PlayLinks* links() { return play()->getLinks(); }
    static bool popupOpen(int popup) { return links()->getPopupState(popup) != 0; }
    SavedRecord saved() const {
        return readSave(run->host->writableDir() + "record.sav", hero()->getLevelNum(), hero()->getWeaponNum());
    }

    void touch(int phase, int id, float x, float y) { run->touch(phase, id, x, y); }
    static bool inRect(const G_Rect* r, float x, float y) {
        return r && x > r->getRectL() && x < r->getRectL() + r->getRectW() && y > r->getRectT() &&
               y < r->getRectT() + r->getRectH();
    }
    static bool onHudButton(float x, float y) {
        for (int b = 14; b <= 18; ++b)
            if (inRect(GameRun::block(ST_Running::HUD_FORM, b), x, y)) return true;
        return false;
    }
    // A point of the zone (x in [x0, x1], y in [y0, y1]) off the HUD buttons and the centre circle.
    static bool freePoint(float x0, float x1, float y0, float y1, float* px, float* py) {
        for (float y = y1; y >= y0; y -= 10)
            for (float x = x1; x >= x0; x -= 10) {
                if (onHudButton(x, y) || std::hypot(x - 400, y - 240) <= 140) continue;
                *px = x;
                *py = y;
                return true;
            }
        return false;
    }

    void reachMenu() {
        ASSERT_TRUE(run->stepUntilState(GAME_STATE_MAINMENU));
        ASSERT_TRUE(run->stepUntil([] { return !ST_MainMenu::isPlayLogin; }));
        run->step(12);
        auto* menu = state<ST_MainMenu>(GAME_STATE_MAINMENU);
        ST_MainMenu::MenuPopup* login = menu->getPopup(ST_MainMenu::POPUP_LOGIN);
        ASSERT_TRUE(login && login->isOpen()) << "a new player is not greeted by the login calendar";
        const int money = hero()->money;
        run->tap(Popup_Login::BUTTON_X, Popup_Login::BUTTON_Y, 16);
        ASSERT_FALSE(login->isOpen()) << "the login calendar did not close from its button";
        EXPECT_GT(hero()->money, money) << "the first day's reward was not paid";
    }

    // The armory before level `level`: repairs, cartridges for the level, and the best weapon the
    // savings buy while keeping the cartridges of this level and the next paid for.
    void shop(int level) {
        G_HeroData* h = hero();
        const auto cartridges = [&](int l) {
            return l < h->getLevelNum() ? h->getLevelData(l, 1) * 3 / 2 + 10 : 0;
        };
        if (h->weaponDurability[h->curWeapon] < h->getWeaponData(h->curWeapon, 5)) {
            const int money = h->money;
            run->tapBlock(ST_UI::FORM, 10 + ST_UI::BTN_REPAIR_WEAPON);
            EXPECT_EQ(h->weaponDurability[h->curWeapon], h->getWeaponData(h->curWeapon, 5))
                << "the repair button did not repair the weapon before level " << level + 1;
            EXPECT_LT(h->money, money) << "the repair was free";
        }
        const int want = cartridges(level) + cartridges(level + 1);
        const int packs = std::max(0, want - h->bullets + ST_UI::BULLET_BATCH - 1) / ST_UI::BULLET_BATCH;
        const int reserve = packs * ST_UI::BULLET_PRICE;
        int best = -1;
        for (int w = h->getWeaponNum() - 1; w > h->curWeapon && best < 0; --w)
            if (!h->weaponOwned[w] && h->money - reserve >= h->getWeaponData(w, 7)) best = w;
        if (best >= 0) buyWeapon(best, level);
        for (int i = 0; i < packs; ++i) {
            const int bullets = h->bullets;
            run->tapBlock(ST_UI::FORM, 10 + ST_UI::BTN_BUY_BULLETS);
            ASSERT_EQ(h->bullets, bullets + ST_UI::BULLET_BATCH)
                << "could not buy cartridges before level " << level + 1 << " with " << h->money;
        }
        // Everything the armory did is already in the save file: quitting here loses nothing.
        const SavedRecord s = saved();
        EXPECT_TRUE(s.read);
        EXPECT_EQ(s.money, h->money) << "before level " << level + 1;
        EXPECT_EQ(s.bullets, h->bullets) << "before level " << level + 1;
        EXPECT_EQ(s.curWeapon, h->curWeapon) << "before level " << level + 1;
    }

    void buyWeapon(int weapon, int level) {
        SCOPED_TRACE("buying weapon " + std::to_string(weapon) + " before level " + std::to_string(level + 1));
        G_HeroData* h = hero();
        ASSERT_TRUE(run->tapBlock(ST_UI::FORM, 10 + ST_UI::BTN_WEAPON_SHOP, 20));
        ASSERT_TRUE(g_shop && g_shopSlot && g_shopSlot->isOpen()) << "the weapon shop did not open";
        int row = 0;
        while (row < Popup_Weapon::MAX_ROWS && Popup_Weapon::LIST_ORDER[row] != weapon) ++row;
        const G_Rect* list = GameRun::block(Popup_Weapon::FORM, 3);
        ASSERT_TRUE(list);
        const int rowH = g_shop->getRowHeight();
        ASSERT_GT(rowH, 0);
        const float x = list->getRectL() + list->getRectW() / 2.0f;
        const float top = float(list->getRectT()), bottom = float(list->getRectT() + list->getRectH());
        // Drags the list until the row's middle is well inside it; a last still move stops the fling.
        for (int drags = 0; drags < 12; ++drags) {
            const float mid = top + g_shop->getListOffset() + row * rowH + rowH / 2.0f;
            if (mid > top + rowH / 2.0f && mid < bottom - rowH / 2.0f) break;
            const float by = std::max(-(bottom - top) / 2, std::min((bottom - top) / 2, (top + bottom) / 2 - mid));
            float y = by < 0 ? bottom - 10 : top + 10;
            touch(TAMSK_TOUCH_BEGAN, 0, x, y);
            run->step(1);
            for (int i = 0; i < 4; ++i) {
                y += by / 4;
                touch(TAMSK_TOUCH_MOVED, 0, x, y);
                run->step(1);
            }
            touch(TAMSK_TOUCH_MOVED, 0, x, y);
            run->step(1);
            touch(TAMSK_TOUCH_ENDED, 0, x, y);
            run->step(12);
        }
        const float mid = top + g_shop->getListOffset() + row * rowH + rowH / 2.0f;
        ASSERT_TRUE(mid > top && mid < bottom) << "the shop's list never showed the weapon";
        run->tap(x, mid, 4);
        ASSERT_EQ(g_shop->getSelected(), weapon) << "a tap on its row did not pick the weapon";
        const int money = h->money;
        ASSERT_TRUE(run->tapBlock(Popup_Weapon::FORM, 14));
        EXPECT_TRUE(h->weaponOwned[weapon]) << "the buy button did not buy it";
        EXPECT_EQ(h->money, money - h->getWeaponData(weapon, 7));
        ASSERT_TRUE(run->tapBlock(Popup_Weapon::FORM, 14));
        EXPECT_EQ(h->curWeapon, weapon) << "the button of an owned weapon did not equip it";
        const SavedRecord s = saved();
        EXPECT_TRUE(s.read && s.weaponOwned[weapon]) << "the purchase did not reach the save file";
        // A player who quits the game now keeps the weapon in hand and the coins left.
        EXPECT_EQ(s.curWeapon, weapon) << "equipping did not reach the save file";
        EXPECT_EQ(s.money, h->money);
        ASSERT_TRUE(run->tapBlock(Popup_Weapon::FORM, 13, 20));
        EXPECT_FALSE(g_shopSlot->isOpen()) << "the shop's close button did not close it";
        ++purchases;
    }

    // Taps the level's icon on the level map; it is the one picked, so the tap leads on.
    void enterLevel(int level) {
        ASSERT_TRUE(run->stepUntilState(GAME_STATE_SELECTLV, 200));
        run->step(20);
        auto* select = state<ST_SelectLv>(GAME_STATE_SELECTLV);
        ASSERT_EQ(select->getSelectedLevel(), level) << "the level map does not pick the newest level";
        // The icons: the levels passed open, the newest picked, the rest locked.
        for (int k = 0; k < select->getLevelCount(); ++k) {
            const int want = k < level ? G_LevelIcon::ICON_OPENED
                                       : k == level ? G_LevelIcon::ICON_SELECTED : G_LevelIcon::ICON_CLOSED;
            ASSERT_TRUE(select->getIcon(k));
            EXPECT_EQ(select->getIcon(k)->getState(), want) << "icon of level " << k + 1;
        }
        const G_Rect* icon = GameRun::block(ST_SelectLv::FORM, 13 + level);
        ASSERT_TRUE(icon);
        const float x = icon->getRectL() + icon->getRectW() / 2.0f + ST_SelectLv::pageOf(level) * 800 +
                        select->getPageOffset();
        ASSERT_TRUE(x > 0 && x < 800) << "the newest level's page is not shown";
        run->tap(x, icon->getRectT() + icon->getRectH() / 2.0f);
        ASSERT_TRUE(run->stepUntilState(GAME_STATE_UI, 120)) << "the icon of level " << level + 1 << " did not lead on";
        run->step(20);
        shop(level);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(run->tapBlock(ST_UI::FORM, 10 + ST_UI::BTN_START));
        ASSERT_TRUE(run->stepUntilState(GAME_STATE_LOADING, 120));
        auto* loading = state<ST_Loading>(GAME_STATE_LOADING);
        ASSERT_TRUE(run->stepUntil([&] { return loading->getProgress() >= ST_Loading::FULL; }));
        run->tap(400, 240);
        ASSERT_TRUE(run->stepUntilState(GAME_STATE_RUNNING, 120));
    }

    // The actor a shot at map point (x, y) hits: the topmost living one of the paint list.
    static XObject* actorAt(C_ObjMgr* objs, int x, int y) {
        for (int i = objs->getPaintObjCount() - 1; i >= 0; --i) {
            XObject* o = objs->getObjectByListID(unsigned(objs->getPaintObjID(unsigned(i))));
            if (!o || o->isDead()) continue;
            if (o->isPointInCol(x, y) || o->isPointInAtt(x, y)) return o;
        }
        return nullptr;
    }
    struct Aim {
        XObject* enemy = nullptr;
        float x = 0, y = 0; // target in the unscoped screen
    };
    // A head of a living enemy that a shot can reach without a hostage or a prop in the way,
    // nearest to (fromX, fromY).
    static Aim pickTarget(float fromX, float fromY) {
        C_ObjMgr* objs = G_GameData::getShared()->getObjMgr();
        Aim best;
        float bestD = 1e9f;
        for (int i = 0; i < objs->getPaintObjCount(); ++i) {
            XObject* o = objs->getObjectByListID(unsigned(objs->getPaintObjID(unsigned(i))));
            if (!o || o->getActorType() != ACTOR_ENEMY || o->isDead() || o->checkFlag(OBJ_INIT)) continue;
            const G_Rect head = o->getBox(OBJ_BOX_COL);
            for (int gy = 1; gy <= 3; ++gy)
                for (int gx = 1; gx <= 3; ++gx) {
                    const int mx = head.getRectL() + head.getRectW() * gx / 4;
                    const int my = head.getRectT() + head.getRectH() * gy / 4;
                    if (!o->isPointInCol(mx, my) || actorAt(objs, mx, my) != o) continue;
                    const float tx = (mx + 0.5f) * 0.8f, ty = (my + 0.5f) * 0.8f;
                    if (tx < 50 || tx > 750 || ty < 50 || ty > 430) continue;
                    const float d = std::hypot(tx - fromX, ty - fromY);
                    if (d < bestD) {
                        bestD = d;
                        best.enemy = o;
                        best.x = tx;
                        best.y = ty;
                    }
                }
        }
        return best;
    }
    // Every actor of the level, for a failure that says why nothing could be shot.
    static std::string describeActors() {
        C_ObjMgr* objs = G_GameData::getShared()->getObjMgr();
        std::string out;
        for (int i = 0; i < objs->getObjCount(); ++i) {
            XObject* o = objs->getObjectByListID(unsigned(i));
            if (!o) continue;
            const G_Rect c = o->getBox(OBJ_BOX_COL), a = o->getBox(OBJ_BOX_ATT);
            char line[200];
            std::snprintf(line, sizeof line,
                          "  actor %d type %d flags %x state %d at (%.0f, %.0f) head %d,%d %dx%d body %d,%d %dx%d "
                          "dead %d\n",
                          o->getActorId(), o->getActorType(), o->getFlags(), o->getState(), o->getPosX(), o->getPosY(),
                          c.getRectL(), c.getRectT(), c.getRectW(), c.getRectH(), a.getRectL(), a.getRectT(),
                          a.getRectW(), a.getRectH(), int(o->isDead()));
            out += line;
        }
        return out;
    }
    static bool aimedAt(XObject* enemy) {
        int mx, my;
        play()->getMapLayer()->getTargetPos_abs(mx, my);
        return enemy->isPointInCol(mx, my) && actorAt(G_GameData::getShared()->getObjMgr(), mx, my) == enemy;
    }

    // Plays the level until its pass window opens: scope on the nearest reachable head, steer the
    // last stretch with the stick, pull the trigger when the head is under the crosshair.
    void winLevel(int level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        G_HeroData* h = hero();
        ST_Running* p = play();
        const int limit = h->getLevelData(level, 2);
        const int budget = (limit > 0 ? limit : 300) * 30 + 60;
        const G_Rect* base = GameRun::block(ST_Running::HUD_FORM, 10);
        const G_Rect* knob = GameRun::block(ST_Running::HUD_FORM, 11);
        ASSERT_TRUE(base && knob);
        const float cx = base->getRectL() + base->getRectW() / 2.0f, cy = base->getRectT() + base->getRectH() / 2.0f;
        const float reach = base->getRectH() / 2.0f + knob->getRectH() / 2.0f;
        float fireX = 0, fireY = 0;
        ASSERT_TRUE(freePoint(410, 790, 250, 470, &fireX, &fireY)) << "the trigger zone is all buttons";
        bool steering = false;
        const auto releaseStick = [&] {
            if (steering) touch(TAMSK_TOUCH_ENDED, 1, cx, cy);
            steering = false;
        };
        int idle = 0;
        const int start = run->frame();
        moneyBeforePass = h->money;
        while (!popupOpen(G_PlayLinks::POPUP_PASS)) {
            ASSERT_LT(run->frame() - start, budget) << "not won in time; kills " << h->kills << " of "
                                                    << h->getLevelData(level, 1);
            ASSERT_FALSE(popupOpen(G_PlayLinks::POPUP_OVER)) << "the level was lost; health " << h->heroHp;
            ASSERT_FALSE(popupOpen(G_PlayLinks::POPUP_REPAIR)) << "the weapon wore out inside the level";
            // The pass is paid in the frame it is decided, before its window opens.
            if (!p->levelEnded) moneyBeforePass = h->money;
            G_MapAndObj* m = p->getMapLayer();
            ASSERT_TRUE(m);
            const float fromX = m->isMagnifier() ? m->getTargetX() : 400;
            const float fromY = m->isMagnifier() ? m->getTargetY() : 240;
            const Aim aim = pickTarget(fromX, fromY);
            if (!aim.enemy || p->levelEnded) {
                releaseStick();
                run->step(1);
                ASSERT_LT(++idle, 30 * 30) << "no enemy to shoot at for 30 seconds; kills " << h->kills << "\n"
                                           << describeActors();
                continue;
            }
            idle = 0;
            if (!m->isMagnifier()) {
                if (onHudButton(aim.x, aim.y)) {
                    // Scope in beside the button, the stick does the rest.
                    run->tap(aim.x, aim.y > 240 ? aim.y - 60 : aim.y + 60, 0);
                } else {
                    run->tap(aim.x, aim.y, 0);
                }
                ASSERT_TRUE(m->isMagnifier()) << "a tap on the map did not scope in";
                ++scopeIns;
                continue;
            }
            if (aimedAt(aim.enemy)) {
                releaseStick();
                if (p->fireCooldown > 0 || p->magazine <= 0 || p->reloadTimer > 0) {
                    run->step(1);
                    continue;
                }
                const int bullets = h->bullets;
                touch(TAMSK_TOUCH_BEGAN, 2, fireX, fireY);
                run->step(1);
                touch(TAMSK_TOUCH_ENDED, 2, fireX, fireY);
                ++shots;
                EXPECT_EQ(h->bullets, bullets - 1) << "the trigger did not fire";
                continue;
            }
            const float dx = aim.x - m->getTargetX(), dy = aim.y - m->getTargetY();
            if (std::hypot(dx, dy) > 40 && !onHudButton(aim.x, aim.y)) {
                releaseStick();
                run->tap(400, 240, 0); // the centre of the scope lowers it
                continue;
            }
            // The crosshair drifts a twelfth of the knob's deflection every second frame.
            float kx = dx * 6, ky = dy * 6;
            const float k = std::hypot(kx, ky);
            if (k > reach) kx *= reach / k, ky *= reach / k;
            touch(steering ? TAMSK_TOUCH_MOVED : TAMSK_TOUCH_BEGAN, 1, cx + kx, cy + ky);
            steering = true;
            ++stickFrames;
            run->step(1);
        }
        releaseStick();
    }

    std::unique_ptr<GameRun> run;
    int moneyBeforePass = 0;
    int shots = 0;
    int purchases = 0;
    int scopeIns = 0;
    int stickFrames = 0;
};

TEST_F(Campaign, ANewPlayerWinsEveryLevelInOrder) {
    reachMenu();
    if (HasFatalFailure()) return;
    G_HeroData* h = hero();
    const int levels = h->getLevelNum();
    ASSERT_EQ(levels, ST_SelectLv::MAX_LEVELS);
    EXPECT_EQ(h->levelStars[0], 0) << "the first level is not open to a new player";
    for (int l = 1; l < levels; ++l) EXPECT_EQ(h->levelStars[size_t(l)], -1) << "level " << l + 1 << " open at once";
    run->tapButton(state<ST_MainMenu>(GAME_STATE_MAINMENU)->getButton(ST_MainMenu::BUTTON_START), "campaign");
    for (int level = 0; level < levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        enterLevel(level);
        if (HasFatalFailure()) return;
        winLevel(level);
        if (HasFatalFailure()) return;
        // The pass window: stars stored, the next level and this level's challenge open, paid, saved.
        const size_t i = size_t(level);
        // Played quickly and without the pack button, every pass earns all three stars.
        EXPECT_EQ(h->levelStars[i], 3);
        EXPECT_EQ(h->money, moneyBeforePass + h->getLevelData(level, 4)) << "the reward was not paid";
        EXPECT_EQ(h->challengeBest[i], 0) << "the level's challenge did not open";
        if (level + 1 < levels) {
            EXPECT_EQ(h->levelStars[i + 1], 0) << "the next level did not open";
        }
        const SavedRecord s = saved();
        ASSERT_TRUE(s.read) << "no save file after the pass";
        EXPECT_EQ(s.money, h->money);
        EXPECT_EQ(s.bullets, h->bullets);
        EXPECT_EQ(s.stars, h->levelStars);
        EXPECT_EQ(s.challengeBest, h->challengeBest);
        EXPECT_EQ(s.curWeapon, h->curWeapon);
        run->step(20);
        ASSERT_TRUE(run->tapBlock(Popup_Pass::FORM, 9)); // on to the level map
    }
    ASSERT_TRUE(run->stepUntilState(GAME_STATE_SELECTLV, 200));
    run->step(20);
    for (int l = 0; l < levels; ++l) EXPECT_GE(h->levelStars[size_t(l)], 1) << "level " << l + 1;
    ASSERT_TRUE(run->tapBlock(UI_Common::FORM, UI_Common::BLOCK_BACK));
    EXPECT_TRUE(run->stepUntilState(GAME_STATE_MAINMENU, 120)) << "the level map's back button did not lead home";
    EXPECT_GE(purchases, 3) << "the savings never bought a better weapon";
    std::printf("campaign: %d frames, %d shots, %d times scoped in, %d frames on the stick, %d weapons bought, "
                "weapon %d, %d coins left\n",
                run->frame(), shots, scopeIns, stickFrames, purchases, h->curWeapon, h->money);
}

} // namespace
