// HubFixture.h: the game data hub on a scratch resource folder (12 levels, a small config),
// with the state machine kept alive so requests for the loading state can be seen.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Classes/Ctrl/C_SceneMgr.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/States/C_GameStateMgr.h"
#include "plat/Ref.h"
#include "tests/progress/HeroFixture.h"
#include "tools/formats/BaseDataFormat.h"
#include "tools/formats/ConfigWriter.h"
#include "tools/formats/MapFormat.h"

namespace tamsk_test {

class HubFixture : public HeroFixture {
protected:
    void SetUp() override {
        HeroFixture::SetUp();
        levels.rows.resize(12);
        writeTables();
        TamskFormats::ConfigDesc config;
        config.sceneAnims.assign(sceneCount, {});
        res.write("GameRes/0.gameres", TamskFormats::writeConfigData(config));
        res.write("GameRes/2.gameres", TamskFormats::writeBaseData({}));
        states = Tamsk::C_GameStateMgr::getShared();
        states->retain();
        plat::AutoreleasePool::instance().drain();
        hub = Tamsk::G_GameData::getShared();
        hub->init();
    }
    void TearDown() override {
        Tamsk::G_SharedPool::getShared()->del(hub);
        states->release();
        HeroFixture::TearDown();
    }

    // A map file of the given pixel size in 10-pixel tiles, loaded as the level's map.
    void loadMap(int id, int width, int height) {
        TamskFormats::MapDesc m;
        m.columns = width / 10;
        m.rows = height / 10;
        m.tileWidth = m.tileHeight = 10;
        res.write("GameRes/" + std::to_string(id) + ".gamemux", TamskFormats::writeMap(m));
        hub->getSceneMgr()->loadRes(id, 2);
    }
    // Replaces a pending request so that a later one (or none) can be told apart.
    void clearRequest() { states->setNextStateId(Tamsk::GAME_STATE_MAINMENU); }

    static constexpr int sceneCount = 20;
    Tamsk::G_GameData* hub = nullptr;
    Tamsk::C_GameStateMgr* states = nullptr;
    LogCapture log;
};

} // namespace tamsk_test
