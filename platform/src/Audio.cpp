// Audio.cpp: the audio front and the recording back end.
#include "plat/Audio.h"

namespace plat {

// Passes each audio call on to backend_, and does nothing when there is none, so callers need not
// check for sound themselves. The recording back end plays nothing: it adds one line of text to
// calls_ per call, in call order. An effect's id comes from the back end's playEffect and is what
// stopEffect takes later.
Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::playBackgroundMusic(const std::string& path, bool loop) {
    if (backend_) backend_->playMusic(path, loop);
}
void Audio::stopBackgroundMusic(bool releaseData) {
    if (backend_) backend_->stopMusic(releaseData);
}
void Audio::pauseBackgroundMusic() {
    if (backend_) backend_->pauseMusic();
}
void Audio::resumeBackgroundMusic() {
    if (backend_) backend_->resumeMusic();
}
// Without a back end the answer is -1, which stopEffect ignores, so a caller can keep and hand
// back the id unchecked.
int Audio::playEffect(const std::string& path, bool loop) { return backend_ ? backend_->playEffect(path, loop) : -1; }
void Audio::stopEffect(int id) {
    if (backend_ && id >= 0) backend_->stopEffect(id);
}
void Audio::stopAllEffects() {
    if (backend_) backend_->stopAllEffects();
}
void Audio::pauseAllEffects() {
    if (backend_) backend_->pauseAllEffects();
}
void Audio::resumeAllEffects() {
    if (backend_) backend_->resumeAllEffects();
}
void Audio::end() {
    if (backend_) backend_->end();
}

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    calls_.push_back("music.play " + path + (loop ? " loop" : " once"));
}
void RecordingAudioBackend::stopMusic(bool releaseData) {
    calls_.push_back(releaseData ? "music.stop release" : "music.stop keep");
}
void RecordingAudioBackend::pauseMusic() { calls_.push_back("music.pause"); }
void RecordingAudioBackend::resumeMusic() { calls_.push_back("music.resume"); }
int RecordingAudioBackend::playEffect(const std::string& path, bool loop) {
    // Stopping an effect does not give its id back. With nextId_ at 3, playing "a.ogg" without
    // looping records "effect.play a.ogg once -> 3" and returns 3.
    int id = nextId_++;
    calls_.push_back("effect.play " + path + (loop ? " loop" : " once") + " -> " + std::to_string(id));
    return id;
}
void RecordingAudioBackend::stopEffect(int id) { calls_.push_back("effect.stop " + std::to_string(id)); }
void RecordingAudioBackend::stopAllEffects() { calls_.push_back("effect.stopAll"); }
void RecordingAudioBackend::pauseAllEffects() { calls_.push_back("effect.pauseAll"); }
void RecordingAudioBackend::resumeAllEffects() { calls_.push_back("effect.resumeAll"); }
void RecordingAudioBackend::end() { calls_.push_back("audio.end"); }

} // namespace plat
