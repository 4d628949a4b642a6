// StateSpy.h: a game state that writes down every call the state machine makes on it.
#pragma once
#include <string>
#include <vector>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/States/G_GameState.h"

namespace tamsk_test {

// Writes its lines, each starting with the spy's name, into a log that the test owns; spies given
// the same log show the order of calls across states. It can also drive the machine: requestAt()
// stores a timer value and a target, and logicState() asks for that target when the state timer
// equals the value.
class StateSpy : public Tamsk::G_GameState {
public:
    StateSpy(std::string name, std::vector<std::string>* log, bool multiTouch)
        : name_(std::move(name)), log_(log) {
        setMultiTouch(multiTouch);
    }
    // Requested from this state's logic when the state timer reaches the given value.
    void requestAt(int timer, Tamsk::GAME_STATE_ID next) {
        // Neither field is cleared after use, so the request is repeated each time logicState()
        // meets this timer value.
        requestTimer_ = timer;
        requestId_ = next;
    }
    // Counts initState() calls and is not reset on exit, so a return to the state shows as 2.
    int visits = 0;

    void initState() override {
        ++visits;
        note("init");
    }
    void exitState() override { note("exit"); }
    bool logicState() override {
        auto* mgr = Tamsk::C_GameStateMgr::getShared();
        // The line is written before the request, so the log holds the timer value that triggered
        // it.
        note("logic " + std::to_string(mgr->getCurStateTimer()));
        if (mgr->getCurStateTimer() == requestTimer_) mgr->setNextStateId(requestId_);
        return true;
    }
    bool paintState() override {
        note("paint");
        return true;
    }
    bool doTouchesBegan(plat::TouchSet* t, plat::Event*) override { return set("set began", t); }
    bool doTouchesMoved(plat::TouchSet* t, plat::Event*) override { return set("set moved", t); }
    bool doTouchesEnded(plat::TouchSet* t, plat::Event*) override { return set("set ended", t); }
    bool doTouchesCancelled(plat::TouchSet* t, plat::Event*) override { return set("set cancelled", t); }
    bool doTouchBegan(plat::Touch* t, plat::Event*) override { return one("began", t); }
    bool doTouchMoved(plat::Touch* t, plat::Event*) override { return one("moved", t); }
    bool doTouchEnded(plat::Touch* t, plat::Event*) override { return one("ended", t); }
    bool doKeyBackClicked() override {
        note("back");
        return true;
    }
    bool doKeyMenuClicked() override {
        note("menu");
        return true;
    }

private:
    void note(const std::string& s) { log_->push_back(name_ + " " + s); }
    bool set(const char* what, plat::TouchSet* t) {
        std::string s = what;
        for (plat::Touch* touch : *t) s += " " + std::to_string(touch->getId());
        note(s);
        return true;
    }
    // The design position, as every state converts a touch.
    bool one(const char* what, plat::Touch* t) {
        const float x = t->getLocationInView().x / Tamsk::G_Config::getScaleX();
        const float y = t->getLocationInView().y / Tamsk::G_Config::getScaleY();
        // Adding 0.5 before the cut rounds to the nearest whole number for positions from zero up:
        // a quotient of 299.9999 prints as 300, not 299.
        note(std::string(what) + " " + std::to_string(t->getId()) + " @" + std::to_string(int(x + 0.5f)) + "," +
             std::to_string(int(y + 0.5f)));
        return true;
    }

    std::string name_;
    // Not owned; the vector must outlive the spy.
    std::vector<std::string>* log_;
    int requestTimer_ = -1;
    Tamsk::GAME_STATE_ID requestId_ = Tamsk::GAME_STATE_NONE;
};

} // namespace tamsk_test
