// G_Music.h: background music and sound effects by their entry in the sound name table, under the
// music and effects switches.
#pragma once

namespace Tamsk {

// One entry per sound; the file is "music/" + name + ".mp3".
enum MUSIC_NAME_INDEX {
    MUSIC_BG_UI = 0,
    MUSIC_BG_LEVEL0 = 1,
    MUSIC_BG_LEVEL1 = 2,
    MUSIC_EF_HFIRE0 = 3,
    MUSIC_EF_HFIRE1 = 4,
    MUSIC_EF_HFIRE2 = 5,
    MUSIC_EF_HFIRE3 = 6,
    MUSIC_EF_HFIRE4 = 7,
    MUSIC_EF_HHURT = 8,
    MUSIC_EF_HHP_LOW = 9,
    MUSIC_EF_HDOWN = 10,
    MUSIC_EF_EFIRE0 = 11,
    MUSIC_EF_EFIRE1 = 12,
    MUSIC_EF_EFIRE2 = 13,
    MUSIC_EF_EHURT = 14,
    MUSIC_EF_EDIE = 15,
    MUSIC_EF_BUTTON1 = 16,
    MUSIC_EF_HEADSHOOT = 17,
    MUSIC_EF_COMBO0 = 18,
    MUSIC_EF_COMBO1 = 19,
    MUSIC_EF_COMBO2 = 20,
    MUSIC_EF_COMBO3 = 21,
    MUSIC_EF_COMBO4 = 22,
    MUSIC_EF_COMBO5 = 23,
    MUSIC_EF_COMBO6 = 24,
    MUSIC_EF_COUNTDOWN1 = 25,
    MUSIC_EF_COUNTDOWN2 = 26,
    MUSIC_EF_COUNTDOWN3 = 27,
    MUSIC_EF_COUNTDOWN4 = 28,
    MUSIC_EF_COUNTDOWN5 = 29,
    MUSIC_EF_COUNTDOWN6 = 30,
    MUSIC_EF_COUNTDOWN7 = 31,
    MUSIC_EF_COUNTDOWN8 = 32,
    MUSIC_EF_COUNTDOWN9 = 33,
    MUSIC_EF_COUNTDOWN10 = 34,
    MUSIC_EF_SHEL0 = 35,
    MUSIC_EF_SHEL1 = 36,
    MUSIC_EF_SHEL2 = 37,
    MUSIC_EF_GOGOGO = 38,
    MUSIC_EF_MISS = 39,
    MUSIC_EF_BULLET_NO = 40,
    MUSIC_EF_BULLET_SWAP = 41,
    MUSIC_EF_NVDIE = 42,
    MUSIC_EF_OPEN = 43,
    MUSIC_EF_REPAIR = 44,
    MUSIC_EF_TURNTABLE = 45,
    MUSIC_EF_WARNING = 46,
    MUSIC_EF_VICTORY = 47,
    MUSIC_EF_H1_DLG0 = 48,
    MUSIC_EF_H1_DLG1 = 49,
    MUSIC_EF_H1_DLG2 = 50,
    MUSIC_EF_H1_DLG3 = 51,
    MUSIC_EF_H1_DLG4 = 52,
    MUSIC_EF_H1_DLG5 = 53,
    MUSIC_EF_H1_DLG6 = 54,
    MUSIC_EF_H1_SUCC = 55,
    MUSIC_EF_H1_FAIL = 56,
    MUSIC_EF_H2_DLG0 = 57,
    MUSIC_EF_H2_DLG1 = 58,
    MUSIC_EF_H2_DLG2 = 59,
    MUSIC_EF_H2_DLG3 = 60,
    MUSIC_EF_H2_DLG4 = 61,
    MUSIC_EF_H2_DLG5 = 62,
    MUSIC_EF_H2_DLG6 = 63,
    MUSIC_EF_H2_DLG7 = 64,
    MUSIC_EF_H2_SUCC = 65,
    MUSIC_EF_H2_FAIL = 66,
    MUSIC_EF_E_DLG0 = 67,
    MUSIC_EF_E_DLG1 = 68,
    MUSIC_EF_E_DLG2 = 69,
    MUSIC_EF_E_DLG3 = 70,
    MUSIC_NAME_COUNT = 71,
};

class G_Music {
public:
    static G_Music* getShared();
    // The table's name of index, or null outside it.
    static const char* getName(int index);

    void playMusic_BG(const char* name, bool loop);
    // Leaves the current track playing when index is already current.
    void playMusic_BG2(MUSIC_NAME_INDEX index, bool loop);
    void stopMusic_BG(bool releaseData);
    void pauseMusic_BG();
    void resumeMusic_BG();
    void setOpenMusic_BG(bool on);
    bool getOpenMusic_BG() const { return m_openMusicBG; }

    // The player's id of the playing effect; -1 with effects off.
    int playMusic_EF(const char* name, bool loop);
    int playMusic_EF(MUSIC_NAME_INDEX index, bool loop);
    void stopMusic_EF(int id);
    void stopMusic_EF_All();
    void setOpenMusic_EF(bool on);
    bool getOpenMusic_EF() const { return m_openMusicEF; }

    int getCurMusicIndex() const { return m_curMusicIndex; }

    // Application and window events.
    void onEnterBackground();
    void onEnterForeground();
    void onWindowFocusChanged(bool gained);
    void end();

    // Back to the values of a fresh start (switches on, no current track), for a new run.
    void reset();

private:
    G_Music() = default;
    bool m_openMusicBG = true;
    bool m_openMusicEF = true;
    int m_curMusicIndex = -1;
};

} // namespace Tamsk
