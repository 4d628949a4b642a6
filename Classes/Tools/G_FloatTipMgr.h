// G_FloatTipMgr.h: short texts rising from a point (one of three tip pictures) over the play.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "Classes/Ctrl/G_SharedClass.h"

namespace Tamsk {

class G_Image;

class G_FloatTipMgr : public G_SharedClass {
public:
    enum { TIP_PICTURES = 3, TIP_FRAMES = 30 };

    static G_FloatTipMgr* getShared();
    static void destroyShared();
    ~G_FloatTipMgr() override;

    // A tip of picture 0..2 centred on (x, y); it rises 1 point a frame for TIP_FRAMES frames.
    void add(int picture, int x, int y);
    void update();
    void draw();
    void clear();
    int getCount() const { return static_cast<int>(tips_.size()); }

private:
    struct Tip {
        int picture;
        int x;
        int y;
        int age;
    };
    G_FloatTipMgr();

    std::array<std::unique_ptr<G_Image>, TIP_PICTURES> pictures_;
    std::vector<Tip> tips_;

    static G_FloatTipMgr* shared_;
};

} // namespace Tamsk
