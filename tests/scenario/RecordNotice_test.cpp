// RecordNotice_test.cpp: damaged saved progress is told to the player once, on the title screen,
// before the login calendar, through the game's own window; the log alone would leave a player
// wondering where the progress went.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/Popup_Notice.h"
#include "Classes/States/ST_MainMenu.h"
#include "tests/scenario/GameRun.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/SaveRecord.h"

namespace tamsk_test {
namespace {

using Tamsk::G_HeroData;
using Tamsk::ST_MainMenu;

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ST_MainMenu* menu() {
    return static_cast<ST_MainMenu*>(GameRun::states()->getGameState(Tamsk::GAME_STATE_MAINMENU));
}

// Reaches the title screen after its introduction; the notice, if any, is up a few frames later.
void reachMenu(GameRun& run) {
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.stepUntilState(Tamsk::GAME_STATE_MAINMENU));
    ASSERT_TRUE(run.stepUntil([] { return !ST_MainMenu::isPlayLogin; }));
    run.step(12);
}

TEST(RecordNotice, DamagedProgressIsToldOnceBeforeTheLoginCalendar) {
    for (bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "a good backup" : "no backup");
        std::vector<uint8_t> backup;
        if (withBackup) {
            GameRun first; // the game's own record of a player with 4242 coins
            ASSERT_TRUE(first.start());
            G_HeroData::getShared()->money = 4242;
            ASSERT_TRUE(G_HeroData::getShared()->saveRecord());
            backup = fileBytes(first.host->writableDir() + "record.sav");
            first.host->shutdown();
        }
        std::map<std::string, std::vector<uint8_t>> kept;
        {
            GameRun run;
            const std::string dir = run.host->writableDir();
            // A right-sized record of the kind random damage makes.
            ASSERT_TRUE(TamskFormats::writeFile(dir + "record.sav", std::vector<uint8_t>(322, 0xEE)));
            if (withBackup) {
                ASSERT_TRUE(TamskFormats::writeFile(dir + "record.sav.bak", backup));
            }
            reachMenu(run);
            if (testing::Test::HasFatalFailure()) return;
            EXPECT_EQ(G_HeroData::getShared()->money, withBackup ? 4242 : 1000);
            ST_MainMenu::MenuPopup* notice = menu()->getPopup(ST_MainMenu::POPUP_NOTICE);
            ST_MainMenu::MenuPopup* login = menu()->getPopup(ST_MainMenu::POPUP_LOGIN);
            ASSERT_TRUE(notice && login);
            EXPECT_TRUE(notice->isOpen());
            EXPECT_FALSE(login->isOpen()) << "the notice comes first";
            EXPECT_EQ(G_HeroData::getShared()->getRecordNotice(), G_HeroData::RECORD_NOTICE_NONE) << "taken once";
            // The window is on the screen: its dark panel left of the text, where the title screen
            // shows its bright cover.
            int32_t w = 0, h = 0, stride = 0;
            const uint8_t* px = tamsk_framebuffer(&w, &h, &stride);
            ASSERT_TRUE(px && w == 800 && h == 480);
            const uint8_t* panel = px + 240 * stride + 150 * 4;
            EXPECT_NEAR(panel[0], 0x26, 16);
            EXPECT_NEAR(panel[1], 0x2C, 16);
            EXPECT_NEAR(panel[2], 0x1C, 16);
            // The menu's buttons behind it do nothing while it is up; the tap closes it.
            const Tamsk::G_Rect& start = menu()->getButton(ST_MainMenu::BUTTON_START)->getTouchArea();
            run.tap(start.getRectL() + start.getRectW() / 2.0f, start.getRectT() + start.getRectH() / 2.0f, 20);
            EXPECT_EQ(GameRun::current(), Tamsk::GAME_STATE_MAINMENU);
            EXPECT_FALSE(notice->isOpen()) << "a tap closes it";
            run.step(4);
            EXPECT_TRUE(login->isOpen()) << "the login check follows the notice";
            EXPECT_EQ(fileBytes(dir + "record.sav.damaged"), std::vector<uint8_t>(322, 0xEE));
            run.host->shutdown();
            for (const char* name : {"record.sav", "record.sav.bak"})
                if (std::filesystem::exists(dir + name)) kept[name] = fileBytes(dir + name);
        }
        // The back key closes it as a tap does, and leaves the game running.
        {
            GameRun run;
            ASSERT_TRUE(TamskFormats::writeFile(run.host->writableDir() + "record.sav", std::vector<uint8_t>(322, 0xEE)));
            reachMenu(run);
            if (testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(menu()->getPopup(ST_MainMenu::POPUP_NOTICE)->isOpen());
            run.key(TAMSK_KEY_BACK, 20);
            EXPECT_FALSE(menu()->getPopup(ST_MainMenu::POPUP_NOTICE)->isOpen());
            EXPECT_EQ(GameRun::current(), Tamsk::GAME_STATE_MAINMENU);
            for (const std::string& call : run.host->calls()) EXPECT_EQ(call.find("exitGame"), std::string::npos) << call;
            run.host->shutdown();
        }
        // The next start has nothing to tell.
        GameRun again;
        for (const auto& [name, bytes] : kept) ASSERT_TRUE(TamskFormats::writeFile(again.host->writableDir() + name, bytes));
        reachMenu(again);
        if (testing::Test::HasFatalFailure()) return;
        EXPECT_FALSE(menu()->getPopup(ST_MainMenu::POPUP_NOTICE)->isOpen());
        again.host->shutdown();
    }
}

} // namespace
} // namespace tamsk_test
