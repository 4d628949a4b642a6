// plat/Audio.h: the audio player front: one background track and short effects, forwarded to a back
// end (the host's player, a recorder in tests, or nothing). Decodes and mixes nothing itself.
#pragma once
#include <string>
#include <vector>

namespace plat {

// Paths are resource paths as the game names them ("music/bg_ui.mp3").
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // An id that later stops this effect; negative when nothing plays.
    virtual int playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void end() = 0;
};

class Audio {
public:
    static Audio& instance();
    // Not owned; null means silence (effects answer -1).
    void setBackend(AudioBackend* backend) { backend_ = backend; }
    AudioBackend* backend() const { return backend_; }

    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic(bool releaseData);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    int playEffect(const std::string& path, bool loop);
    // Negative ids are never playing effects and are not forwarded.
    void stopEffect(int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void end();

private:
    AudioBackend* backend_ = nullptr;
};

// Writes every call down as one line, for tests: "music.play music/bg_ui.mp3 loop",
// "music.stop keep" / "music.stop release", "music.pause", "music.resume",
// "effect.play music/ef_miss.mp3 once -> 1", "effect.stop 1", "effect.stopAll", "effect.pauseAll",
// "effect.resumeAll", "audio.end". Effect ids count up from 1.
class RecordingAudioBackend : public AudioBackend {
public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    int playEffect(const std::string& path, bool loop) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void end() override;

    const std::vector<std::string>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
    int nextId_ = 1;
};

} // namespace plat
