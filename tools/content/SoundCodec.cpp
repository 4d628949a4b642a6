// SoundCodec.cpp: MP3 encoding through libmp3lame and speech through flite.
#include "tools/content/SoundCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <lame/lame.h>

extern "C" {
#include <flite/flite.h>
// Each voice library registers its voice; flite declares these only in its command line tool.
cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
void unregister_cmu_us_slt(cst_voice* voice);
void unregister_cmu_us_rms(cst_voice* voice);
void unregister_cmu_us_awb(cst_voice* voice);
}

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

struct VoiceEntry {
    const char* name;
    cst_voice* (*registerVoice)(const char*);
    void (*unregisterVoice)(cst_voice*);
};

const VoiceEntry VOICES[] = {
    {"slt", register_cmu_us_slt, unregister_cmu_us_slt},
    {"rms", register_cmu_us_rms, unregister_cmu_us_rms},
    {"awb", register_cmu_us_awb, unregister_cmu_us_awb},
};

} // namespace

const std::vector<std::string>& speechVoices() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const VoiceEntry& v : VOICES) out.push_back(v.name);
        return out;
    }();
    return names;
}

FliteSpeaker::~FliteSpeaker() {
    for (const VoiceEntry& v : VOICES) {
        auto it = voices_.find(v.name);
        if (it != voices_.end()) v.unregisterVoice(static_cast<cst_voice*>(it->second));
    }
}

bool FliteSpeaker::speak(const SoundLayer& layer, std::vector<float>& samples, int& rate, std::string& error) {
    const std::string key = layer.voice + "|" + std::to_string(layer.speed) + "|" + std::to_string(layer.voicePitch) +
                            "|" + layer.text;
    auto hit = cache_.find(key);
    if (hit != cache_.end()) {
        samples = hit->second.first;
        rate = hit->second.second;
        return true;
    }
    if (!started_) {
        flite_init();
        started_ = true;
    }
    cst_voice* voice = nullptr;
    auto known = voices_.find(layer.voice);
    if (known != voices_.end()) voice = static_cast<cst_voice*>(known->second);
    else {
        for (const VoiceEntry& v : VOICES)
            if (layer.voice == v.name) voice = v.registerVoice(nullptr);
        if (!voice) {
            error = "flite has no voice \"" + layer.voice + "\"";
            return false;
        }
        voices_[layer.voice] = voice;
    }
    // Every setting a line may change is set for each line, so none is left over from the last.
    flite_feat_set_float(voice->features, "duration_stretch", static_cast<float>(100.0 / layer.speed));
    flite_feat_set_float(voice->features, "f0_shift", static_cast<float>(std::pow(2.0, layer.voicePitch / 12.0)));
    // The vocoder's noise comes from the C library's one random generator, which anything else
    // in the process may have drawn from (a sound system client making a temporary name, say);
    // seeded here, as in a process that never used it, each line gets the same noise.
    std::srand(1);
    cst_wave* wave = flite_text_to_wave(layer.text.c_str(), voice);
    if (!wave || wave->num_samples <= 0 || wave->sample_rate <= 0) {
        if (wave) delete_wave(wave);
        error = "flite could not speak \"" + layer.text + "\"";
        return false;
    }
    const short* raw = wave->samples;
    size_t first = 0, last = static_cast<size_t>(wave->num_samples);
    // flite pads its words with pauses; the recipe places the voice itself.
    while (first < last && std::abs(raw[first]) < 64) ++first;
    while (last > first && std::abs(raw[last - 1]) < 64) --last;
    // Scaled to full level, so that a layer's volume weighs a voice like any other layer.
    int loudest = 1;
    for (size_t i = first; i < last; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(raw[i])));
    std::vector<float> voiceSamples;
    voiceSamples.reserve(last - first);
    for (size_t i = first; i < last; ++i)
        voiceSamples.push_back(static_cast<float>(raw[i]) / static_cast<float>(loudest));
    rate = wave->sample_rate;
    delete_wave(wave);
    if (voiceSamples.empty()) {
        error = "flite could not speak \"" + layer.text + "\"";
        return false;
    }
    cache_[key] = {voiceSamples, rate};
    samples = std::move(voiceSamples);
    return true;
}

} // namespace TamskContent
