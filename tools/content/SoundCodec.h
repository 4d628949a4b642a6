// SoundCodec.h: the two outside libraries of the sound stage: libmp3lame turns samples into MP3
// files, flite speaks the recipes' texts. Neither reads or writes anything on disk.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/content/SoundRecipe.h"

namespace TamskContent {

// Constant bit rate mono MP3 with an info frame that tells decoders the encoder delay and
// padding, so that players can cut them and loops stay gapless. No ID3 tags, no dates: the
// same samples give the same bytes. Empty on failure.
std::vector<uint8_t> encodeMp3(const std::vector<float>& samples, int rate, int kbps, std::string& error);

// flite, its voices registered on first use. Every line is spoken from the same starting state:
// the voice's settings are all set for each line and the random generator flite's vocoder
// draws its noise from is reseeded, so a line's samples depend on the line alone, not on what
// ran before it in the process. The same text and settings are spoken once per run.
class FliteSpeaker : public Speaker {
public:
    FliteSpeaker() = default;
    FliteSpeaker(const FliteSpeaker&) = delete;
    FliteSpeaker& operator=(const FliteSpeaker&) = delete;
    ~FliteSpeaker() override;
    bool speak(const SoundLayer& layer, std::vector<float>& samples, int& rate, std::string& error) override;

private:
    bool started_ = false;
    std::map<std::string, void*> voices_; // name -> cst_voice
    std::map<std::string, std::pair<std::vector<float>, int>> cache_;
};

} // namespace TamskContent
