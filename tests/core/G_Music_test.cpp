// Music and effects: the name table, the two switches, the current-track rule and the window events.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Classes/Tools/G_Music.h"
#include "plat/Audio.h"

namespace {

using Tamsk::G_Music;
using Calls = std::vector<std::string>;

// Checks what the music singleton sends to a recording back end as its switches, its current track
// and the window events change. The singleton lives on between tests, so the fixture resets it
// before the recorder is attached and again after it is detached; whatever a reset sends stays out
// of the record, and no pointer to the recorder is left behind. Most tests compare the full list
// of calls, so a call that should not be made is caught too.
class G_MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        G_Music::getShared()->reset();
        plat::Audio::instance().setBackend(&rec);
    }
    void TearDown() override {
        plat::Audio::instance().setBackend(nullptr);
        G_Music::getShared()->reset();
    }
    G_Music& m = *G_Music::getShared();
    plat::RecordingAudioBackend rec;
};

TEST_F(G_MusicTest, NameTableHas71EntriesInTheFixedOrder) {
    EXPECT_STREQ(G_Music::getName(Tamsk::MUSIC_BG_UI), "bg_ui");
    EXPECT_STREQ(G_Music::getName(2), "bg_level1");
    EXPECT_STREQ(G_Music::getName(Tamsk::MUSIC_EF_BUTTON1), "ef_button1");
    EXPECT_STREQ(G_Music::getName(34), "ef_countdown10");
    EXPECT_STREQ(G_Music::getName(Tamsk::MUSIC_EF_GOGOGO), "ef_gogogo");
    EXPECT_STREQ(G_Music::getName(47), "ef_victory");
    EXPECT_STREQ(G_Music::getName(64), "ef_h2_dlg7");
    EXPECT_STREQ(G_Music::getName(70), "ef_e_dlg3");
    EXPECT_EQ(G_Music::getName(71), nullptr);
    EXPECT_EQ(G_Music::getName(-1), nullptr);
    for (int i = 0; i < Tamsk::MUSIC_NAME_COUNT; ++i) {
        const char* n = G_Music::getName(i);
        ASSERT_NE(n, nullptr);
        EXPECT_LE(std::strlen(n), 31u);
        // Indices 0 to 2 are background tracks and 3 to 70 are effects, so a name that slips into
        // the wrong group fails here even if it is not among those spelled out above.
        EXPECT_EQ(std::string(n).substr(0, 3), i < 3 ? "bg_" : "ef_") << i;
    }
}

TEST_F(G_MusicTest, CurrentTrackIsNotRestartedUntilStopped) {
    m.playMusic_BG2(Tamsk::MUSIC_BG_UI, true);
    // The track is already current, so this request sends nothing: the record has one play before
    // "music.stop keep". After the stop the index is -1 and the same request plays again.
    m.playMusic_BG2(Tamsk::MUSIC_BG_UI, true);
    EXPECT_EQ(m.getCurMusicIndex(), 0);
    m.stopMusic_BG(false);
    EXPECT_EQ(m.getCurMusicIndex(), -1);
    m.playMusic_BG2(Tamsk::MUSIC_BG_UI, true);
    // Another track goes straight to the player, with no stop sent in between.
    m.playMusic_BG2(Tamsk::MUSIC_BG_LEVEL0, true);
    m.stopMusic_BG(true);
    EXPECT_EQ(rec.calls(), (Calls{"music.play music/bg_ui.mp3 loop", "music.stop keep", "music.play music/bg_ui.mp3 loop",
                                  "music.play music/bg_level0.mp3 loop", "music.stop release"}));
}

TEST_F(G_MusicTest, MusicOffLoadsTheTrackSilentAndSwitchingOnResumesIt) {
    m.setOpenMusic_BG(false);
    // With music off the track is still started and then paused at once. The record therefore
    // holds the pause of the switch, the play and a second pause, and switching on needs only a
    // resume.
    m.playMusic_BG2(Tamsk::MUSIC_BG_LEVEL0, true);
    EXPECT_EQ(m.getCurMusicIndex(), 1);
    m.setOpenMusic_BG(true);
    EXPECT_TRUE(m.getOpenMusic_BG());
    m.playMusic_BG("bg_level1", false); // by name: the current index stays
    EXPECT_EQ(m.getCurMusicIndex(), 1);
    EXPECT_EQ(rec.calls(), (Calls{"music.pause", "music.play music/bg_level0.mp3 loop", "music.pause", "music.resume",
                                  "music.play music/bg_level1.mp3 once"}));
}

TEST_F(G_MusicTest, EffectsOffAnswerMinusOneAndStopWhatPlays) {
    int id = m.playMusic_EF(Tamsk::MUSIC_EF_BUTTON1, false);
    EXPECT_EQ(id, 1);
    // Switching off sends "effect.stopAll" at once. The two plays that follow never reach the
    // recorder and use up no id, which is why the next effect gets 2.
    m.setOpenMusic_EF(false);
    EXPECT_FALSE(m.getOpenMusic_EF());
    EXPECT_EQ(m.playMusic_EF(Tamsk::MUSIC_EF_BUTTON1, false), -1);
    EXPECT_EQ(m.playMusic_EF("ef_miss", false), -1);
    m.stopMusic_EF(-1); // harmless: nothing reaches the player
    m.setOpenMusic_EF(true);
    int id2 = m.playMusic_EF("ef_miss", false);
    m.stopMusic_EF(id2);
    m.stopMusic_EF_All();
    // Effects are on again here, so the -1 comes from the index, which lies beyond the 71 names.
    EXPECT_EQ(m.playMusic_EF(static_cast<Tamsk::MUSIC_NAME_INDEX>(99), false), -1);
    EXPECT_EQ(rec.calls(), (Calls{"effect.play music/ef_button1.mp3 once -> 1", "effect.stopAll",
                                  "effect.play music/ef_miss.mp3 once -> 2", "effect.stop 2", "effect.stopAll"}));
}

TEST_F(G_MusicTest, ApplicationAndFocusEventsFollowTheMusicSwitch) {
    // Leaving the window pauses whichever way the switch stands, while coming back resumes only
    // with music on, so a track the player switched off does not start to sound. The background
    // events touch music alone; the focus events take the effects along.
    struct Case {
        bool musicOn;
        void (*event)(G_Music&);
        Calls expected;
    } cases[] = {
        {true, [](G_Music& g) { g.onEnterBackground(); }, {"music.pause"}},
        {false, [](G_Music& g) { g.onEnterBackground(); }, {"music.pause"}},
        {true, [](G_Music& g) { g.onEnterForeground(); }, {"music.resume"}},
        {false, [](G_Music& g) { g.onEnterForeground(); }, {}},
        {true, [](G_Music& g) { g.onWindowFocusChanged(true); }, {"music.resume", "effect.resumeAll"}},
        {false, [](G_Music& g) { g.onWindowFocusChanged(true); }, {}}, // paused effects stay paused
        {true, [](G_Music& g) { g.onWindowFocusChanged(false); }, {"music.pause", "effect.pauseAll"}},
        {false, [](G_Music& g) { g.onWindowFocusChanged(false); }, {"music.pause", "effect.pauseAll"}},
        {true, [](G_Music& g) { g.end(); }, {"audio.end"}},
    };
    int i = 0;
    for (const Case& c : cases) {
        m.setOpenMusic_BG(c.musicOn);
        // Setting the switch sends a pause or resume of its own, so the record is emptied between
        // the switch and the event.
        rec.clear();
        c.event(m);
        EXPECT_EQ(rec.calls(), c.expected) << "case " << i++;
    }
}

} // namespace
