// Recorded game frames (bench/frames): the frames players see, replayed through the software
// renderer, are the same pixels on every instruction set and with the shortcuts on or off. The
// recording itself is made by RecordedFrames.Record, which plays the shipped game to each screen
// at three window sizes; it runs only when asked:
//   TAMSK_RECORD_FRAMES=1 build/release/tamsk_tests --gtest_filter='RecordedFrames.Record'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Classes/Popup/Popup_Login.h"
#include "Classes/Popup/Popup_Weapon.h"
#include "Classes/States/G_MapAndObj.h"
#include "Classes/States/ST_Loading.h"
#include "Classes/States/ST_MainMenu.h"
#include "Classes/States/ST_Running.h"
#include "Classes/States/ST_SelectLv.h"
#include "Classes/States/ST_UI.h"
#include "bench/RecordedFrames.h"
#include "plat/Director.h"
#include "plat/FileUtils.h"
#include "tests/scenario/GameRun.h"

namespace {

using namespace Tamsk;
using tamsk_test::GameRun;

// The path comes from the build, so the recording is found whatever folder the tests are started
// from.
std::string sourceDir() {
    return TAMSK_SOURCE_DIR;
}

// The limit and the shortcuts are static settings of the renderer and outlive a test. The
// destructor puts them back even when an ASSERT leaves the test early.
struct SimdGuard {
    ~SimdGuard() {
        plat::SoftwareRenderer::setSimdLimit(3);
        plat::SoftwareRenderer::setShortcuts(true);
    }
};

// Each call draws into a new renderer, so nothing of an earlier replay can show through. The
// pixels are copied out because r is gone once the function returns.
std::vector<uint8_t> draw(const tamsk_frames::Recording& rec, const tamsk_frames::Frame& f) {
    plat::SoftwareRenderer r;
    tamsk_frames::replay(rec, f, r);
    return std::vector<uint8_t>(r.pixels(), r.pixels() + r.pixelBytes());
}

// Gives the index of the first differing pixel, not byte: at four bytes a pixel, a difference in
// byte 13 is pixel 3. Equal images give size_t(-1).
size_t firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Images of different size count as differing at pixel 0, which also keeps the loop from
    // reading past the end of b.
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return i / 4;
    return size_t(-1);
}

} // namespace

TEST(RecordedFrames, EveryFrameIsTheSamePixelsOnEveryPathAndWithoutShortcuts) {
    tamsk_frames::Recording rec;
    std::string why;
    ASSERT_TRUE(tamsk_frames::read(tamsk_frames::framesFile(sourceDir()), tamsk_test::shippedResources(),
                                   tamsk_frames::framesDir(sourceDir()), rec, why))
        << why << "\n(after a change of the game's pictures, record the frames again: TAMSK_RECORD_FRAMES=1 "
                  "build/release/tamsk_tests --gtest_filter='RecordedFrames.Record')";
    // Three window sizes by the eight screens that recordAt records make 24 frames. A recording
    // with a screen left out fails here instead of passing with less to compare.
    ASSERT_GE(rec.frames.size(), 24u);
    SimdGuard guard;
    // The level returned, not the 3 asked for, is where the loop below starts.
    const int best = plat::SoftwareRenderer::setSimdLimit(3);
    for (const tamsk_frames::Frame& f : rec.frames) {
        SCOPED_TRACE(f.state + " " + std::to_string(f.width) + "x" + std::to_string(f.height));
        // The reference: plain C++, every span drawn whole.
        plat::SoftwareRenderer::setSimdLimit(0);
        plat::SoftwareRenderer::setShortcuts(false);
        const std::vector<uint8_t> reference = draw(rec, f);
        // With best at 3 this makes seven replays of each frame: levels 3, 2 and 1 with and
        // without shortcuts, and level 0 with them.
        for (int level = best; level >= 0; --level)
            for (bool shortcuts : {true, false}) {
                // Level 0 without shortcuts is the reference itself.
                if (level == 0 && !shortcuts)
                    continue;
                plat::SoftwareRenderer::setSimdLimit(level);
                plat::SoftwareRenderer::setShortcuts(shortcuts);
                const size_t at = firstDifference(reference, draw(rec, f));
                // EXPECT lets the other levels and frames run after a difference. The pixel index
                // is turned into x and y by the frame's width: in a frame 800 wide, index 1605 is
                // x 5, y 2.
                EXPECT_EQ(at, size_t(-1))
                    << "level " << level << (shortcuts ? " with" : " without")
                    << " shortcuts differs at pixel " << at % size_t(f.width) << ", " << at / size_t(f.width);
            }
    }
}

TEST(RecordedFrames, ADamagedOrOutdatedFileIsRefusedWithTheLineAtFault) {
    const std::string dir = testing::TempDir();
    const std::string path = dir + "/frames_damaged.txt";
    { std::ofstream(dir + "/tiny.raw", std::ios::binary).write("\x10\x20\x30\xff", 4); }
    const std::string good = "tamsk-frames 1\ntexture 0 1 1 raw:tiny.raw\nframe menu 8 4\n"
                             "q 0 0 4 0 0 ffffffff 0 0 0 1 ffffffff 8 4 1 0 ffffffff 8 0 1 1 ffffffff\n"
                             "c 1 0 0 0.5\nsolid 0 0 2 2 0 1 0 1\nline 0 0 3 3\nend\n";
    // text is the whole file to read. line is a piece the reason must contain, looked at only when
    // ok is false.
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        const char* line; // in the reason
    };
    // Each bad file has one thing wrong, so the line number in the reason can only point at that.
    // The cut quad, for instance, keeps the good file up to its fourth corner and then ends the
    // frame properly.
    const Case cases[] = {
        {"the good file", good, true, ""},
        {"another version", "tamsk-frames 2\n" + good.substr(good.find('\n') + 1), false, ":1:"},
        {"a missing picture", "tamsk-frames 1\ntexture 0 1 1 raw:none.raw\n", false, ":2:"},
        {"a picture of another size", "tamsk-frames 1\ntexture 0 2 1 raw:tiny.raw\n", false, ":2:"},
        {"a quad naming no picture", "tamsk-frames 1\nframe a 8 4\nq 3 0 0 0 0 ffffffff\nend\n", false,
         ":3:"},
        {"a cut quad", good.substr(0, good.find("8 0 1 1")) + "\nend\n", false, ":4:"},
        {"a drawing outside a frame", "tamsk-frames 1\nline 0 0 1 1\n", false, ":2:"},
        {"a frame of no size", "tamsk-frames 1\nframe a 0 4\nend\n", false, ":2:"},
        {"an unknown record", "tamsk-frames 1\nframe a 8 4\nblit 1 2\nend\n", false, ":3:"},
        {"no end", "tamsk-frames 1\nframe a 8 4\n", false, "no end"},
    };
    for (const Case& c : cases) {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // read opens the file. Opening it again also empties it of the case before.
        std::ofstream(path) << c.text;
        tamsk_frames::Recording rec;
        std::string why;
        EXPECT_EQ(tamsk_frames::read(path, dir, dir, rec, why), c.ok) << c.what << ": " << why;
        if (!c.ok) {
            EXPECT_NE(why.find(c.line), std::string::npos) << c.what << ": " << why;
        }
    }
    // What the good file holds draws, and writes back as it was read.
    tamsk_frames::Recording rec;
    std::string why;
    std::ofstream(path) << good;
    ASSERT_TRUE(tamsk_frames::read(path, dir, dir, rec, why)) << why;
    ASSERT_EQ(rec.frames.size(), 1u);
    // The quad, the solid and the line are the three; the c record adds no op of its own.
    EXPECT_EQ(rec.frames[0].ops.size(), 3u);
    // Compared from the end of the first line on, as text, so the numbers must be written in the
    // same form in which they were read.
    EXPECT_EQ(tamsk_frames::write(rec).substr(good.find('\n')), good.substr(good.find('\n')));
    plat::SoftwareRenderer r;
    tamsk_frames::replay(rec, rec.frames[0], r);
    // The picture's only pixel has red 0x10. Pixel 7 of the row is clear of the solid and the
    // line, which go no further than x 3, so it shows the quad alone.
    EXPECT_EQ(r.pixel(7, 0).r, 0x10);
}

namespace {

// Pictures and drawn textures are matched by this value alone, so both must go through this same
// function.
uint64_t pixelHash(const plat::Texture2D& t) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : t.pixels())
        h = (h ^ b) * 1099511628211ull;
    // Width goes into the high half and height into the low half, so the same bytes laid out as 2
    // by 8 and as 8 by 2 get different hashes.
    return h ^ (uint64_t(t.getPixelsWide()) << 32 | uint32_t(t.getPixelsHigh()));
}

// Every picture of the resource folder by its pixels, to name the textures a frame drew.
std::map<uint64_t, std::string> picturesByPixels(const std::string& res) {
    std::map<uint64_t, std::string> out;
    for (const char* folder : {"GameRes", "uiRes"}) {
        const std::string dir = res + folder;
        std::vector<std::string> names;
        // If ls cannot be started the folder just adds no names; Record checks that the map did
        // not stay empty.
        if (FILE* ls = popen(("ls " + dir).c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, ls)) {
                std::string n(line);
                // fgets leaves the line end on the name, which would make the path below wrong.
                while (!n.empty() && (n.back() == '\n' || n.back() == '\r'))
                    n.pop_back();
                names.push_back(n);
            }
            pclose(ls);
        }
        for (const std::string& n : names) {
            const std::vector<unsigned char> b = tamsk_frames::fileBytes(dir + "/" + n);
            // Files are chosen by their first bytes and not by extension. The size is tested
            // first, so a short or empty file is never indexed past its end.
            const bool png = b.size() > 8 && b[0] == 0x89 && b[1] == 'P';
            const bool jpeg = b.size() > 3 && b[0] == 0xFF && b[1] == 0xD8;
            if (!png && !jpeg)
                continue;
            plat::Texture2D* t = plat::TextureCache::decode(b.data(), b.size(), n);
            if (!t)
                continue;
            // Two files with the same pixels share one entry, and the later one gives the name, so
            // uiRes wins over GameRes.
            out[pixelHash(*t)] = std::string(folder) + "/" + n;
            t->release();
        }
    }
    return out;
}

// Plays the shipped game at one window size and records a frame of each screen into rec.
// nameTexture gives a texture its id in rec while it is alive.
void recordAt(int width, int height, tamsk_frames::Recording& rec,
              const std::function<int(const plat::Texture2D&)>& nameTexture) {
    GameRun run(width, height);
    // A failed ASSERT returns from recordAt only. The caller has to look at HasFatalFailure to
    // stop.
    ASSERT_TRUE(run.start());
    // The design space is 800 by 480. At 1280 by 720 the factors are 1.6 and 1.5, so a tap at 400,
    // 240 lands at 640, 360.
    const float sx = width / 800.0f, sy = height / 480.0f;
    // Taps in design space, as the game's layout gives them.
    auto tapAt = [&](float x, float y, int settle) { run.tap(x * sx, y * sy, settle); };
    auto tapBlock = [&](int form, int id, int settle) {
        const G_Rect* r = GameRun::block(form, id);
        ASSERT_TRUE(r) << "no UI block " << form << "/" << id;
        tapAt(r->getRectL() + r->getRectW() / 2.0f, r->getRectT() + r->getRectH() / 2.0f, settle);
    };
    // Swaps the recorder in for a single step, so a recording also moves the game on by one frame.
    auto record = [&](const char* name) {
        tamsk_frames::Recorder recorder;
        plat::Renderer* game = plat::Renderer::current();
        plat::Renderer::setCurrent(&recorder);
        run.step(1);
        // The game's renderer must be back before the lambda ends, because the recorder is a local
        // and the current renderer would point to a dead object.
        plat::Renderer::setCurrent(game);
        tamsk_frames::Frame f = recorder.frame;
        f.state = name;
        // Ops number their textures by place in this recorder's own list. They are renumbered to
        // ids shared by the whole recording: if the second texture here has id 17, an op with
        // texture 1 becomes 17.
        std::vector<int> named;
        for (const plat::Texture2D* t : recorder.textures)
            named.push_back(nameTexture(*t));
        for (tamsk_frames::Op& op : f.ops)
            if (op.kind == tamsk_frames::Op::Quad)
                op.texture = named[size_t(op.texture)];
        rec.frames.push_back(std::move(f));
    };

    ASSERT_TRUE(run.stepUntilState(GAME_STATE_MAINMENU));
    ASSERT_TRUE(run.stepUntil([] { return !ST_MainMenu::isPlayLogin; }));
    run.step(12);
    auto* menu = static_cast<ST_MainMenu*>(GameRun::states()->getGameState(GAME_STATE_MAINMENU));
    ST_MainMenu::MenuPopup* login = menu->getPopup(ST_MainMenu::POPUP_LOGIN);
    ASSERT_TRUE(login && login->isOpen());
    record("login");
    tapAt(Popup_Login::BUTTON_X, Popup_Login::BUTTON_Y, 30);
    ASSERT_FALSE(login->isOpen());
    record("menu");

    const G_Rect& start = menu->getButton(ST_MainMenu::BUTTON_START)->getTouchArea();
    tapAt(start.getRectL() + start.getRectW() / 2.0f, start.getRectT() + start.getRectH() / 2.0f, 4);
    ASSERT_TRUE(run.stepUntilState(GAME_STATE_SELECTLV, 120));
    run.step(30);
    record("map");

    auto* select = static_cast<ST_SelectLv*>(GameRun::states()->getGameState(GAME_STATE_SELECTLV));
    // Read before the tap, which may change the selection. With level 0 already selected the one
    // tap is enough; otherwise a second tap has to follow.
    const bool wasPicked = select->getSelectedLevel() == 0;
    tapBlock(ST_SelectLv::FORM, 13, 4);
    if (!wasPicked)
        tapBlock(ST_SelectLv::FORM, ST_SelectLv::ITEM_START + 9, 4);
    ASSERT_TRUE(run.stepUntilState(GAME_STATE_UI, 120));
    run.step(20);
    tapBlock(ST_UI::FORM, 10 + ST_UI::BTN_WEAPON_SHOP, 30);
    record("armory_shop");
    tapBlock(Popup_Weapon::FORM, 13, 20);

    tapBlock(ST_UI::FORM, 10 + ST_UI::BTN_START, 4);
    ASSERT_TRUE(run.stepUntilState(GAME_STATE_LOADING, 120));
    auto* loading = static_cast<ST_Loading*>(GameRun::states()->getGameState(GAME_STATE_LOADING));
    // Stopped halfway so that the frame shows loading under way; the tap that goes on to the game
    // waits for full progress.
    ASSERT_TRUE(run.stepUntil([&] { return loading->getProgress() >= ST_Loading::FULL / 2; }));
    record("loading");
    ASSERT_TRUE(run.stepUntil([&] { return loading->getProgress() >= ST_Loading::FULL; }));
    tapAt(400, 240, 4);
    ASSERT_TRUE(run.stepUntilState(GAME_STATE_RUNNING, 120));
    run.step(60);
    record("running");

    auto* play = static_cast<ST_Running*>(GameRun::states()->getGameState(GAME_STATE_RUNNING));
    tapAt(200, 200, 20);
    ASSERT_TRUE(play->getMapLayer() && play->getMapLayer()->isMagnifier());
    // The stick held over to the right and up.
    const G_Rect* base = GameRun::block(ST_Running::HUD_FORM, 10);
    ASSERT_TRUE(base);
    const float cx = base->getRectL() + base->getRectW() / 2.0f,
                cy = base->getRectT() + base->getRectH() / 2.0f;
    // The same touch id runs through began, moved and ended. The frame is recorded between the
    // last two, while the stick is still held; y grows downwards, so minus 20 is up.
    run.touch(TAMSK_TOUCH_BEGAN, 1, cx * sx, cy * sy);
    run.step(1);
    run.touch(TAMSK_TOUCH_MOVED, 1, (cx + 30) * sx, (cy - 20) * sy);
    run.step(10);
    record("scoped");
    run.touch(TAMSK_TOUCH_ENDED, 1, (cx + 30) * sx, (cy - 20) * sy);
    run.step(4);

    // The level won as the game ends one, without the shooting (the campaign test plays that).
    // The input so far as a tamsk-run script (TAMSK_RECORD_SCRIPTS=<folder>), to replay the route.
    if (const char* dir = std::getenv("TAMSK_RECORD_SCRIPTS")) {
        // The size is in the name, so the three runs do not overwrite each other. The script stops
        // here because setting passPending below is no input and could not be replayed from it.
        std::ofstream out(std::string(dir) + "/route_" + std::to_string(width) + "x" +
                          std::to_string(height) + ".txt");
        for (const headless::ScriptEvent& e : run.script)
            out << headless::formatEvent(e, e.frame) << "\n";
        out << "# " << run.frame() << " frames\n";
    }
    play->passPending = true;
    run.step(40);
    ASSERT_NE(play->getLinks()->getPopupState(G_PlayLinks::POPUP_PASS), 0);
    record("pass");
    run.host->shutdown();
}

} // namespace

TEST(RecordedFrames, Record) {
    if (!std::getenv("TAMSK_RECORD_FRAMES"))
        GTEST_SKIP() << "set TAMSK_RECORD_FRAMES=1 to record bench/frames again";
    tamsk_frames::Recording rec;
    const std::string dir = tamsk_frames::framesDir(sourceDir());
    std::map<uint64_t, std::string> pictures = picturesByPixels(tamsk_test::shippedResources());
    ASSERT_FALSE(pictures.empty());
    // Old raw pictures go before the run, since nameTexture writes new ones as it meets them.
    ASSERT_EQ(std::system(("mkdir -p " + dir + " && rm -f " + dir + "/*.raw").c_str()), 0);
    // Shared by all three window sizes, so a picture drawn at each of them still gets a single
    // texture record.
    std::map<std::string, int> bySource;
    auto nameTexture = [&](const plat::Texture2D& t) {
        tamsk_frames::TextureRef ref;
        ref.width = t.getPixelsWide();
        ref.height = t.getPixelsHigh();
        const uint64_t h = pixelHash(t);
        auto found = pictures.find(h);
        if (found != pictures.end()) {
            ref.source = "res:" + found->second;
        } else {
            // Made at run time: kept beside the recording.
            char name[40];
            // The name is the hash of the content, so meeting the same texture again writes the
            // same bytes to the same file.
            std::snprintf(name, sizeof name, "%016llx.raw", static_cast<unsigned long long>(h));
            ref.source = std::string("raw:") + name;
            std::ofstream(dir + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(t.data()), std::streamsize(t.pixels().size()));
        }
        auto known = bySource.find(ref.source);
        if (known != bySource.end())
            return known->second;
        // The id is the texture's index in rec.textures, so it is taken before the push. The map
        // entry is also made first, as the move below empties ref of its source.
        const int id = int(rec.textures.size());
        bySource[ref.source] = id;
        rec.textures.push_back(std::move(ref));
        return id;
    };
    for (const auto& size : std::vector<std::pair<int, int>>{{800, 480}, {1280, 720}, {1920, 1080}}) {
        recordAt(size.first, size.second, rec, nameTexture);
        // Leaves before the frames file is written, so a run that broke off does not replace it
        // with half a recording.
        if (HasFatalFailure())
            return;
    }
    std::ofstream(tamsk_frames::framesFile(sourceDir())) << tamsk_frames::write(rec);
    tamsk_frames::Recording back;
    std::string why;
    // Read back from disk through the same checks as the replay test, which also shows that each
    // picture named can be found.
    ASSERT_TRUE(tamsk_frames::read(tamsk_frames::framesFile(sourceDir()), tamsk_test::shippedResources(), dir,
                                   back, why))
        << why;
    EXPECT_EQ(back.frames.size(), rec.frames.size());
}
