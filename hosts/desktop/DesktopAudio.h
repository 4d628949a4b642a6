// DesktopAudio.h: the host's audio player on SDL2_mixer: one music stream, effects on channels.
// Without an audio device every call is a quiet no-op (effects answer -1).
#pragma once
#include <map>
#include <string>

struct _Mix_Music;
struct Mix_Chunk;

class DesktopAudio {
  public:
    explicit DesktopAudio(std::string resourceDir);
    ~DesktopAudio();
    bool open();
    void close();

    void musicPlay(const char* path, bool loop);
    void musicStop(bool release);
    void musicPause();
    void musicResume();
    int effectPlay(const char* path, bool loop);
    void effectStop(int id);
    void effectStopAll();
    void effectPauseAll();
    void effectResumeAll();
    // 0 to 100 each; muted plays nothing but keeps the volumes.
    void setVolumes(int music, int effects, bool muted);

  private:
    std::string resourceDir_;
    bool open_ = false;
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::map<std::string, Mix_Chunk*> chunks_;
    int musicVolume_ = 100, effectsVolume_ = 100;
    bool muted_ = false;
    void applyVolumes();
};
