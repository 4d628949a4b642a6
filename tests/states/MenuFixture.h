// MenuFixture.h: the whole game through the test host over a folder of menu pictures made in code,
// each of its own size so a recorded draw tells which picture it was; a renderer that keeps what
// each frame drew, in design coordinates.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/States/C_GameStateMgr.h"
#include "Classes/UI/UI_Data.h"
#include "hosts/headless/lib/TestHost.h"
#include "plat/Director.h"
#include "plat/Renderer.h"
#include "plat/Texture2D.h"
#include "tests/support/Pictures.h"

namespace tamsk_test {

// Positions in design space (800 x 480, y down) as long as the window is 800 x 480.
class MenuRecorder : public plat::Renderer {
public:
    struct Draw {
        std::string picture; // by its size; "?" for an unknown one
        float l, t, r, b;    // bounding box
        int alpha;           // vertex alpha 0..255 (opacity)
        int red;             // vertex red 0..255
        float v0;            // top texture row drawn, 0..1 of the picture's height
        float cx() const { return (l + r) / 2; }
        float cy() const { return (t + b) / 2; }
        float w() const { return r - l; }
        float h() const { return b - t; }
    };
    struct Fill {
        float l, t, r, b;
        plat::Color4F colour;
    };

    explicit MenuRecorder(const std::map<std::pair<int, int>, std::string>* names) : names_(names) {}

    void beginFrame(int width, int height) override {
        plat::Renderer::beginFrame(width, height);
        draws.clear();
        fills.clear();
    }
    void drawQuads(const plat::Texture2D* texture, const plat::Quad* quads, int count) override {
        for (int i = 0; i < count; ++i) {
            const plat::Quad& q = quads[i];
            Draw d{name(texture), 1e9f, 1e9f, -1e9f, -1e9f, q.tl.color.a, q.tl.color.r, 1.0f};
            for (const plat::QuadVertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
                plat::Vec2 p = transform().apply(v->x, v->y);
                const float y = height() - p.y;
                d.l = std::min(d.l, p.x); d.r = std::max(d.r, p.x);
                d.t = std::min(d.t, y); d.b = std::max(d.b, y);
                d.v0 = std::min(d.v0, v->v);
            }
            draws.push_back(d);
        }
    }
    void drawSolidRect(plat::Vec2 origin, plat::Vec2 dest, plat::Color4F colour) override {
        plat::Vec2 a = transform().apply(origin.x, origin.y), b = transform().apply(dest.x, dest.y);
        fills.push_back(Fill{std::min(a.x, b.x), height() - std::max(a.y, b.y), std::max(a.x, b.x),
                             height() - std::min(a.y, b.y), colour});
    }

    std::vector<const Draw*> of(const std::string& picture) const {
        std::vector<const Draw*> out;
        for (const Draw& d : draws)
            if (d.picture == picture) out.push_back(&d);
        return out;
    }
    // The pictures in drawing order.
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (const Draw& d : draws) out.push_back(d.picture);
        return out;
    }

    std::vector<Draw> draws;
    std::vector<Fill> fills;

private:
    std::string name(const plat::Texture2D* t) const {
        if (!t) return "?";
        auto it = names_->find({t->getPixelsWide(), t->getPixelsHigh()});
        return it == names_->end() ? "?" : it->second;
    }
    const std::map<std::pair<int, int>, std::string>* names_;
};

class MenuWorld : public ::testing::Test {
protected:
    // A picture under "uiRes/"; its size must be new to the folder.
    void picture(const std::string& file, int w, int h, const std::string& folder = "uiRes/") {
        ASSERT_EQ(names_.count({w, h}), 0u) << file;
        const std::string shortName = file.substr(0, file.find('.'));
        names_[{w, h}] = shortName;
        const Picture pic(w, h, 0xFF8040FFu);
        if (file.size() > 8 && file.compare(file.size() - 8, 8, ".gifjpic") == 0)
            res_.put(folder + file, jpegBytes(pic));
        else
            res_.putPng(folder + file, pic);
    }
    // Starts the game with the given host switches and records every frame from then on.
    void start(int music = 1, int logo = 1, int moreGame = 1) {
        headless::TestHost::Options o;
        o.resourceDir = res_.dir().path();
        // The UI data outlives a run of the game; this run reads this folder's.
        Tamsk::UI_Data::purgeShared();
        host = std::make_unique<headless::TestHost>(o);
        host->setAllMethods(music, logo, moreGame);
        ASSERT_EQ(host->start(), TAMSK_OK);
        auto rec = std::make_unique<MenuRecorder>(&names_);
        frame = rec.get();
        plat::Director::instance().setRenderer(std::move(rec));
    }
    void TearDown() override {
        host.reset(); // the game goes before the pictures' folder
        Tamsk::UI_Data::purgeShared();
    }
    Tamsk::C_GameStateMgr* states() const { return Tamsk::C_GameStateMgr::getShared(); }
    Tamsk::GAME_STATE_ID current() const { return states()->getCurStateId(); }
    // Steps frames until the state is current (at most limit frames); false if it never came.
    bool stepUntil(Tamsk::GAME_STATE_ID id, int limit = 1000) {
        for (int i = 0; i < limit && current() != id; ++i) host->step(1);
        return current() == id;
    }
    void press(float x, float y) { host->touches(TAMSK_TOUCH_BEGAN, {headless::Finger{0, x, y}}); }
    void slide(float x, float y) { host->touches(TAMSK_TOUCH_MOVED, {headless::Finger{0, x, y}}); }
    void lift(float x, float y) { host->touches(TAMSK_TOUCH_ENDED, {headless::Finger{0, x, y}}); }
    int effects(const std::string& name) const {
        int n = 0;
        for (const std::string& c : host->audioCalls())
            if (c.find("effect.play music/" + name + ".mp3") == 0) ++n;
        return n;
    }
    int hostCalls(const std::string& what) const {
        int n = 0;
        for (const std::string& c : host->hostCalls())
            if (c.find(what) != std::string::npos) ++n;
        return n;
    }

    ResourceDir res_;
    std::map<std::pair<int, int>, std::string> names_;
    std::unique_ptr<headless::TestHost> host;
    MenuRecorder* frame = nullptr; // owned by the director
};

} // namespace tamsk_test
