// DrawFixture.h: a design-sized software frame over a resource folder of pictures made in code.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Tools/G_ImageNum.h"
#include "plat/SoftwareRenderer.h"
#include "tests/support/Pictures.h"

namespace tamsk_test {

struct PixelBounds {
    int l = 1 << 30, t = 1 << 30, r = -1, b = -1, count = 0;
};

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tamsk::G_Config::initScreenInfo(800, 480);
        renderer_ = std::make_unique<plat::SoftwareRenderer>();
        plat::Renderer::setCurrent(renderer_.get());
        renderer_->beginFrame(800, 480);
    }
    void TearDown() override {
        Tamsk::G_ImageNum::releaseImageNum();
        plat::Renderer::setCurrent(nullptr);
        Tamsk::G_Config::initScreenInfo(800, 480);
    }
    plat::SoftwareRenderer& frame() { return *renderer_; }

    // The pixels that are not the clear colour (opaque black), top-down like design space.
    PixelBounds drawn() const {
        PixelBounds out;
        for (int y = 0; y < renderer_->height(); ++y)
            for (int x = 0; x < renderer_->width(); ++x) {
                plat::Color4B p = renderer_->pixel(x, y);
                if (p.r == 0 && p.g == 0 && p.b == 0) continue;
                out.l = std::min(out.l, x); out.r = std::max(out.r, x + 1);
                out.t = std::min(out.t, y); out.b = std::max(out.b, y + 1);
                ++out.count;
            }
        return out;
    }

    ResourceDir res_;
    std::unique_ptr<plat::SoftwareRenderer> renderer_;
};

} // namespace tamsk_test
