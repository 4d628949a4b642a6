// DesktopAudio.cpp: SDL2_mixer behind the library's audio callbacks.
#include "hosts/desktop/DesktopAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>

// Plays one piece of music and up to 16 overlapping effects from files under a resource directory.
// Nothing sounds until open() succeeds; before that the playback calls return early, while volumes
// are still stored for later. Music is held one file at a time and replaced when the path changes,
// whereas effects stay cached by path until close(). The strings given as paths are appended
// straight to the directory, so it must end with its own separator if the paths do not begin with
// one.
DesktopAudio::DesktopAudio(std::string resourceDir) : resourceDir_(std::move(resourceDir)) {}
DesktopAudio::~DesktopAudio() {
    close();
}

bool DesktopAudio::open() {
    if (open_)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "tamsk-play: no audio (%s); playing silently\n", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "tamsk-play: cannot open the audio device (%s); playing silently\n",
                     Mix_GetError());
        return false;
    }
    // This caps the effects heard at once; with all 16 busy, effectPlay returns -1.
    Mix_AllocateChannels(16);
    open_ = true;
    // Must follow open_ = true, since applyVolumes does nothing while closed. Volumes set before
    // opening take effect here.
    applyVolumes();
    return true;
}

void DesktopAudio::close() {
    if (!open_)
        return;
    // Order matters: playback stops, then music and chunks are freed while the mixer is still
    // open, and the device closes last.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_)
        Mix_FreeMusic(music_);
    music_ = nullptr;
    for (auto& c : chunks_)
        Mix_FreeChunk(c.second);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    open_ = false;
}

void DesktopAudio::musicPlay(const char* path, bool loop) {
    if (!open_ || !path)
        return;
    // The null test also covers a failed load, which leaves musicPath_ set: asking for the same
    // path again retries the file.
    if (!music_ || musicPath_ != path) {
        if (music_)
            Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS((resourceDir_ + path).c_str());
        musicPath_ = path;
        if (!music_) {
            std::fprintf(stderr, "tamsk-play: cannot load music %s (%s)\n", path, Mix_GetError());
            return;
        }
    }
    // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel in effectPlay counts repeats,
    // so once is 0 there.
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void DesktopAudio::musicStop(bool release) {
    if (!open_)
        return;
    Mix_HaltMusic();
    if (release && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void DesktopAudio::musicPause() {
    if (open_)
        Mix_PauseMusic();
}
void DesktopAudio::musicResume() {
    if (open_)
        Mix_ResumeMusic();
}

int DesktopAudio::effectPlay(const char* path, bool loop) {
    if (!open_ || !path)
        return -1;
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV((resourceDir_ + path).c_str());
        if (!chunk) {
            std::fprintf(stderr, "tamsk-play: cannot load effect %s (%s)\n", path, Mix_GetError());
            return -1;
        }
        it = chunks_.emplace(path, chunk).first;
    }
    return Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
}

void DesktopAudio::effectStop(int id) {
    // The id is a mixer channel. The -1 of a failed effectPlay must not get through, as
    // Mix_HaltChannel(-1) stops every channel.
    if (open_ && id >= 0)
        Mix_HaltChannel(id);
}
void DesktopAudio::effectStopAll() {
    if (open_)
        Mix_HaltChannel(-1);
}
void DesktopAudio::effectPauseAll() {
    if (open_)
        Mix_Pause(-1);
}
void DesktopAudio::effectResumeAll() {
    if (open_)
        Mix_Resume(-1);
}

void DesktopAudio::setVolumes(int music, int effects, bool muted) {
    musicVolume_ = music < 0 ? 0 : music > 100 ? 100 : music;
    effectsVolume_ = effects < 0 ? 0 : effects > 100 ? 100 : effects;
    muted_ = muted;
    applyVolumes();
}

void DesktopAudio::applyVolumes() {
    if (!open_)
        return;
    // Multiplying before dividing keeps the integer scale: with MIX_MAX_VOLUME at 128, a volume of
    // 50 gives 64.
    Mix_VolumeMusic(muted_ ? 0 : musicVolume_ * MIX_MAX_VOLUME / 100);
    Mix_Volume(-1, muted_ ? 0 : effectsVolume_ * MIX_MAX_VOLUME / 100);
}
