// G_Music.cpp: the sound name table and the switch rules over the platform's audio player.
#include "Classes/Tools/G_Music.h"

#include <string>

#include "Classes/Tools/G_Log.h"
#include "plat/Audio.h"

namespace Tamsk {
namespace {
// Plays music and effects through the platform's audio player, naming each file by a table entry
// that soundPath turns into a path. Entries are found by position, so their order must match the
// MUSIC_NAME_INDEX values: index 3 gives "ef_hfire0" and so "music/ef_hfire0.mp3". G_Music keeps
// two switches and the index of the current track. With music off, a track is still handed to the
// player but paused at once, while with effects off a request never reaches the player.
const char* const kNames[MUSIC_NAME_COUNT] = {
    "bg_ui",
    "bg_level0",
    "bg_level1",
    "ef_hfire0",
    "ef_hfire1",
    "ef_hfire2",
    "ef_hfire3",
    "ef_hfire4",
    "ef_hhurt",
    "ef_hhp_low",
    "ef_hdown",
    "ef_efire0",
    "ef_efire1",
    "ef_efire2",
    "ef_ehurt",
    "ef_edie",
    "ef_button1",
    "ef_headshoot",
    "ef_combo0",
    "ef_combo1",
    "ef_combo2",
    "ef_combo3",
    "ef_combo4",
    "ef_combo5",
    "ef_combo6",
    "ef_countdown1",
    "ef_countdown2",
    "ef_countdown3",
    "ef_countdown4",
    "ef_countdown5",
    "ef_countdown6",
    "ef_countdown7",
    "ef_countdown8",
    "ef_countdown9",
    "ef_countdown10",
    "ef_shel0",
    "ef_shel1",
    "ef_shel2",
    "ef_gogogo",
    "ef_miss",
    "ef_bullet_no",
    "ef_bullet_swap",
    "ef_nvdie",
    "ef_open",
    "ef_repair",
    "ef_turntable",
    "ef_warning",
    "ef_victory",
    "ef_h1_dlg0",
    "ef_h1_dlg1",
    "ef_h1_dlg2",
    "ef_h1_dlg3",
    "ef_h1_dlg4",
    "ef_h1_dlg5",
    "ef_h1_dlg6",
    "ef_h1_succ",
    "ef_h1_fail",
    "ef_h2_dlg0",
    "ef_h2_dlg1",
    "ef_h2_dlg2",
    "ef_h2_dlg3",
    "ef_h2_dlg4",
    "ef_h2_dlg5",
    "ef_h2_dlg6",
    "ef_h2_dlg7",
    "ef_h2_succ",
    "ef_h2_fail",
    "ef_e_dlg0",
    "ef_e_dlg1",
    "ef_e_dlg2",
    "ef_e_dlg3",
};

std::string soundPath(const char* name) { return std::string("music/") + name + ".mp3"; }
} // namespace

G_Music* G_Music::getShared() {
    // Built on the first call and kept until the program ends; callers must not delete it.
    static G_Music music;
    return &music;
}

const char* G_Music::getName(int index) { return index >= 0 && index < MUSIC_NAME_COUNT ? kNames[index] : nullptr; }

void G_Music::playMusic_BG(const char* name, bool loop) {
    if (!name) return;
    plat::Audio& audio = plat::Audio::instance();
    audio.playBackgroundMusic(soundPath(name), loop);
    // Loaded and positioned, but silent until music is switched on.
    if (!m_openMusicBG) audio.pauseBackgroundMusic();
}

void G_Music::playMusic_BG2(MUSIC_NAME_INDEX index, bool loop) {
    // Asking again for the current track must not restart it; the loop argument is ignored in that
    // case.
    if (index == m_curMusicIndex) return;
    const char* name = getName(index);
    // G_ASSERT only logs and carries on, so the null name still needs the return below it.
    G_ASSERT(name, "music index out of range");
    if (!name) return;
    playMusic_BG(name, loop);
    m_curMusicIndex = index;
}

void G_Music::stopMusic_BG(bool releaseData) {
    // Forgetting the index lets playMusic_BG2 start the same track again after a stop.
    m_curMusicIndex = -1;
    plat::Audio::instance().stopBackgroundMusic(releaseData);
}

void G_Music::pauseMusic_BG() { plat::Audio::instance().pauseBackgroundMusic(); }
void G_Music::resumeMusic_BG() { plat::Audio::instance().resumeBackgroundMusic(); }

void G_Music::setOpenMusic_BG(bool on) {
    m_openMusicBG = on;
    if (on) {
        // Picks up the track that playMusic_BG loaded and paused while music was off.
        resumeMusic_BG();
    } else {
        pauseMusic_BG();
    }
}

int G_Music::playMusic_EF(const char* name, bool loop) {
    // The index overload relies on this null check: an index outside the table is logged there and
    // then ends here as -1.
    if (!m_openMusicEF || !name) return -1;
    return plat::Audio::instance().playEffect(soundPath(name), loop);
}

int G_Music::playMusic_EF(MUSIC_NAME_INDEX index, bool loop) {
    const char* name = getName(index);
    G_ASSERT(name, "sound index out of range");
    return playMusic_EF(name, loop);
}

void G_Music::stopMusic_EF(int id) { plat::Audio::instance().stopEffect(id); }
void G_Music::stopMusic_EF_All() { plat::Audio::instance().stopAllEffects(); }

void G_Music::setOpenMusic_EF(bool on) {
    m_openMusicEF = on;
    // Switching off cuts the running effects. Switching on brings none of them back; sound returns
    // with the next playMusic_EF.
    if (!on) stopMusic_EF_All();
}

void G_Music::onEnterBackground() { pauseMusic_BG(); }

void G_Music::onEnterForeground() {
    // With music off the loaded track has to stay silent when the application returns.
    if (m_openMusicBG) resumeMusic_BG();
}

void G_Music::onWindowFocusChanged(bool gained) {
    plat::Audio& audio = plat::Audio::instance();
    if (gained) {
        if (!m_openMusicBG) return;
        audio.resumeBackgroundMusic();
        audio.resumeAllEffects();
    } else {
        audio.pauseBackgroundMusic();
        audio.pauseAllEffects();
    }
}

void G_Music::end() { plat::Audio::instance().end(); }

void G_Music::reset() {
    // Only the fields change here. The player is not called, so a track still playing goes on
    // until it is replaced or stopped.
    m_openMusicBG = true;
    m_openMusicEF = true;
    m_curMusicIndex = -1;
}

} // namespace Tamsk
