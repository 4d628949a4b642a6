// SoundCodec.h: the two outside libraries of the sound stage: libmp3lame turns samples into MP3
// files, espeak-ng speaks the recipes' texts. Neither writes anything to disk.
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

// espeak-ng, started on first use; the same text and settings are spoken once per run.
class EspeakSpeaker : public Speaker {
public:
    ~EspeakSpeaker() override;
    bool speak(const SoundLayer& layer, std::vector<float>& samples, int& rate, std::string& error) override;

private:
    bool started_ = false, failed_ = false;
    int rate_ = 0;
    std::map<std::string, std::vector<float>> cache_;
};

} // namespace TamskContent
