// The audio front over its back ends, and the host bridge's lookups by name and signature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/Audio.h"
#include "plat/HostBridge.h"

namespace {

// Drives the audio front first with no back end and then with a recording one, and the static host
// bridge first with no handler and then with one that logs what it receives. Both keep a pointer
// to a local object of the running test, so each test sets that pointer back to null before it
// ends. The recorded calls are compared as a whole list, so an extra, lost or reordered call fails
// as well.
TEST(PlatAudio, ForwardsToTheBackendAndIsSilentWithoutOne) {
    plat::Audio& audio = plat::Audio::instance();
    audio.setBackend(nullptr);
    EXPECT_EQ(audio.playEffect("music/ef_miss.mp3", false), -1);
    audio.stopEffect(-1);
    audio.playBackgroundMusic("music/bg_ui.mp3", true);

    plat::RecordingAudioBackend rec;
    audio.setBackend(&rec);
    audio.playBackgroundMusic("music/bg_ui.mp3", true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic(false);
    audio.stopBackgroundMusic(true);
    // The recorder gives its first effect the id 1, and the stop on the next line has to carry
    // that same id: "-> 1" and then "effect.stop 1".
    int id = audio.playEffect("music/ef_miss.mp3", false);
    audio.stopEffect(id);
    audio.stopEffect(-1); // never a playing effect: not passed on
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.end();
    audio.setBackend(nullptr);
    EXPECT_EQ(rec.calls(), (std::vector<std::string>{"music.play music/bg_ui.mp3 loop", "music.pause", "music.resume",
                                                     "music.stop keep", "music.stop release",
                                                     "effect.play music/ef_miss.mp3 once -> 1", "effect.stop 1",
                                                     "effect.pauseAll", "effect.resumeAll", "effect.stopAll",
                                                     "audio.end"}));
}

struct BridgeLog {
    std::vector<std::string> calls;
};

// Plays the host: turns the call into one line of text, so class C, method ad, signature (I)V and
// the argument 4 become "C.ad(I)V 4". The line is stored before the refusal, so a missing method
// still shows that the host was asked.
bool answer(void* user, const char* cls, const char* method, const char* sig, const int* args, int argc, int* result) {
    auto* log = static_cast<BridgeLog*>(user);
    std::string line = std::string(cls) + "." + method + sig;
    for (int i = 0; i < argc; ++i) line += " " + std::to_string(args[i]);
    log->calls.push_back(line);
    // Leaves before the result is written, so the caller's r keeps its 0.
    if (std::string(method) == "missing") return false;
    *result = 42;
    return true;
}

TEST(HostBridge, LooksUpByNameAndSignatureAndSaysNotFound) {
    int r = 7;
    plat::HostBridge::setHandler(nullptr, nullptr);
    EXPECT_FALSE(plat::HostBridge::callStaticInt("C", "m", "()I", &r));
    EXPECT_EQ(r, 7);

    BridgeLog log;
    plat::HostBridge::setHandler(&answer, &log);
    EXPECT_TRUE(plat::HostBridge::callStaticInt("C", "m", "()I", &r));
    EXPECT_EQ(r, 42);
    EXPECT_TRUE(plat::HostBridge::callStaticVoidInt("C", "ad", "(I)V", 4));
    EXPECT_TRUE(plat::HostBridge::callStaticVoid("C", "bye", "()V"));
    r = 0;
    EXPECT_FALSE(plat::HostBridge::callStaticInt("C", "missing", "()I", &r));
    EXPECT_EQ(r, 0);

    // Calls whose arguments do not fit their signature never reach the host.
    const int two[] = {1, 2};
    // In order: too few arguments, too many, no return type, a parameter that is not an int, no
    // parentheses, no signature, text after the return type, and a count of 1 with no array.
    const struct {
        const char* sig;
        const int* args;
        int argc;
    } bad[] = {{"(I)V", nullptr, 0}, {"(I)V", two, 2}, {"()", nullptr, 0}, {"(Ljava/lang/String;)V", two, 1},
               {"I", nullptr, 0},     {nullptr, nullptr, 0}, {"()IV", nullptr, 0}, {"(I)V", nullptr, 1}};
    for (const auto& c : bad) EXPECT_FALSE(plat::HostBridge::callStatic("C", "m", c.sig, c.args, c.argc, &r)) << (c.sig ? c.sig : "null");
    EXPECT_FALSE(plat::HostBridge::callStaticInt(nullptr, "m", "()I", &r));
    plat::HostBridge::setHandler(nullptr, nullptr);

    EXPECT_EQ(log.calls, (std::vector<std::string>{"C.m()I", "C.ad(I)V 4", "C.bye()V", "C.missing()I"}));
}

} // namespace
