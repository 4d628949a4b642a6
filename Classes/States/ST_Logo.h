// ST_Logo.h: the maker's logo on white for two seconds, then the opening pictures.
#pragma once
#include <memory>

#include "Classes/States/G_GameState.h"
#include "Classes/Tools/G_Image.h"

namespace Tamsk {

class ST_Logo : public G_GameState {
public:
    // Frames the logo stays: the state moves on once the counter passes this.
    static constexpr int SHOW_FRAMES = 60;

    void initState() override;
    void exitState() override;
    bool paintState() override;
    bool logicState() override;

    int getCounter() const { return m_frameCounter; }

private:
    std::unique_ptr<G_Image> m_logo;
};

} // namespace Tamsk
