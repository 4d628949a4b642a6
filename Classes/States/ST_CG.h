// ST_CG.h: the opening: eight pictures slide, pop and stamp in over eight seconds, then the menu.
#pragma once
#include <array>
#include <memory>

#include "Classes/States/G_GameState.h"
#include "Classes/Tools/G_Image.h"

namespace Tamsk {

class ST_CG : public G_GameState {
public:
    static constexpr int PICTURE_COUNT = 9;
    // The opening hands over once the counter passes this.
    static constexpr int SHOW_FRAMES = 240;
    // The counter value at which the stamp's shot sounds.
    static constexpr int SHOT_FRAME = 186;

    void initState() override;
    void exitState() override;
    bool paintState() override;
    bool logicState() override;

    int getCounter() const { return m_frameCounter; }

private:
    // Picture k, or null while the state is not running.
    G_Image* pic(int k) const { return m_pictures ? (*m_pictures)[static_cast<size_t>(k)].get() : nullptr; }

    std::unique_ptr<std::array<std::unique_ptr<G_Image>, PICTURE_COUNT>> m_pictures;
};

} // namespace Tamsk
