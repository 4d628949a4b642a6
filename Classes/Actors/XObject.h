// XObject.h: the base of every level actor: its record, position, flags, behaviour state, boxes,
// straight-line movement and the animation player that draws it.
#pragma once
#include <cstdint>
#include <memory>

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Tools/G_Point2D.h"
#include "Classes/Tools/G_Rect.h"

namespace Tamsk {

enum OBJ_FLAG {
    OBJ_FLIP = 1,
    OBJ_SPAWN = 2,
    OBJ_ACTIVE = 8,
    OBJ_VISIBLE = 16,
    OBJ_INIT = 1024,
    OBJ_DORMANT = 4096,
    OBJ_ACTIVATED = 0x20000,
};

enum ACTOR_TYPE {
    ACTOR_ENEMY = 10,
    ACTOR_HOSTAGE = 11,
    ACTOR_BOX = 12,
    ACTOR_NONE = 101,
};

// Words of an actor record.
enum ACTOR_RECORD_WORD {
    REC_CLASS = 0,
    REC_ID = 1,
    REC_FLAGS = 2,
    REC_DEPTH = 4,
    REC_ANIM = 6,
    REC_ACTION = 7,
    REC_HOME_X = 8,
    REC_HOME_Y = 9,
    REC_BOX_L = 10,
    REC_BOX_T = 11,
    REC_BOX_R = 12,
    REC_BOX_B = 13,
    REC_PARAMS = 15,
};

enum OBJ_BOX_TYPE { OBJ_BOX_RECORD = 0, OBJ_BOX_ATT = 1, OBJ_BOX_COL = 2 };

class XObject {
public:
    // Words every actor reads (0..14); the actor types read their parameters after them.
    static constexpr int COMMON_WORDS = 15;

    XObject() = default;
    virtual ~XObject();
    XObject(const XObject&) = delete;
    XObject& operator=(const XObject&) = delete;

    virtual void paint();
    virtual void logic();
    virtual void doHurt(int kind, int amount);
    virtual bool isDead();
    virtual void setAppear(bool appear);

    // The actor of that type (10, 11, 12) on the record, owned by the caller; null for any other
    // type or a missing record. recordWords is how many words the record holds: words beyond it
    // read as 0 (the scene data pads its records, so its callers may leave the default).
    static XObject* createObjByDat(short* record, int actorType, int recordWords = -1);
    // Words an actor of that type reads from its record.
    static int recordWordsNeeded(int actorType);

    void init_base();

    void setPosition(float x, float y);
    const G_Point2D& getPosition() const { return m_pos; }
    const G_Point2D& getPrePosition() const { return m_prePos; }
    const G_Point2D& getDstPosition() const { return m_dstPos; }
    float getPosX() const { return m_pos.getpx(); }
    float getPosY() const { return m_pos.getpy(); }

    void setFlag(int bits) { m_flags |= static_cast<uint32_t>(bits); }
    void clearFlag(int bits) { m_flags &= ~static_cast<uint32_t>(bits); }
    bool checkFlag(int bits) const { return (m_flags & static_cast<uint32_t>(bits)) != 0; }
    uint32_t getFlags() const { return m_flags; }

    void setPlayerFlag(int bits);
    void clearPlayerFlag(int bits);
    bool checkPlayerFlag(int bits) const;

    void setState(short s) { m_state = s; }
    int getState() const { return m_state; }
    void setAction(short a);
    short getAction() const { return m_actionId; }
    short getActorType() const { return m_actorType; }
    short getAnimId() const { return m_animId; }
    AnimPlayer* getPlayer() const { return m_player.get(); }
    bool getAppear() const { return m_appear; }
    int getTimer() const { return m_timer; }

    // Record access; words the record does not hold read as 0.
    const short* getRecord() const { return m_record; }
    short getRecordWord(int word) const;
    short getActorId() const { return getRecordWord(REC_ID); }
    short getPaintDepth() const { return getRecordWord(REC_DEPTH); }

    void updateAnimation();
    void setScale(float sx, float sy);
    float getScaleX() const;
    float getScaleY() const;

    G_Rect getBox(short type, G_Rect* out = nullptr) const;
    bool isPointInCol(int x, int y) const;
    bool isPointInAtt(int x, int y) const;

    bool tryActivate() const { return checkFlag(OBJ_ACTIVE); }
    bool tryVisit() const { return checkFlag(OBJ_VISIBLE); }

    // Woken: reinitialised from its record on its next logic call, and run and drawn again.
    void wake();
    // Retired: kept, but out of both lists and counted as dead until woken.
    void retire();

    void setDstPosition(int x, int y) { m_dstPos.setPoint2D(static_cast<float>(x), static_cast<float>(y)); }
    // One step of at most speed units towards the destination; true when it was already there.
    bool moveToDst(float speed);

protected:
    // Patrol steps shared by the walking actors: -1 never walks, 0 home, 1 left, 2 home, 3 right.
    static short firstPatrolStep(int left, int right);
    // Sets the destination of the step and moves on to the next one; false for step -1.
    bool advancePatrol(short& step, int left, int right);
    // Mirrors the actor to look towards its destination as a walk starts.
    void faceDestination();

    short* m_record = nullptr;
    int m_recordWords = 0;
    G_Point2D m_pos;
    G_Point2D m_prePos;
    G_Point2D m_dstPos;
    uint32_t m_flags = 0;
    short m_actorType = -1;
    short m_animId = -1;
    short m_actionId = -1;
    std::unique_ptr<AnimPlayer> m_player;
    int m_state = 0;
    bool m_appear = false;
    int m_timer = 0;
};

} // namespace Tamsk
