// ActorFixture.h: a level to put actors in: the hub on a scratch folder with a small actor class
// table, one animation whose actions have known lengths and boxes, a scene file made from actor
// records, sounds and quads recorded, and the random generator at a known start.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Actors/XEnemy.h"
#include "Classes/Actors/XHostag.h"
#include "Classes/Actors/XObject.h"
#include "Classes/Ctrl/C_AnimMgr.h"
#include "Classes/Ctrl/C_ObjMgr.h"
#include "Classes/Popup/Popup_Sheild.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_ShootEffectMgr.h"
#include "Classes/Tools/G_SysEffMgr.h"
#include "Classes/Tools/G_Tools.h"
#include "plat/Audio.h"
#include "plat/TextureCache.h"
#include "tests/anim/AnimFixture.h"
#include "tests/support/Pictures.h"
#include "tests/world/HubFixture.h"
#include "tools/formats/AnimWriter.h"
#include "tools/formats/SceneFormat.h"
#include "tools/formats/SheetWriter.h"

namespace tamsk_test {

// Class ids of the fixture's class table.
enum { CLS_ENEMY = 0, CLS_HOSTAGE = 1, CLS_BOX = 2, CLS_NONE = 3, CLS_ODD = 4 };
// Animation 0 is loaded for scene 0; animation 1 is listed but has no file; 2 is not listed.
enum { ANIM_ACTOR = 0, ANIM_MISSING = 1, ANIM_UNLISTED = 2 };

// One actor record, words 0..14 then the behaviour parameters.
struct Rec {
    int cls = CLS_ENEMY;
    int id = 0;
    int flags = Tamsk::OBJ_SPAWN;
    int depth = 0;
    int anim = ANIM_ACTOR;
    int action = 0;
    int x = 0, y = 0;
    int box[4] = {0, 0, 0, 0};
    std::vector<int> params;

    std::vector<int16_t> words() const {
        std::vector<int16_t> w = {int16_t(cls), int16_t(id), int16_t(flags), 0, int16_t(depth), 0,
                                  int16_t(anim), int16_t(action), int16_t(x), int16_t(y), int16_t(box[0]),
                                  int16_t(box[1]), int16_t(box[2]), int16_t(box[3]), 0};
        for (int p : params) w.push_back(int16_t(p));
        return w;
    }
};

// Enemy parameters: health, attack, unused, scale %, speed, left, right, interval s, hostage id.
inline Rec enemy(int id, int x, int y, int depth = 0, std::vector<int> params = {100, 100, 0, 100, 2, 0, 0, 2, -1}) {
    Rec r;
    r.cls = CLS_ENEMY;
    r.id = id;
    r.x = x;
    r.y = y;
    r.depth = depth;
    r.params = std::move(params);
    return r;
}
// Hostage parameters: health, -, -, scale %, speed, left, right, -.
inline Rec hostage(int id, int x, int y, int depth = 0, std::vector<int> params = {1, 0, 0, 100, 5, 0, 0, 0}) {
    Rec r = enemy(id, x, y, depth, std::move(params));
    r.cls = CLS_HOSTAGE;
    return r;
}
inline Rec box(int id, int x, int y, int depth = 0) {
    Rec r = enemy(id, x, y, depth, {});
    r.cls = CLS_BOX;
    r.flags = Tamsk::OBJ_SPAWN | Tamsk::OBJ_ACTIVE | Tamsk::OBJ_VISIBLE;
    return r;
}

// Frame 0 (actions 0, 1, 3, 4): head -10,-50..10,-30, body -20,-30..20,0. Frame 1 (action 2):
// head 0,-50..20,-30, no body. Both draw module 0 (4 x 4) with its top-left at the anchor.
// Action lengths in ticks: 0 stand 1, 1 attack/wave 2, 2 walk 1, 3 hostage death 4, 4 enemy death 3.
inline TamskFormats::AnimDesc actorAnimation() {
    using namespace TamskFormats;
    AnimDesc a;
    a.sheetIds = {0};
    a.moduleRefs = {{0, 0}};
    a.frames = {AnimFrame{1, 1, {{0, 0, 0, 0}}, {}}, AnimFrame{2, 0, {{0, 0, 0, 0}}, {}}};
    a.actions = {
        AnimAction{0, {{0, 1, 0}}, {}},
        AnimAction{0, {{0, 1, 0}, {0, 1, 0}}, {}},
        AnimAction{0, {{1, 1, 0}}, {}},
        AnimAction{0, {{0, 2, 0}, {0, 2, 0}}, {}},
        AnimAction{0, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, {}},
    };
    a.colBoxes = {{0, 0, 0, 0}, {-10, -50, 10, -30}, {0, -50, 20, -30}};
    a.attBoxes = {{0, 0, 0, 0}, {-20, -30, 20, 0}};
    return a;
}

class ActorTest : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        Tamsk::G_Music::getShared()->reset();
        plat::Audio::instance().setBackend(&audio);
        plat::TextureCache::instance().removeAllTextures();
        plat::Renderer::setCurrent(&renderer);
        resetEffects();
        Tamsk::G_Tools::setRandomState(Tamsk::G_Tools::RANDOM_INITIAL_STATE);

        TamskFormats::ConfigDesc config;
        config.animCount = 4;
        config.sheetCount = 2;
        config.sceneAnims.assign(sceneCount, {});
        config.sceneAnims[0] = {ANIM_ACTOR, ANIM_MISSING};
        TamskFormats::ConfigClass c;
        for (int type : {10, 11, 12, 101, 13}) {
            c.actorType = static_cast<int16_t>(type);
            config.classes.push_back(c);
        }
        res.write("GameRes/0.gameres", TamskFormats::writeConfigData(config));
        res.write("GameRes/0.gifac", TamskFormats::writeAnimation(actorAnimation()));
        TamskFormats::SheetDesc sheet;
        sheet.modules = {{0, 0, 4, 4}};
        sheet.picture = "actors";
        res.write("GameRes/0.omd", TamskFormats::writeModuleSheet(sheet));
        res.write("GameRes/actors.gifppic", pngBytes(Picture(4, 4)));
        res.write("GameRes/4.gameres", TamskFormats::writeSceneStrings({{}}));
        hub->init();

        Tamsk::G_HeroData* h = hero();
        h->curLevel = 0;
        h->challengeMode = false;
        h->initLvPartInfo();
        h->levelData[0][1] = 20;
        h->curWeapon = 0;
        h->weaponData[0][1] = 40; // body damage
        h->weaponData[0][2] = 0;  // double-damage chance
        h->curArmour = 0;
        h->armourDurability[0] = 0; // worn out: every hit lands whole
        log.clear();
    }
    void TearDown() override {
        resetEffects();
        plat::Renderer::setCurrent(nullptr);
        plat::TextureCache::instance().removeAllTextures();
        plat::Audio::instance().setBackend(nullptr);
        Tamsk::G_Music::getShared()->reset();
        HubFixture::TearDown();
    }

    // Writes scene 0 from the records and loads it as the loading screen does, actors included.
    void loadLevel(const std::vector<Rec>& recs) {
        TamskFormats::SceneDesc scene;
        for (const Rec& r : recs) scene.actors.push_back(r.words());
        loadScene(scene);
    }
    void loadScene(const TamskFormats::SceneDesc& scene) {
        res.write("GameRes/0.gamepoints", TamskFormats::writeScene(scene));
        hub->getSceneMgr()->freeRes();
        mgr()->releaseContainer();
        hub->getSceneMgr()->loadRes(0, 0);
        hub->getAnimMgr()->loadRes(0);
        mgr()->initActor();
    }

    // The shield, shake and effect singletons start afresh in every test.
    static void resetEffects() {
        Tamsk::Popup_Sheild::destroyShared();
        Tamsk::G_ShootEffectMgr::destroyShared();
        Tamsk::G_SysEffMgr::destroyShared();
    }
    // Brings the cover shield to a popup state (0 closed, 1 opening, 2 shown, 3 closing).
    static void setShield(int state) {
        Tamsk::Popup_Sheild* shield = Tamsk::Popup_Sheild::getShared();
        shield->setPopupState(Tamsk::POPUP_CLOSED);
        if (state == Tamsk::POPUP_CLOSED) return;
        shield->setPopupState(Tamsk::POPUP_OPENING);
        if (state == Tamsk::POPUP_OPENING) return;
        while (shield->getPopupState() != Tamsk::POPUP_SHOWN) shield->updtPopup();
        if (state == Tamsk::POPUP_CLOSING) shield->setPopupState(Tamsk::POPUP_CLOSING);
    }

    Tamsk::C_ObjMgr* mgr() { return hub->getObjMgr(); }
    Tamsk::XObject* obj(int actorId) { return mgr()->getObject(actorId); }
    Tamsk::XEnemy* enemyAt(int actorId) { return dynamic_cast<Tamsk::XEnemy*>(obj(actorId)); }
    Tamsk::XHostag* hostageAt(int actorId) { return dynamic_cast<Tamsk::XHostag*>(obj(actorId)); }

    // Runs the actor's logic n times.
    static void tick(Tamsk::XObject* o, int n = 1) {
        for (int i = 0; i < n; ++i) o->logic();
    }
    // One logic tick of the whole level, as the running state runs it.
    void levelTick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            mgr()->updateContainer();
            mgr()->Logic();
        }
    }
    // Moves the generator to the first start from which `pick` holds, then back to that start.
    template <typename Pick>
    static void seedWhere(Pick pick) {
        for (uint64_t s = 1; s < 100000; ++s) {
            Tamsk::G_Tools::setRandomState(s);
            if (pick()) {
                Tamsk::G_Tools::setRandomState(s);
                return;
            }
        }
        FAIL() << "no start found";
    }

    int plays(const std::string& sound) const {
        int n = 0;
        for (const std::string& c : audio.calls())
            if (c.rfind("effect.play music/" + sound + ".mp3", 0) == 0) ++n;
        return n;
    }
    // Actor ids in the paint list's order.
    std::vector<int> paintOrder() {
        std::vector<int> ids;
        for (int i = 0; i < mgr()->getPaintObjCount(); ++i)
            ids.push_back(mgr()->getObjListActorID(unsigned(mgr()->getPaintObjID(unsigned(i)))));
        return ids;
    }

    plat::RecordingAudioBackend audio;
    RecordingRenderer renderer;
};

} // namespace tamsk_test
