// Sprite drawing cost per game frame: 60 players, each drawing a 4-module frame into its sheets'
// batches, then every batch flushed and cleared, as the actor paint does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Ctrl/Animation.h"
#include "Classes/Ctrl/C_AnimMgr.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "plat/Log.h"
#include "plat/Renderer.h"
#include "plat/SoftwareRenderer.h"
#include "plat/Texture2D.h"
#include "tools/formats/AnimWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/SheetWriter.h"

namespace {

// Animation a draws from sheets a % SHEETS and (a + 1) % SHEETS, so at least two sheets are needed
// for the two to differ.
constexpr int SHEETS = 3;
constexpr int ANIMS = 6;
constexpr int SPRITES = 60;

// Six animations over three sheets; each frame places four 32 x 48 modules from two sheets.
struct Scene {
    std::vector<std::unique_ptr<Tamsk::G_AnimMLG>> sheets;
    // Bare pointers to the objects in sheets, in sheet id order; sheets owns them.
    std::vector<Tamsk::G_AnimMLG*> table;
    std::vector<std::unique_ptr<Tamsk::Animation>> anims;
    std::vector<std::unique_ptr<Tamsk::AnimPlayer>> players;
    std::vector<plat::Texture2D*> textures;

    std::string dir;

    explicit Scene(bool immediate) {
        plat::setLogSink([](void*, const char*) {}, nullptr); // file opens are logged; not here
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/tamsk-bench-XXXXXX";
        dir = mkdtemp(tmpl) ? std::string(tmpl) + "/" : "/tmp/tamsk-bench/";
        TamskFormats::SheetDesc s;
        // An 8 x 2 grid of modules: m = 9 gives x = 32, y = 48. It fills 256 x 96, inside the 256
        // x 128 texture made below.
        for (int m = 0; m < 16; ++m) s.modules.push_back({(m % 8) * 32, (m / 8) * 48, 32, 48});
        for (int i = 0; i < SHEETS; ++i) {
            TamskFormats::writeFile(dir + std::to_string(i) + ".omd", TamskFormats::writeModuleSheet(s));
            auto* tex = new plat::Texture2D();
            tex->initWithPixels(256, 128, std::vector<uint8_t>(256 * 128 * 4, 255));
            textures.push_back(tex);
            sheets.push_back(std::make_unique<Tamsk::G_AnimMLG>());
            sheets.back()->initWithFile((dir + std::to_string(i) + ".omd").c_str(), tex);
            table.push_back(sheets.back().get());
        }
        Tamsk::Animation::setAniMLGs(table.data(), SHEETS);
        for (int a = 0; a < ANIMS; ++a) {
            TamskFormats::AnimDesc d;
            // The second sheet wraps round: a = 5 uses sheets 2 and 0. Module numbers reach a + 3
            // = 8, within the 16 of a sheet.
            int s0 = a % SHEETS, s1 = (a + 1) % SHEETS;
            d.sheetIds = {s0, s1};
            d.moduleRefs = {{s0, a}, {s0, a + 1}, {s1, a + 2}, {s1, a + 3}};
            TamskFormats::AnimFrame f;
            f.placements = {{0, 0, -16, -96}, {4, 1, -16, -48}, {1, 2, 0, -60}, {0, 3, -30, -20}};
            d.frames = {f};
            d.actions = {TamskFormats::AnimAction{0, {{0, 2, 0}}, {}}};
            std::string path = dir + "a" + std::to_string(a) + ".gifac";
            TamskFormats::writeFile(path, TamskFormats::writeAnimation(d));
            anims.push_back(std::make_unique<Tamsk::Animation>(Tamsk::AnimData::loadData(path.c_str())));
        }
        // Each animation is shared by ten players, which get a bare pointer to it, so anims must
        // outlive players.
        for (int i = 0; i < SPRITES; ++i)
            players.push_back(std::make_unique<Tamsk::AnimPlayer>(anims[i % ANIMS].get(), 0, immediate));
        // The files are needed only while loading. With an error_code, a failed removal is ignored
        // instead of thrown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        plat::setLogSink(nullptr, nullptr);
    }
    // Users go before what they were given: players point to animations, and sheets were handed
    // the textures. The release at the end gives up the reference each texture got from new.
    ~Scene() {
        players.clear();
        anims.clear();
        sheets.clear();
        for (auto* t : textures) t->release();
        Tamsk::Animation::setAniMLGs(nullptr, 0);
    }

    // Batches are emptied first, so that quads of the last iteration do not add to this one's;
    // then all players draw, and the sheets are flushed last.
    void frame() {
        for (auto& s : sheets) s->removeAtlas();
        // Ten sprites to a row: i = 37 lands at x = 40 + 7 * 72 = 544, y = 120 + 3 * 60 = 300. Odd
        // sprites pass true for the flag.
        for (int i = 0; i < SPRITES; ++i)
            players[i]->drawAction(40 + (i % 10) * 72, 120 + (i / 10) * 60, (i & 1) != 0, nullptr);
        for (auto& s : sheets) s->drawAtlas();
    }
};

void BM_SpriteFrame_Batched(benchmark::State& state) {
    // Built before the loop, so writing and loading the files is not timed.
    Scene scene(false);
    for (auto _ : state) scene.frame();
    // An item is one sprite, so the reported rate is sprites per second, not frames.
    state.SetItemsProcessed(state.iterations() * SPRITES);
    state.SetLabel("60 sprites x 4 modules, batched per sheet, null renderer");
}
BENCHMARK(BM_SpriteFrame_Batched);

void BM_SpriteFrame_Immediate(benchmark::State& state) {
    // Only the players' flag differs from the batched run; frame() is the same, its closing
    // drawAtlas calls included.
    Scene scene(true);
    for (auto _ : state) scene.frame();
    state.SetItemsProcessed(state.iterations() * SPRITES);
    state.SetLabel("60 sprites x 4 modules, each sprite flushed as it is drawn, null renderer");
}
BENCHMARK(BM_SpriteFrame_Immediate);

// The same frame rasterised into the 800 x 480 software framebuffer (its clear included).
void BM_SpriteFrame_BatchedSoftware(benchmark::State& state) {
    Scene scene(false);
    plat::SoftwareRenderer fb;
    // The scene draws through the current renderer, so fb has to be set before the first frame.
    plat::Renderer::setCurrent(&fb);
    for (auto _ : state) {
        fb.beginFrame(800, 480);
        scene.frame();
    }
    // Unset while fb still exists. Locals go in reverse order, fb before scene, so the scene's
    // clean-up must not find a pointer to it.
    plat::Renderer::setCurrent(nullptr);
    state.SetItemsProcessed(state.iterations() * SPRITES);
    state.SetLabel("60 sprites x 4 modules of 32 x 48, batched per sheet, software renderer");
}
BENCHMARK(BM_SpriteFrame_BatchedSoftware);

} // namespace
