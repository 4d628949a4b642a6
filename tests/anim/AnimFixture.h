// AnimFixture.h: a resource folder in a temp dir, with writers for animation, sheet and config files,
// and a renderer that records the quads it is asked to draw.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Ctrl/Animation.h"
#include "Classes/Ctrl/C_AnimMgr.h"
#include "plat/FileUtils.h"
#include "plat/Renderer.h"
#include "plat/Texture2D.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/formats/AnimWriter.h"
#include "tools/formats/ConfigWriter.h"
#include "tools/formats/SheetWriter.h"

namespace tamsk_test {

// Captures every drawQuads call: which texture, and the quads with their corners put through the
// renderer's current transform (where they would land in the window), so tests see where modules go.
class RecordingRenderer : public plat::Renderer {
public:
    struct Call {
        const plat::Texture2D* texture;
        std::vector<plat::Quad> quads;
    };
    void drawQuads(const plat::Texture2D* texture, const plat::Quad* quads, int count) override {
        Call call{texture, std::vector<plat::Quad>(quads, quads + count)};
        for (plat::Quad& q : call.quads)
            for (plat::QuadVertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
                plat::Vec2 p = transform().apply(v->x, v->y);
                v->x = p.x;
                v->y = p.y;
            }
        calls.push_back(std::move(call));
    }
    std::vector<Call> calls;
};

// Resets the globals the animation code touches, and points the resource folder at a temp dir.
class AnimTest : public ::testing::Test {
public:
    void SetUp() override {
        oldRoot_ = plat::FileUtils::instance().resourceRoot();
        plat::FileUtils::instance().setResourceRoot(dir.path());
        plat::Renderer::setCurrent(&renderer);
        Tamsk::Animation::setAniMLGs(nullptr, 0);
        Tamsk::C_AnimMgr::setLevelMgr(nullptr);
    }
    void TearDown() override {
        plat::Renderer::setCurrent(nullptr);
        Tamsk::Animation::setAniMLGs(nullptr, 0);
        Tamsk::C_AnimMgr::setLevelMgr(nullptr);
        plat::FileUtils::instance().setResourceRoot(oldRoot_);
    }

    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
        return dir.write(name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    std::string putAnim(int id, const TamskFormats::AnimDesc& a) {
        return put("GameRes/" + std::to_string(id) + ".gifac", TamskFormats::writeAnimation(a));
    }
    std::string putSheet(int id, const TamskFormats::SheetDesc& s) {
        return put("GameRes/" + std::to_string(id) + ".omd", TamskFormats::writeModuleSheet(s));
    }
    std::string putConfig(const TamskFormats::ConfigDesc& c) {
        return put("GameRes/0.gameres", TamskFormats::writeConfigData(c));
    }

    // A solid-colour picture, premultiplied (the sheet takes a reference).
    static plat::Texture2D* makeTexture(int w, int h, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = 255;
        }
        plat::Texture2D* t = new plat::Texture2D();
        t->initWithPixels(w, h, std::move(px));
        return t;
    }

    TempDir dir;
    RecordingRenderer renderer;
    LogCapture log;

private:
    std::string oldRoot_;
};

} // namespace tamsk_test
