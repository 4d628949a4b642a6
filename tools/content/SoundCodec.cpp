// SoundCodec.cpp: MP3 encoding through libmp3lame and speech through espeak-ng.
#include "tools/content/SoundCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <espeak-ng/speak_lib.h>
#include <lame/lame.h>

namespace TamskContent {

std::vector<uint8_t> encodeMp3(const std::vector<float>& samples, int rate, int kbps, std::string& error) {
    std::vector<uint8_t> out;
    lame_global_flags* lame = lame_init();
    if (!lame) {
        error = "libmp3lame could not start";
        return out;
    }
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        error = "libmp3lame refused " + std::to_string(rate) + " Hz at " + std::to_string(kbps) + " kbit/s";
        return out;
    }
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::max(-1.0f, std::min(1.0f, samples[i])) * 32767.0f));

    const size_t chunk = 8192;
    std::vector<unsigned char> buf(chunk * 5 / 4 + 7200);
    for (size_t at = 0; at < pcm.size(); at += chunk) {
        int n = static_cast<int>(std::min(chunk, pcm.size() - at));
        int got = lame_encode_buffer(lame, pcm.data() + at, nullptr, n, buf.data(), static_cast<int>(buf.size()));
        if (got < 0) {
            lame_close(lame);
            error = "libmp3lame failed to encode (" + std::to_string(got) + ")";
            return {};
        }
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    int got = lame_encode_flush(lame, buf.data(), static_cast<int>(buf.size()));
    if (got < 0) {
        lame_close(lame);
        error = "libmp3lame failed to finish (" + std::to_string(got) + ")";
        return {};
    }
    out.insert(out.end(), buf.begin(), buf.begin() + got);
    // The stream opens with a placeholder frame; the finished info frame replaces it.
    size_t tag = lame_get_lametag_frame(lame, buf.data(), buf.size());
    if (tag > 0 && tag <= out.size()) std::memcpy(out.data(), buf.data(), tag);
    lame_close(lame);
    return out;
}

namespace {

std::vector<short>* g_speechSink = nullptr;

int collectSpeech(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0 && g_speechSink) g_speechSink->insert(g_speechSink->end(), wav, wav + count);
    return 0;
}

} // namespace

EspeakSpeaker::~EspeakSpeaker() {
    if (started_) espeak_Terminate();
}

bool EspeakSpeaker::speak(const SoundLayer& layer, std::vector<float>& samples, int& rate, std::string& error) {
    if (!started_ && !failed_) {
        rate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate_ <= 0) failed_ = true;
        else {
            started_ = true;
            espeak_SetSynthCallback(collectSpeech);
        }
    }
    if (failed_) {
        error = "espeak-ng could not start (is espeak-ng-data installed?)";
        return false;
    }
    const std::string key = layer.voice + "|" + std::to_string(layer.rate) + "|" + std::to_string(layer.voicePitch) +
                            "|" + layer.text;
    auto hit = cache_.find(key);
    if (hit != cache_.end()) {
        samples = hit->second;
        rate = rate_;
        return true;
    }
    if (espeak_SetVoiceByName(layer.voice.c_str()) != EE_OK) {
        error = "espeak-ng has no voice \"" + layer.voice + "\"";
        return false;
    }
    espeak_SetParameter(espeakRATE, layer.rate, 0);
    espeak_SetParameter(espeakPITCH, layer.voicePitch, 0);
    std::vector<short> raw;
    g_speechSink = &raw;
    espeak_ERROR result = espeak_Synth(layer.text.c_str(), layer.text.size() + 1, 0, POS_CHARACTER, 0,
                                       espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    g_speechSink = nullptr;
    if (result != EE_OK || raw.empty()) {
        error = "espeak-ng could not speak \"" + layer.text + "\"";
        return false;
    }
    // espeak pads its words with silence; the recipe places the voice itself.
    size_t first = 0, last = raw.size();
    while (first < last && std::abs(raw[first]) < 64) ++first;
    while (last > first && std::abs(raw[last - 1]) < 64) --last;
    // Scaled to full level, so that a layer's volume weighs a voice like any other layer.
    int loudest = 1;
    for (size_t i = first; i < last; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(raw[i])));
    std::vector<float> voice;
    voice.reserve(last - first);
    for (size_t i = first; i < last; ++i) voice.push_back(static_cast<float>(raw[i]) / static_cast<float>(loudest));
    cache_[key] = voice;
    samples = std::move(voice);
    rate = rate_;
    return true;
}

} // namespace TamskContent
