// XObject.cpp: building an actor from its record, its boxes, drawing and straight-line movement.
#include "Classes/Actors/XObject.h"

#include <cmath>

#include "Classes/Actors/XBox.h"
#include "Classes/Actors/XEnemy.h"
#include "Classes/Actors/XHostag.h"
#include "Classes/Data/G_SceneData.h"
#include "Classes/Tools/G_SysEffMgr.h"

namespace Tamsk {

XObject::~XObject() = default;

// The actor keeps the record pointer and reads through it again whenever it is reinitialised, so
// the record must outlive the actor.
XObject* XObject::createObjByDat(short* record, int actorType, int recordWords) {
    if (!record) return nullptr;
    XObject* obj = nullptr;
    switch (actorType) {
    case ACTOR_ENEMY: obj = new XEnemy(); break;
    case ACTOR_HOSTAGE: obj = new XHostag(); break;
    case ACTOR_BOX: obj = new XBox(); break;
    default: return nullptr;
    }
    // The record and its length must be set before the first getRecordWord call, and both ids
    // before init_base, which builds the player from them.
    obj->m_record = record;
    obj->m_recordWords = recordWords < 0 ? G_SceneData::ACTOR_RECORD_READ_WORDS : recordWords;
    obj->m_actorType = static_cast<short>(actorType);
    obj->m_animId = obj->getRecordWord(REC_ANIM);
    obj->m_actionId = obj->getRecordWord(REC_ACTION);
    obj->init_base();
    return obj;
}

int XObject::recordWordsNeeded(int actorType) {
    switch (actorType) {
    // 15 common words plus 9 parameters make 24 for an enemy; a hostage needs 23 and a box 15.
    case ACTOR_ENEMY: return REC_PARAMS + XEnemy::PARAM_COUNT;
    case ACTOR_HOSTAGE: return REC_PARAMS + XHostag::PARAM_COUNT;
    default: return COMMON_WORDS;
    }
}

short XObject::getRecordWord(int word) const {
    if (!m_record || word < 0 || word >= m_recordWords) return 0;
    return m_record[word];
}

void XObject::init_base() {
    // Going through uint16_t stops sign extension: the word 0x8000 would otherwise become
    // 0xFFFF8000 and switch on OBJ_ACTIVATED as well.
    m_flags = static_cast<uint16_t>(getRecordWord(REC_FLAGS));
    setPosition(getRecordWord(REC_HOME_X), getRecordWord(REC_HOME_Y));
    // Leaves the rest to the actor type's own init, which runs on the first logic call.
    setFlag(OBJ_INIT);
    if (m_animId >= 0 && m_actionId >= 0) {
        // The player is rebuilt only for a different animation; otherwise it is kept and just
        // rewound.
        if (m_player && m_player->getAnimID() != m_animId) m_player.reset();
        if (!m_player) m_player = std::make_unique<AnimPlayer>(m_animId, m_actionId, true);
        m_player->resetAction(m_actionId);
        m_player->setAnimScale(1.0f, 1.0f);
    }
    m_state = 0;
}

void XObject::paint() {
    if (!m_player || m_actionId < 0) return;
    const G_SysEffMgr* shake = G_SysEffMgr::getShared();
    // The shake shifts the drawing alone; the position and the hit boxes stay put.
    const int x = static_cast<int>(m_pos.getpx() - shake->getShakeX());
    const int y = static_cast<int>(m_pos.getpy() - shake->getShakeY());
    m_player->drawFrame(x, y, checkFlag(OBJ_FLIP), nullptr);
}

void XObject::logic() { updateAnimation(); }

void XObject::doHurt(int, int) {}

bool XObject::isDead() { return false; }

void XObject::setAppear(bool appear) {
    m_appear = appear;
    m_timer = 0;
}

// Moves all three points together, so a newly placed actor has no walk pending and moveToDst
// reports arrival at once.
void XObject::setPosition(float x, float y) {
    m_pos.setPoint2D(x, y);
    m_prePos.setPoint2D(x, y);
    m_dstPos.setPoint2D(x, y);
}

void XObject::setPlayerFlag(int bits) {
    if (m_player) m_player->setAnimPlayerFlag(bits);
}

void XObject::clearPlayerFlag(int bits) {
    if (m_player) m_player->clearAnimPlayerFlag(bits);
}

// False without a player, so states that wait for APF_ACTION_END do not finish on an actor that
// has none.
bool XObject::checkPlayerFlag(int bits) const { return m_player && m_player->testAnimPlayerFlag(bits); }

// Restarting the action also clears the player's end flag, which lets a state wait for the end of
// the action it has just set.
void XObject::setAction(short a) {
    m_actionId = a;
    if (m_player) m_player->resetAction(a);
}

void XObject::updateAnimation() {
    if (m_player) m_player->updateActionSquenceController();
}

void XObject::setScale(float sx, float sy) {
    if (m_player) m_player->setAnimScale(sx, sy);
}

float XObject::getScaleX() const { return m_player ? m_player->getAnimScaleX() : 0.0f; }

float XObject::getScaleY() const { return m_player ? m_player->getAnimScaleY() : 0.0f; }

G_Rect XObject::getBox(short type, G_Rect* out) const {
    G_Rect box;
    const int px = static_cast<int>(m_pos.getpx());
    const int py = static_cast<int>(m_pos.getpy());
    switch (type) {
    case OBJ_BOX_RECORD: {
        const int l = getRecordWord(REC_BOX_L);
        const int t = getRecordWord(REC_BOX_T);
        // The record holds edges, not sizes: left 100 and right 160 give a width of 60. This box
        // does not follow the actor as it moves.
        box.setRect(l, t, getRecordWord(REC_BOX_R) - l, getRecordWord(REC_BOX_B) - t);
        break;
    }
    case OBJ_BOX_ATT:
    case OBJ_BOX_COL: {
        if (!m_player) break;
        G_Rect frame;
        if (type == OBJ_BOX_ATT)
            m_player->saveAttBox(&frame);
        else
            m_player->saveColBox(&frame);
        // Mirrors the box about the anchor. With px 200, frame left -10 and width 40, the box
        // spans 190 to 230 unflipped and 170 to 210 flipped.
        const int left = checkFlag(OBJ_FLIP) ? px - (frame.getRectL() + frame.getRectW()) : px + frame.getRectL();
        box.setRect(left, py + frame.getRectT(), frame.getRectW(), frame.getRectH());
        break;
    }
    default: break;
    }
    if (out) *out = box;
    return box;
}

bool XObject::isPointInCol(int x, int y) const { return getBox(OBJ_BOX_COL).isPointInRect(x, y); }

bool XObject::isPointInAtt(int x, int y) const { return getBox(OBJ_BOX_ATT).isPointInRect(x, y); }

void XObject::wake() {
    setFlag(OBJ_INIT | OBJ_ACTIVE | OBJ_VISIBLE);
    clearFlag(OBJ_DORMANT);
}

void XObject::retire() {
    // OBJ_DORMANT makes isDead true for enemies and hostages, whatever state they were left in.
    setFlag(OBJ_INIT | OBJ_DORMANT);
    clearFlag(OBJ_ACTIVE | OBJ_VISIBLE);
}

bool XObject::moveToDst(float speed) {
    float dx = m_dstPos.getpx() - m_pos.getpx();
    float dy = m_dstPos.getpy() - m_pos.getpy();
    // Tiny differences count as arrival on that axis, which also keeps a zero dx out of the
    // division below.
    if (dx > -0.0001f && dx < 0.0001f) dx = 0;
    if (dy > -0.0001f && dy < 0.0001f) dy = 0;
    if (dx == 0 && dy == 0) {
        m_pos = m_dstPos;
        return true;
    }
    if (dy == 0) {
        // A remainder shorter than the speed is left as it is, so the last step lands exactly. A
        // distance of 10 at speed 4 takes steps of 4, 4 and 2, and the fourth call returns true.
        if (speed <= std::fabs(dx)) dx = dx > 0 ? speed : -speed;
    } else if (dx == 0) {
        if (speed <= std::fabs(dy)) dy = dy > 0 ? speed : -speed;
    } else {
        const double s2 = static_cast<double>(speed) * speed;
        const double ddx = dx;
        const double ddy = dy;
        // Splits the speed along the slope. For dx 30, dy 40 and speed 5, f is sqrt(25 / (16/9 +
        // 1)) = 3 and g is 4.
        const double f = std::sqrt(s2 / (ddy * ddy / (ddx * ddx) + 1.0));
        const double g = std::sqrt(s2 - f * f);
        if (f <= std::fabs(ddx)) dx = static_cast<float>(dx > 0 ? f : -f);
        if (g <= std::fabs(ddy)) dy = static_cast<float>(dy > 0 ? g : -g);
    }
    m_prePos = m_pos;
    m_pos.addPoint2D(dx, dy);
    return false;
}

// A left distance wins, so an actor with both sides walks left first.
short XObject::firstPatrolStep(int left, int right) {
    if (left != 0) return 1;
    if (right != 0) return 3;
    return -1;
}

// Steps toward a side of zero length are skipped. With home 200, left 50 and right 0, the
// destinations go 150, 200, 150 and so on; with right 30 as well they go 150, 200, 230, 200.
bool XObject::advancePatrol(short& step, int left, int right) {
    const int homeX = getRecordWord(REC_HOME_X);
    const int homeY = getRecordWord(REC_HOME_Y);
    switch (step) {
    case 0:
        setDstPosition(homeX, homeY);
        step = 1;
        break;
    case 1:
        setDstPosition(homeX - left, homeY);
        step = right != 0 ? 2 : 0;
        break;
    case 2:
        setDstPosition(homeX, homeY);
        step = 3;
        break;
    case 3:
        setDstPosition(homeX + right, homeY);
        step = left != 0 ? 0 : 2;
        break;
    default: return false;
    }
    return true;
}

void XObject::faceDestination() {
    // Unflipped means facing right; a destination at the same x counts as left.
    if (m_dstPos.getpx() > m_pos.getpx())
        clearFlag(OBJ_FLIP);
    else
        setFlag(OBJ_FLIP);
}

} // namespace Tamsk
