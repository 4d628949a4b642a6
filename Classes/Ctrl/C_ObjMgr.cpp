// C_ObjMgr.cpp: building the actors, the per-tick lists, paint order, shot resolution and the
// waves and trickle that wake dormant enemies.
#include "Classes/Ctrl/C_ObjMgr.h"

#include <utility>

#include "Classes/Actors/XObject.h"
#include "Classes/Ctrl/Animation.h"
#include "Classes/Ctrl/C_AnimMgr.h"
#include "Classes/Ctrl/C_SceneMgr.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Data/G_ConfigData.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Data/G_SceneData.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Tools.h"

namespace Tamsk {

// Holds the level's actors and decides which of them run, are drawn or wake up. initActor turns
// scene records into objects, and updateContainer derives the logic and paint lists from their
// flags. Both lists store positions in the object list, so they are a snapshot: a changed flag
// shows in them only after the next updateContainer, and the object list must keep its order
// meanwhile. Logic and Paint both walk the paint list sorted by depth. Enemies start dormant, and
// checkActivateEnemy wakes them in waves or singly.
C_ObjMgr* C_ObjMgr::levelMgr_ = nullptr;

namespace {

// An actor that names an animation must find its data loaded, or it could never be seen, hit or
// finish an action.
bool animationLoaded(int animId) {
    C_AnimMgr* anims = C_AnimMgr::getLevelMgr();
    const Animation* anim = anims && animId >= 0 ? anims->getAnim(static_cast<unsigned>(animId)) : nullptr;
    // An Animation object alone is not enough, since LoadByID leaves one without data in the slot
    // when the file is missing.
    return anim && anim->getAnimationData();
}

} // namespace

C_ObjMgr::C_ObjMgr() = default;

C_ObjMgr::~C_ObjMgr() {
    releaseContainer();
    if (levelMgr_ == this) levelMgr_ = nullptr;
}

void C_ObjMgr::initActor() {
    G_SceneData* scene = nullptr;
    const G_ConfigData* config = nullptr;
    if (G_GameData* hub = G_GameData::m_pShared_GameDate) {
        if (C_SceneMgr* scenes = hub->getSceneMgr()) scene = scenes->getSceneData();
        config = hub->getConfigData();
    }
    initActor(scene, config);
}

void C_ObjMgr::initActor(G_SceneData* scene, const G_ConfigData* config) {
    // Actors of an earlier build would point into records that may be gone.
    if (!objList_.empty()) releaseContainer();
    if (!scene || !config) {
        G_LOG("C_ObjMgr: no %s loaded, the level has no actors", scene ? "config data" : "scene data");
    } else {
        for (int i = 0; i < scene->getActorCount(); ++i) {
            short* record = scene->getActorRecord(i);
            if (!record || !(record[REC_FLAGS] & OBJ_SPAWN)) continue;
            if (record[REC_CLASS] < 0 || record[REC_CLASS] >= config->getClassCount())
                G_LOG("C_ObjMgr: actor record %d has class %d, outside the %d classes; no actor built", i,
                      record[REC_CLASS], config->getClassCount());
            const short type = config->getClassActorType(record[REC_CLASS]);
            if (type == ACTOR_NONE) continue;
            const int words = scene->getActorWordCount(i);
            // createObjByDat is told of at least ACTOR_RECORD_READ_WORDS words even for a shorter
            // record, so the scene data must keep that many readable behind every record pointer.
            const int readable = words < G_SceneData::ACTOR_RECORD_READ_WORDS ? G_SceneData::ACTOR_RECORD_READ_WORDS
                                                                                 : words;
            XObject* obj = nullptr;
            if (type != ACTOR_ENEMY && type != ACTOR_HOSTAGE && type != ACTOR_BOX) {
                G_LOG("C_ObjMgr: actor record %d (class %d) has unknown actor type %d, no actor built", i,
                      record[REC_CLASS], type);
            } else if (record[REC_ANIM] >= 0 && record[REC_ACTION] >= 0 && !animationLoaded(record[REC_ANIM])) {
                G_LOG("C_ObjMgr: actor record %d wants animation %d, which has no data; no actor built", i,
                      record[REC_ANIM]);
            } else {
                if (words < XObject::recordWordsNeeded(type))
                    G_LOG("C_ObjMgr: actor record %d has %d of the %d words its type reads, the rest read as 0", i,
                          words, XObject::recordWordsNeeded(type));
                obj = XObject::createObjByDat(record, type, readable);
            }
            if (obj && (type == ACTOR_ENEMY || type == ACTOR_HOSTAGE)) {
                // updateContainer skips dormant actors whatever their other flags, which keeps
                // enemies and hostages out of both lists until they wake. Boxes keep the flags
                // they were created with.
                obj->setFlag(OBJ_DORMANT);
                obj->clearFlag(OBJ_ACTIVE | OBJ_VISIBLE);
            }
            // A refused actor still gets an entry, with an empty pointer, while records skipped
            // above get none. Positions in the object list therefore need not match record
            // numbers, and users of an entry must test for null.
            add_2_objList(record[REC_ID], obj);
            if (record[REC_ID] > highestActorId_) highestActorId_ = record[REC_ID];
        }
    }
    trickleTimer_ = 0;
    // Every enemy is dormant at this point, so this takes the wave branch and wakes the opening
    // group at once if the kill target allows one.
    checkActivateEnemy();
}

void C_ObjMgr::updateContainer() {
    logicList_.clear();
    paintList_.clear();
    paintOrdered_ = false;
    for (size_t i = 0; i < objList_.size(); ++i) {
        const XObject* obj = objList_[i].obj.get();
        if (!obj || obj->checkFlag(OBJ_DORMANT)) continue;
        if (obj->checkFlag(OBJ_ACTIVE)) add_2_logicList(static_cast<int>(i));
        if (obj->checkFlag(OBJ_VISIBLE)) add_2_paintList(static_cast<int>(i), obj->getPaintDepth());
    }
}

void C_ObjMgr::sort_paintList() {
    // Cleared even when the list is too short to sort, so that the next Paint goes through the
    // sort again before it marks the order as settled.
    paintOrdered_ = false;
    const size_t n = paintList_.size();
    if (n < 2) return;
    // Equal depths are swapped as well, so actors of one depth change places on every sort.
    for (size_t i = 0; i < n; ++i) {
        bool swapped = false;
        // Each pass carries the largest remaining depth to the end, and the shrinking bound ends
        // the work although ties count as swaps. Depths 5a, 5b, 3 become 5b, 3, 5a after the first
        // pass and 3, 5b, 5a after the second.
        for (size_t j = 1; j < n - i; ++j) {
            if (paintList_[j].depth <= paintList_[j - 1].depth) {
                std::swap(paintList_[j], paintList_[j - 1]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

// Runs the actors of the paint list, not of the logic list, so an active actor that is not visible
// gets no logic() from here. Enemies woken by the first call join in once updateContainer has
// rebuilt the lists.
void C_ObjMgr::Logic() {
    checkActivateEnemy();
    if (paintList_.empty()) return;
    sort_paintList();
    // logic() must not add to or clear the paint list, as that would invalidate this iteration.
    for (const PaintEntry& e : paintList_)
        if (XObject* obj = getObjectByListID(static_cast<unsigned>(e.index))) obj->logic();
}

void C_ObjMgr::Paint() {
    if (paintList_.empty()) return;
    // The sort swaps equal depths, so a list no tick has touched since the last paint (play
    // frozen under a popup, or the level over) is drawn as it is, or equal actors would flicker.
    if (!paintOrdered_) sort_paintList();
    paintOrdered_ = true;
    C_AnimMgr* anims = C_AnimMgr::getLevelMgr();
    // The sheet batches are cleared before the first actor paints and flushed after the last, so
    // one flush covers the whole list.
    if (anims) anims->removeCurAtlas();
    for (const PaintEntry& e : paintList_)
        if (XObject* obj = getObjectByListID(static_cast<unsigned>(e.index))) obj->paint();
    if (anims) anims->drawCurAtlas();
}

void C_ObjMgr::releaseContainer() {
    logicList_.clear();
    paintList_.clear();
    paintOrdered_ = false;
    objList_.clear();
}

// A target of 0, given without hero data or for a level out of range, stops both kinds of waking
// while kills is not negative: no kills remain for a wave, and awake plus kills already reaches 0.
int C_ObjMgr::killTarget() {
    const G_HeroData* hero = G_HeroData::getShared();
    if (!hero) return 0;
    if (hero->challengeMode) return CHALLENGE_TARGET;
    if (hero->curLevel < 0 || hero->curLevel >= hero->getLevelNum()) return 0;
    return hero->getLevelData(hero->curLevel, 1);
}

// Sorts the enemies into dormant and awake, then wakes a wave if none is awake, or at most one if
// some are. False means that no wave could be completed or that the trickle is still waiting. True
// does not prove a waking: it is also returned when no enemy is dormant or when the one drawn was
// passed over.
bool C_ObjMgr::checkActivateEnemy() {
    G_HeroData* hero = G_HeroData::getShared();
    const int target = killTarget();
    const int kills = hero ? hero->kills : 0;
    int total = 0;
    std::vector<int> dormant;
    for (size_t i = 0; i < objList_.size(); ++i) {
        const XObject* obj = objList_[i].obj.get();
        if (!obj || obj->getActorType() != ACTOR_ENEMY) continue;
        ++total;
        if (obj->checkFlag(OBJ_DORMANT)) dormant.push_back(static_cast<int>(i));
    }
    const int d = static_cast<int>(dormant.size());
    const int awake = total - d;

    if (awake < 1) {
        const long long remaining = static_cast<long long>(target) - kills;
        // A wave is a third of all enemies, cut to the kills still needed: with 10 enemies, target
        // 20 and 18 kills, 3 is cut to 2. Fewer than three enemies make a wave of 0.
        long long wave = total / 3;
        if (remaining < wave) wave = remaining;
        if (wave <= 0) return false;
        for (long long w = 0; w < wave; ++w) {
            // The dormant list is not shortened as enemies wake, so the draw may land on one
            // already woken; the probe then moves on, wrapping at d, and a full circle means none
            // is left. With d = 5, start 4 and slots 4 and 0 awake, k goes 4, 0, 1. d is at least
            // 3 here, because a wave above 0 needs three enemies and none is awake.
            const int start = static_cast<int>(G_Tools::getRandom(static_cast<unsigned>(d)));
            int k = start;
            while (!objList_[static_cast<size_t>(dormant[static_cast<size_t>(k)])].obj->checkFlag(OBJ_DORMANT)) {
                k = (k + 1) % d;
                if (k == start) return false;
            }
            objList_[static_cast<size_t>(dormant[static_cast<size_t>(k)])].obj->wake();
        }
        return true;
    }
    if (d > 0) {
        // No more are woken once the awake enemies would suffice to reach the target, such as 17
        // kills and 3 awake for a target of 20. The timer keeps counting during that wait.
        if (trickleTimer_ < TRICKLE_TICKS || static_cast<long long>(awake) + kills >= target) {
            ++trickleTimer_;
            return false;
        }
        XObject* obj = objList_[static_cast<size_t>(dormant[G_Tools::getRandom(static_cast<unsigned>(d))])].obj.get();
        // The enemy that died last is not brought straight back. The timer then stays as it is, so
        // the next call can draw again without a new wait.
        if (!hero || obj->getActorId() != hero->lastDeadEnemy) {
            trickleTimer_ = 0;
            obj->wake();
        }
        return true;
    }
    return true;
}

XObject* C_ObjMgr::checkObjAttacked(int x, int y) {
    if (paintList_.empty()) return nullptr;
    const G_HeroData* hero = G_HeroData::getShared();
    const int damage = hero ? hero->getCurWeaponData(1) : 0;
    const int chance = hero ? hero->getCurWeaponData(2) : 0;
    // Goes from the end of the sorted list, where the actors painted last and so on top are found.
    // The first one hit takes the shot, and those behind it are not tested.
    for (size_t i = paintList_.size(); i-- > 0;) {
        XObject* obj = getObjectByListID(static_cast<unsigned>(paintList_[i].index));
        if (!obj || obj->isDead()) continue;
        // Tested before the attack box, so where the two overlap this one wins and the hit carries
        // 0 instead of the weapon's damage.
        if (obj->isPointInCol(x, y)) {
            obj->doHurt(1, 0);
            return obj;
        }
        if (obj->isPointInAtt(x, y)) {
            // The draw runs from 0 to 99, so a chance of 25 passes kind 2 for draws 0 to 24 and
            // kind 0 for the rest; the damage is the same for both.
            const int r = static_cast<int>(G_Tools::getRandom(100));
            obj->doHurt(r < chance ? 2 : 0, -damage);
            return obj;
        }
    }
    return nullptr;
}

// Takes ownership of obj, which may be null. Entries are only appended, so positions already
// stored in the logic and paint lists stay valid.
void C_ObjMgr::add_2_objList(short actorId, XObject* obj) {
    ObjEntry entry;
    entry.actorId = actorId;
    entry.obj.reset(obj);
    objList_.push_back(std::move(entry));
}

void C_ObjMgr::add_2_logicList(int index) {
    G_ASSERT(index >= 0 && index < getObjCount(), "listID 超出对象列表范围");
    logicList_.push_back(index);
}

void C_ObjMgr::add_2_paintList(int index, int depth) {
    G_ASSERT(index >= 0 && index < getObjCount(), "listID 超出对象列表范围");
    paintList_.push_back(PaintEntry{index, depth});
    paintOrdered_ = false;
}

XObject* C_ObjMgr::getObject(int actorId) const {
    for (const ObjEntry& e : objList_)
        if (e.actorId == actorId) return e.obj.get();
    return nullptr;
}

XObject* C_ObjMgr::getObjectByListID(unsigned index) const {
    return index < objList_.size() ? objList_[index].obj.get() : nullptr;
}

int C_ObjMgr::getObjListActorID(unsigned index) const {
    return index < objList_.size() ? objList_[index].actorId : -1;
}

int C_ObjMgr::getPaintObjID(unsigned i) const {
    G_ASSERT(i < paintList_.size(), "listID < getPaintObjCount()");
    return i < paintList_.size() ? paintList_[i].index : -1;
}

int C_ObjMgr::getPaintObjDepth(unsigned i) const { return i < paintList_.size() ? paintList_[i].depth : 0; }

int C_ObjMgr::getLogicObjID(unsigned i) const {
    G_ASSERT(i < logicList_.size(), "listID < getLogicObjCount()");
    return i < logicList_.size() ? logicList_[i] : -1;
}

int C_ObjMgr::getNextActorId() {
    G_ASSERT(highestActorId_ <= MAX_ACTOR_ID, "对象超出预计数量");
    // Counts on from the highest id that initActor entered, including ids whose actor was refused.
    // releaseContainer does not reset it, so the numbering continues across rebuilds.
    return ++highestActorId_;
}

int C_ObjMgr::getActivatedObjCount(int type) const {
    int n = 0;
    for (const PaintEntry& e : paintList_) {
        const XObject* obj = getObjectByListID(static_cast<unsigned>(e.index));
        if (obj && obj->getActorType() == type) ++n;
    }
    return n;
}

// Searches the whole object list, so dormant actors count as present. checkNoObj_PL and
// checkNoObj_LL see only their own lists and can return true while actors of the type are still
// asleep.
bool C_ObjMgr::checkNoObj_OL(int type) const {
    for (const ObjEntry& e : objList_)
        if (e.obj && e.obj->getActorType() == type) return false;
    return true;
}

bool C_ObjMgr::checkNoObj_PL(int type) const { return getActivatedObjCount(type) == 0; }

bool C_ObjMgr::checkNoObj_LL(int type) const {
    for (int index : logicList_) {
        const XObject* obj = getObjectByListID(static_cast<unsigned>(index));
        if (obj && obj->getActorType() == type) return false;
    }
    return true;
}

void C_ObjMgr::tryActivateObject(XObject* obj) {
    G_ASSERT(obj != nullptr, "obj is NULL");
    if (obj) obj->tryActivate();
}

void C_ObjMgr::tryShowObject(XObject* obj) {
    G_ASSERT(obj != nullptr, "obj is NULL");
    if (obj) obj->tryVisit();
}

bool C_ObjMgr::activateObject(XObject* obj, bool show) {
    if (!obj) return false;
    obj->setFlag(OBJ_ACTIVATED);
    if (show) obj->setFlag(OBJ_VISIBLE);
    return true;
}

int C_ObjMgr::activateObject(int type, int count) {
    if (count < 1) return 0;
    for (ObjEntry& e : objList_) {
        XObject* obj = e.obj.get();
        if (!obj || obj->getActorType() != type || obj->checkFlag(OBJ_ACTIVE | OBJ_VISIBLE)) continue;
        obj->wake();
        if (--count == 0) break;
    }
    // What is left of the request, not the number woken: asking for 5 when 3 qualify returns 2,
    // and 0 means the request was met.
    return count;
}

} // namespace Tamsk
