// C_ObjMgr.h: owns the level's actors: builds them from the scene's records, derives every tick
// which of them run and which are drawn, paints them by depth, resolves shots and wakes enemies.
#pragma once
#include <memory>
#include <vector>

#include "Classes/Ctrl/G_SharedClass.h"

namespace Tamsk {

class G_ConfigData;
class G_SceneData;
class XObject;

class C_ObjMgr : public G_SharedClass {
public:
    // Ticks between single wakings while some enemies are awake; a kill adds as much.
    static constexpr int TRICKLE_TICKS = 150;
    // Kill target of a challenge run: never reached.
    static constexpr int CHALLENGE_TARGET = 0x7FFFFFF;
    static constexpr int MAX_ACTOR_ID = 268435454;

    struct ObjEntry {
        int actorId = 0;
        std::unique_ptr<XObject> obj; // may be empty
    };
    struct PaintEntry {
        int index = 0;
        int depth = 0;
    };

    C_ObjMgr();
    ~C_ObjMgr() override;

    // The manager of the level being played, through which actors find each other; the game data
    // hub sets it when it makes its manager. A manager clears it when destroyed.
    static C_ObjMgr* getLevelMgr() { return levelMgr_; }
    static void setLevelMgr(C_ObjMgr* mgr) { levelMgr_ = mgr; }

    // Builds the actors from the hub's scene data and config data.
    void initActor();
    // The same from the given data (either may be missing: then no actor is built).
    void initActor(G_SceneData* scene, const G_ConfigData* config);
    void updateContainer();
    void Logic();
    void Paint();
    void sort_paintList();
    void releaseContainer();
    bool checkActivateEnemy();
    XObject* checkObjAttacked(int x, int y);

    void add_2_objList(short actorId, XObject* obj);
    void add_2_logicList(int index);
    void add_2_paintList(int index, int depth);

    XObject* getObject(int actorId) const;
    XObject* getObjectByListID(unsigned index) const;
    int getObjListActorID(unsigned index) const;
    // -1 (after the assertion) for an entry beyond the list.
    int getPaintObjID(unsigned i) const;
    int getLogicObjID(unsigned i) const;
    int getPaintObjDepth(unsigned i) const;
    int getObjCount() const { return static_cast<int>(objList_.size()); }
    int getPaintObjCount() const { return static_cast<int>(paintList_.size()); }
    int getLogicObjCount() const { return static_cast<int>(logicList_.size()); }
    int getNextActorId();
    int getHighestActorId() const { return highestActorId_; }
    int getActivatedObjCount(int type) const;
    bool checkNoObj_OL(int type) const;
    bool checkNoObj_PL(int type) const;
    bool checkNoObj_LL(int type) const;

    void tryActivateObject(XObject* obj);
    void tryShowObject(XObject* obj);
    bool activateObject(XObject* obj, bool show);
    int activateObject(int type, int count);
    void sortActor() {}

    int getTrickleTimer() const { return trickleTimer_; }
    void setTrickleTimer(int ticks) { trickleTimer_ = ticks; }
    void addTrickleTimer(int ticks) { trickleTimer_ += ticks; }

private:
    // Kills that end the level being played.
    static int killTarget();

    static C_ObjMgr* levelMgr_;

    int trickleTimer_ = 0;
    std::vector<ObjEntry> objList_;
    std::vector<int> logicList_;
    std::vector<PaintEntry> paintList_;
    // The paint list is in the order the last Paint drew it: nothing rebuilt or sorted it since.
    bool paintOrdered_ = false;
    int highestActorId_ = 0;
};

} // namespace Tamsk
