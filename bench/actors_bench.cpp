// Actor cost per game tick: a level of 60 awake actors (patrolling enemies and hostages, boxes)
// whose lists are rebuilt from their flags, sorted by depth and run, then painted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/Actors/XObject.h"
#include "Classes/Ctrl/C_AnimMgr.h"
#include "Classes/Ctrl/C_ObjMgr.h"
#include "Classes/Ctrl/C_SceneMgr.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Data/G_HeroData.h"
#include "plat/FileUtils.h"
#include "plat/Log.h"
#include "plat/Renderer.h"
#include "tools/formats/AnimWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ConfigWriter.h"
#include "tools/formats/SceneFormat.h"
#include "tools/formats/SheetWriter.h"

namespace {

// Times the actor manager on a made-up level. Level writes a small set of resource files to a
// temporary folder, points the file layer at it, loads them through the shared hub and wakes the
// actors; its destructor releases the hub, restores the root and deletes the folder. Each
// benchmark builds its Level outside the timed loop and ticks the same actors throughout, so their
// state carries over between iterations. Because the hub and resource root are shared, two Levels
// must not be alive at once.
constexpr int ACTORS = 60;

struct Level {
    std::string dir;
    std::string oldRoot;
    Tamsk::G_GameData* hub = nullptr;

    Level() {
        plat::setLogSink([](void*, const char*) {}, nullptr);
        char tmpl[] = "/tmp/tamsk-bench-XXXXXX";
        // mkdtemp fills in the X's in place, so tmpl has to be a writable array. If it fails, a
        // fixed folder is used, which create_directories makes along with GameRes.
        dir = mkdtemp(tmpl) ? std::string(tmpl) + "/" : "/tmp/tamsk-bench/";
        std::filesystem::create_directories(dir + "GameRes");
        TamskFormats::ConfigDesc config;
        config.animCount = 1;
        config.sheetCount = 1;
        config.sceneAnims = {{0}};
        for (int type : {10, 11, 12}) {
            TamskFormats::ConfigClass c;
            c.actorType = static_cast<int16_t>(type);
            config.classes.push_back(c);
        }
        TamskFormats::writeFile(dir + "GameRes/0.gameres", TamskFormats::writeConfigData(config));
        TamskFormats::AnimDesc a;
        a.sheetIds = {0};
        a.moduleRefs = {{0, 0}, {0, 1}};
        // The two 32 x 24 modules stack into a 32 x 48 figure, centred on x = 0 and ending at y =
        // -24 + 24 = 0.
        a.frames = {TamskFormats::AnimFrame{1, 1, {{0, 0, -16, -48}, {0, 1, -16, -24}}, {}}};
        for (int act = 0; act < 5; ++act) a.actions.push_back({0, {{0, 3, 0}, {0, 3, 0}}, {}});
        a.colBoxes = {{0, 0, 0, 0}, {-10, -50, 10, -30}};
        a.attBoxes = {{0, 0, 0, 0}, {-20, -30, 20, 0}};
        TamskFormats::writeFile(dir + "GameRes/0.gifac", TamskFormats::writeAnimation(a));
        TamskFormats::SheetDesc sheet;
        sheet.modules = {{0, 0, 32, 24}, {0, 24, 32, 24}};
        sheet.picture = "none";
        TamskFormats::writeFile(dir + "GameRes/0.omd", TamskFormats::writeModuleSheet(sheet));
        TamskFormats::SceneDesc scene;
        for (int i = 0; i < ACTORS; ++i) {
            // Gives 45, 10 and 5 actors to classes 0, 1 and 2, which were configured above as
            // types 10, 11 and 12.
            const int cls = i < 45 ? 0 : i < 55 ? 1 : 2;
            std::vector<int16_t> w = {int16_t(cls), int16_t(i + 1), int16_t(2 | 8 | 16), 0, int16_t(i % 7), 0, 0, 0,
                                      int16_t(60 + 15 * i), int16_t(200 + (i % 5) * 60), 0, 0, 0, 0, 0};
            // health, attack, -, scale %, speed, left, right, interval s, hostage
            const int16_t params[9] = {100, 100, 0, 100, 2, 40, 40, 3, -1};
            // Classes 0 and 1 end up with 24 values each, class 2 with just the 15 above.
            if (cls < 2) w.insert(w.end(), params, params + 9);
            scene.actors.push_back(w);
        }
        TamskFormats::writeFile(dir + "GameRes/0.gamepoints", TamskFormats::writeScene(scene));

        oldRoot = plat::FileUtils::instance().resourceRoot();
        // The root has to change before the loads below, and after the old one is saved for the
        // destructor.
        plat::FileUtils::instance().setResourceRoot(dir);
        Tamsk::G_HeroData::getShared()->challengeMode = true;
        hub = Tamsk::G_GameData::getShared();
        hub->init();
        hub->getSceneMgr()->loadRes(0, 0);
        hub->getAnimMgr()->loadRes(0);
        hub->getObjMgr()->initActor();
        for (int i = 0; i < hub->getObjMgr()->getObjCount(); ++i)
            if (Tamsk::XObject* o = hub->getObjMgr()->getObjectByListID(unsigned(i))) o->wake();
    }
    ~Level() {
        hub->release();
        plat::FileUtils::instance().setResourceRoot(oldRoot);
        std::error_code ec;
        // The error_code form reports a failure instead of throwing, which would end the program
        // if it left a destructor.
        std::filesystem::remove_all(dir, ec);
        plat::setLogSink(nullptr, nullptr);
    }
};

void BM_ActorTick(benchmark::State& state) {
    Level level;
    Tamsk::C_ObjMgr* mgr = level.hub->getObjMgr();
    for (auto _ : state) {
        mgr->updateContainer();
        mgr->Logic();
    }
    // Counts actor ticks, not whole ticks: 1000 iterations give 60000 items.
    state.SetItemsProcessed(state.iterations() * ACTORS);
    state.SetLabel("60 awake actors: lists rebuilt, sorted by depth, every logic run");
}
BENCHMARK(BM_ActorTick);

// Adds just Paint to the loop of BM_ActorTick, so the gap between the two times is roughly the
// cost of painting.
void BM_ActorTickAndPaint(benchmark::State& state) {
    Level level;
    Tamsk::C_ObjMgr* mgr = level.hub->getObjMgr();
    for (auto _ : state) {
        mgr->updateContainer();
        mgr->Logic();
        mgr->Paint();
    }
    state.SetItemsProcessed(state.iterations() * ACTORS);
    state.SetLabel("the same tick, then the actors painted (sheet without picture, null renderer)");
}
BENCHMARK(BM_ActorTickAndPaint);

} // namespace
