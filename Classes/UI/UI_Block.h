// UI_Block.h: one live block of an open form: its screen rectangle and the player of its animation.
#pragma once
#include <memory>

#include "Classes/Tools/G_Rect.h"

namespace Tamsk {

// Holds the state of one block: which record it came from, its rectangle, its two animation pairs
// and the player of the pair now showing. A block is set from its form and block numbers, then
// drawn and hit-tested through the rectangle and player it owns.
class AnimPlayer;

class UI_Block {
public:
    UI_Block();
    UI_Block(int form, int block);
    ~UI_Block();
    UI_Block(const UI_Block&) = delete;
    UI_Block& operator=(const UI_Block&) = delete;

    void initBlock();
    void releaseBlock();
    void setBlockByFB(int form, int block);
    void initBlockPlayer();
    void changePlayer(bool alternate);
    void copyBlock(int form, int block);
    void copyBlock(UI_Block* source);
    void resetBlock();

    // The player's flag bits (APF_*), passed through unchanged.
    void setBPFlag(int bits);
    void clearBPFlag(int bits);
    bool checkBPFlag(int bits) const;
    void setBPHoldAction(int frame);

    void drawBlock(bool advance);
    void drawBlock(int x, int y, bool advance);

    bool isPointIn(int x, int y) const;
    bool isPointInnerCircle(int x, int y) const;
    bool isPointOuterCircle(int x, int y) const;

    int getFormID() const { return form_; }
    int getBlockID() const { return block_; }
    bool isAlternate() const { return alternate_; }
    // Still owned by the block; null after releaseBlock.
    G_Rect* getBlockRect() const { return rect_.get(); }
    // Null whenever the current pair cannot be played, so callers must test it.
    AnimPlayer* getPlayer() const { return player_.get(); }

private:
    void readPairs(int form, int block);
    void startPlayer(int anim, int action);

    int form_ = -1;
    int block_ = -1;
    // The normal pair; a negative value in either half means there is nothing to play.
    int anim_ = -1;
    int action_ = -1;
    int altAnim_ = -1;
    int altAction_ = -1;
    // Selects which pair the player is built from.
    bool alternate_ = false;
    std::unique_ptr<G_Rect> rect_;
    std::unique_ptr<AnimPlayer> player_;
};

} // namespace Tamsk
