// The level art as the game reads it: every scene loads with its map, actors, animations and
// sheets; actors stand on solid ground within the scope's reach; the boxes of every frame lie
// on the drawn figure; pictures have the sizes the play layer and the effects expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Data/G_ConfigData.h"
#include "Classes/Data/G_Map.h"
#include "Classes/Data/G_SceneData.h"
#include "Classes/Data/G_ScriptData.h"
#include "plat/FileUtils.h"
#include "plat/Texture2D.h"
#include "plat/TextureCache.h"
#include "tests/content/ContentTool.h"
#include "tests/support/LogCapture.h"

namespace tamsk_test {
namespace {

namespace fs = std::filesystem;

// Reads the built resources back through the game's own loaders, so a file the game could not use
// fails here. The fixture points the shared file layer at the built directory and takes the number
// of levels from the source table. Each test then follows ids from one file to the next: scene to
// actor record, record to animation, animation to sheet, sheet to picture. Pictures are decoded
// into plain pixel copies, which lets boxes and strip cells be compared with what is really drawn.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // Alpha is the fourth byte of a pixel and rows follow each other without gaps: in a picture 10
    // wide, (3, 2) looks at byte (2 * 10 + 3) * 4 + 3 = 95. A point outside the picture counts as
    // not drawn, so callers may probe past the edges.
    bool opaque(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && rgba[static_cast<size_t>((y * w + x) * 4 + 3)] > 0;
    }
};

bool decodePicture(const std::string& name, Picture& out) {
    std::vector<unsigned char> bytes;
    if (!plat::FileUtils::instance().readFile(name, bytes)) return false;
    plat::Texture2D* t = plat::TextureCache::decode(bytes.data(), bytes.size(), name);
    if (!t) return false;
    out.w = t->getPixelsWide();
    out.h = t->getPixelsHigh();
    out.rgba = t->pixels();
    // The size and pixels are already copied, so the picture no longer depends on the texture.
    t->release();
    return true;
}

class LevelArt : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(builtResDir())) << "build the tamsk_res target first";
        // The resource root belongs to a shared object, so the old one is kept for TearDown to put
        // back.
        oldRoot_ = plat::FileUtils::instance().resourceRoot();
        plat::FileUtils::instance().setResourceRoot(builtResDir() + "/");
        // Counted in the source table, so the scene count of the built config is checked against a
        // number from elsewhere.
        levels_ = static_cast<int>(readJson(sourceDir() + "/tables/levels.json")["levels"].size());
    }
    void TearDown() override {
        plat::TextureCache::instance().removeAllTextures(); // the sheets' pictures
        plat::FileUtils::instance().setResourceRoot(oldRoot_);
    }
    int levels_ = 0;

private:
    std::string oldRoot_;
};

// Actions each actor type plays (enemy: stand, attack, walk, hurt, die; hostage: stand, wave,
// walk, die; box: its first).
int actionsNeeded(int type) { return type == 10 ? 5 : (type == 11 ? 4 : 1); }

TEST_F(LevelArt, EverySceneLoadsWithItsMapActorsAndAnimations) {
    LogCapture log;
    Tamsk::G_ConfigData config;
    ASSERT_TRUE(config.isLoaded());
    // Campaign scenes come first and challenges second: with 16 levels, scenes 0 to 15 and 16 to
    // 31.
    ASSERT_EQ(config.getSceneCount(), 2 * levels_);
    for (int s = 0; s < config.getSceneCount(); ++s) {
        SCOPED_TRACE("scene " + std::to_string(s));
        Tamsk::G_Map map(s);
        ASSERT_EQ(map.getMap_W(), 1000);
        ASSERT_EQ(map.getMap_H(), 600);
        Picture pic;
        // A challenge is played over its level's picture, hence the remainder: with 16 levels,
        // scene 19 uses map_3.
        ASSERT_TRUE(decodePicture("uiRes/map_" + std::to_string(s % levels_) + ".gifjpic", pic));
        EXPECT_EQ(pic.w, map.getMap_W());
        EXPECT_EQ(pic.h, map.getMap_H());

        std::set<int> listed;
        for (int i = 0; i < config.getSceneAnimCount(s); ++i) listed.insert(config.getSceneAnimId(s, i));
        Tamsk::G_SceneData scene(s);
        ASSERT_GT(scene.getActorCount(), 0);
        std::set<int> ids, hostageIds, linked;
        int enemies = 0;
        for (int a = 0; a < scene.getActorCount(); ++a) {
            // A record is a row of shorts read by index. Used here: 0 class, 1 id, 2 flags, 6
            // animation, 7 action, 8 and 9 position, 18 scale in percent, 20 and 21 patrol reach
            // to the left and right, 22 seconds between shots, 23 the linked hostage's id.
            const short* w = scene.getActorRecord(a);
            ASSERT_NE(w, nullptr);
            SCOPED_TRACE("actor " + std::to_string(w[1]));
            const int type = config.getClassActorType(w[0]);
            ASSERT_TRUE(type == 10 || type == 11 || type == 12) << type;
            EXPECT_TRUE(ids.insert(w[1]).second) << "actor ids are unique";
            EXPECT_NE(w[2] & 2, 0) << "every actor spawns";
            EXPECT_TRUE(listed.count(w[6])) << "the scene loads the actor's animation " << w[6];
            std::unique_ptr<Tamsk::AnimData> anim(
                Tamsk::AnimData::loadData(("GameRes/" + std::to_string(w[6]) + ".gifac").c_str()));
            ASSERT_TRUE(anim);
            for (int act = 0; act < actionsNeeded(type); ++act) EXPECT_GT(anim->getSequenceLength(act), 0) << act;
            // The record names an action of its own, which need not be among the first few checked
            // above.
            EXPECT_GT(anim->getSequenceLength(w[7]), 0);
            // Feet on a solid cell with free room above, head where the scope can centre it.
            const int x = w[8], y = w[9];
            // Type 12 is measured at its painted size whatever its record holds; for the others 80
            // means 0.8.
            const double scale = type == 12 ? 1.0 : w[18] / 100.0;
            // Cells are 40 pixels square, so the map is 25 by 15 of them. An actor at y = 520
            // needs row 13 solid and row 12 free.
            EXPECT_TRUE(map.isBlockArea(x / 40, y / 40)) << x << "," << y;
            EXPECT_FALSE(map.isBlockArea(x / 40, y / 40 - 1)) << x << "," << y;
            EXPECT_FALSE(map.inDeadArea(x / 40, y / 40 - 1));
            // The drawn head of the first frame, at the actor's scale.
            uint16_t fw = 0, info = 0;
            int16_t head[4], body[4];
            ASSERT_TRUE(anim->getSequenceEntry(0, 0, &fw, &info));
            // The low ten bits of the sequence word are the frame's number. The flag picks the
            // box: false for the head, true for the body. Boxes are left, top, right, bottom
            // around the anchor at the feet, so a top above the ground is negative.
            ASSERT_TRUE(anim->getFrameBox(fw & 0x3FF, false, head));
            ASSERT_TRUE(anim->getFrameBox(fw & 0x3FF, true, body));
            // The higher of the two tops counts. With y = 520, a top of -90 and scale 0.8, the
            // figure reaches up to 520 - 72 = 448.
            EXPECT_GE(y + std::min(head[1], body[1]) * scale, 62.5);
            if (type != 12) {
                // The painted size and the record's scale agree: a figure is a man's height on the map.
                EXPECT_GT(-body[1] * scale, 40);
                EXPECT_LT(-body[1] * scale, 80);
            }
            // The same 62.5 margin at the bottom: 600 - 62.5 = 537.5, so 537 is the last whole
            // pixel.
            EXPECT_LE(y, 537);
            if (type == 10) {
                ++enemies;
                // Patrols stay on the platform the enemy stands on, and the head, facing either
                // way, stays where the scope's aim (62.5 to 937.5 across) can be put on it.
                for (int px : {x - w[20], x, x + w[21]}) {
                    EXPECT_TRUE(map.isBlockArea(px / 40, y / 40)) << px;
                    EXPECT_FALSE(map.isBlockArea(px / 40, y / 40 - 1)) << px;
                    // Turning round mirrors the box, so the widest reach of both facings is taken:
                    // a head from -6 to 10 gives -10 and 10. The cast is needed because negating a
                    // short yields an int, and std::min wants two equal types.
                    const double l = std::min(head[0], int16_t(-head[2])) * scale;
                    const double r = std::max(head[2], int16_t(-head[0])) * scale;
                    // The head only has to overlap the reachable strip, not lie wholly inside it;
                    // that is why its right edge is held against the left limit and its left edge
                    // against the right one.
                    EXPECT_GE(px + r, 63) << "a head the scope never reaches at " << px;
                    EXPECT_LE(px + l, 937) << "a head the scope never reaches at " << px;
                }
                EXPECT_GT(w[15], 0);
                EXPECT_GE(w[22], 1) << "at least a second between shots";
                // A negative value means that the enemy is linked to no hostage.
                if (w[23] >= 0) linked.insert(w[23]);
            }
            if (type == 11) hostageIds.insert(w[1]);
        }
        // Waves wake a third of the enemies; the records are recycled until the target is met.
        EXPECT_GE(enemies, 3);
        // Comparing the sets works both ways: a link to an id that is no hostage fails, and so
        // does a hostage no enemy is linked to.
        EXPECT_EQ(linked, hostageIds) << "every hostage is freed by exactly one enemy";
        if (s >= levels_) {
            Tamsk::G_SceneData campaign(s - levels_);
            EXPECT_GT(scene.getActorCount(), campaign.getActorCount()) << "a challenge has more posts than its level";
        }
        Tamsk::G_ScriptData script(s);
        EXPECT_EQ(script.getDialogueGroups().size(), 1u);
        EXPECT_EQ(script.getStatements().size(), 1u);
        EXPECT_FALSE(script.getChoices().empty());
    }
    EXPECT_FALSE(log.contains("Assert failed")) << (log.lines().empty() ? "" : log.lines().front());
}

TEST_F(LevelArt, FrameBoxesLieOnTheDrawnFigures) {
    LogCapture log;
    Tamsk::G_ConfigData config;
    int checked = 0;
    for (int id = 0; id < config.getAnimCount(); ++id) {
        std::string path = "GameRes/" + std::to_string(id) + ".gifac";
        // The config may count ids that have no file; these are skipped, and the total at the end
        // keeps the test from passing with nothing checked.
        if (!fs::exists(builtResDir() + "/" + path)) continue;
        SCOPED_TRACE("animation " + std::to_string(id));
        std::unique_ptr<Tamsk::AnimData> anim(Tamsk::AnimData::loadData(path.c_str()));
        ASSERT_TRUE(anim);
        ASSERT_EQ(anim->sheetCount, 1);
        Tamsk::G_AnimMLG sheet;
        ASSERT_TRUE(sheet.initWithFile(("GameRes/" + std::to_string(anim->sheetIds[0]) + ".omd").c_str()));
        Picture pic;
        ASSERT_TRUE(decodePicture(std::string("GameRes/") + sheet.getPictureName() + ".gifppic", pic));
        for (int f = 0; f < anim->frameCount; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            int first = 0, count = 0, sid = 0, module = 0;
            ASSERT_TRUE(anim->getFramePlacements(f, &first, &count));
            // With one placement per frame, the offset of the first is the offset of the whole
            // figure.
            ASSERT_EQ(count, 1);
            ASSERT_TRUE(anim->getPlacementModule(first, &sid, &module));
            const Tamsk::G_Rect* r = sheet.getModuleRect(module);
            ASSERT_NE(r, nullptr);
            ASSERT_LE(r->getRectR(), pic.w);
            ASSERT_LE(r->getRectB(), pic.h);
            // Picture pixel of an anchor-relative point.
            const int ox = r->getRectL() - anim->placeDx[static_cast<size_t>(first)];
            const int oy = r->getRectT() - anim->placeDy[static_cast<size_t>(first)];
            // Looks at a 5 by 5 patch, so a small gap in the drawing right at the box's centre
            // does not fail the test.
            auto near = [&](int x, int y) {
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (pic.opaque(ox + x + dx, oy + y + dy)) return true;
                return false;
            };
            for (bool attack : {false, true}) {
                int16_t b[4];
                ASSERT_TRUE(anim->getFrameBox(f, attack, b));
                if (b[2] <= b[0] || b[3] <= b[1]) continue; // no box (a prop's head)
                // The box must stay in its own module's rectangle, or its centre could land on
                // another figure of the same sheet and still find drawn pixels.
                EXPECT_GE(ox + b[0], r->getRectL());
                EXPECT_GE(oy + b[1], r->getRectT());
                EXPECT_LE(ox + b[2], r->getRectR());
                EXPECT_LE(oy + b[3], r->getRectB());
                EXPECT_TRUE(near((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)) << (attack ? "body" : "head") << " box is drawn";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_FALSE(log.contains("Assert failed"));
}

TEST_F(LevelArt, EnemiesMarkTheShotAndTheDeathAsKeyFrames) {
    Tamsk::G_ConfigData config;
    // A set, since enemies may share a look and each animation needs checking once.
    std::set<int> enemyAnims;
    for (int s = 0; s < config.getSceneCount(); ++s) {
        Tamsk::G_SceneData scene(s);
        for (int a = 0; a < scene.getActorCount(); ++a) {
            const short* w = scene.getActorRecord(a);
            if (config.getClassActorType(w[0]) == 10) enemyAnims.insert(w[6]);
        }
    }
    ASSERT_GE(enemyAnims.size(), 4u) << "several enemy looks";
    for (int id : enemyAnims) {
        std::unique_ptr<Tamsk::AnimData> anim(Tamsk::AnimData::loadData(("GameRes/" + std::to_string(id) + ".gifac").c_str()));
        ASSERT_TRUE(anim);
        int shots = 0;
        uint16_t fw = 0, info = 0;
        // Action 1 is the attack. The low four bits of info must equal 1 to count as the shot, so
        // 0x21 counts and 0x12 does not.
        for (int k = 0; k < anim->getSequenceLength(1); ++k)
            if (anim->getSequenceEntry(1, k, &fw, &info) && (info & 0xF) == 1) ++shots;
        EXPECT_EQ(shots, 1) << id;
        // The last entry of action 4, the death, must carry a mark; which one does not matter
        // here.
        ASSERT_TRUE(anim->getSequenceEntry(4, anim->getSequenceLength(4) - 1, &fw, &info));
        EXPECT_NE(info, 0) << id;
    }
}

TEST_F(LevelArt, ShotEffectStripsHoldTheirFrames) {
    // Frames per strip, indexed by the effect's type.
    const int frames[4] = {4, 6, 4, 6};
    for (int t = 0; t < 4; ++t) {
        Picture pic;
        ASSERT_TRUE(decodePicture("uiRes/shoot_effect" + std::to_string(t) + ".gifppic", pic)) << t;
        // The frames are square cells in a single row: six frames 64 high need a strip 384 wide.
        EXPECT_EQ(pic.w % frames[t], 0) << t;
        EXPECT_EQ(pic.w / frames[t], pic.h) << t;
        for (int f = 0; f < frames[t]; ++f) {
            int cell = pic.w / frames[t];
            bool any = false;
            // Both loops stop at the first drawn pixel; a cell without one is an empty frame.
            for (int y = 0; y < pic.h && !any; ++y)
                for (int x = f * cell; x < (f + 1) * cell && !any; ++x) any = pic.opaque(x, y);
            EXPECT_TRUE(any) << "type " << t << " frame " << f;
        }
    }
}

} // namespace
} // namespace tamsk_test
