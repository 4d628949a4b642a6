// Popup_Hosting_test.cpp: every popup under a small host that follows the hosting rule (popups
// update first and freeze the host, touches go to them first), and every popup over damaged or
// missing UI data and pictures.
#include <functional>

#include "Classes/Popup/Popup_About.h"
#include "Classes/Popup/Popup_Dlg.h"
#include "Classes/Popup/Popup_Help.h"
#include "Classes/Popup/Popup_Over.h"
#include "Classes/Popup/Popup_Pass.h"
#include "Classes/Popup/Popup_Pass2.h"
#include "Classes/Popup/Popup_Pause.h"
#include "Classes/Popup/Popup_Repair.h"
#include "Classes/Popup/Popup_Sheild.h"
#include "tests/popup/PopupWorld.h"

using namespace Tamsk;
using namespace tamsk_test;

namespace {
enum Phase { BEGAN, MOVED, ENDED };

// One hosted popup as a host sees it: update, draw, touch (true: taken), open and close.
struct Hosted {
    const char* name;
    // True while the popup is open; MiniHost::frame ORs these answers to decide whether its own
    // logic runs.
    std::function<bool()> update;
    std::function<bool()> draw;
    // The touch pointer may be null: the freezing test sends a null move, and the wrappers pass it
    // straight to the popup.
    std::function<bool(Phase, const plat::Touch*)> touch;
    std::function<void()> open;
    std::function<void()> close;
};

// Wraps a popup that has updtPopup, drawPopup and setPopupState, with touch handlers whose nonzero
// answer means taken. The lambdas capture the raw pointer, so copies of a Hosted act on the same
// popup and own nothing: the popup must outlive each of them.
template <class P> Hosted popupOf(const char* name, P* p) {
    return Hosted{name,
                  [p] { return p->updtPopup(); },
                  [p] { return p->drawPopup(); },
                  [p](Phase ph, const plat::Touch* t) {
                      // A phase other than BEGAN or MOVED falls through to doTouchEnded.
                      const int r = ph == BEGAN ? p->doTouchBegan(t) : ph == MOVED ? p->doTouchMoved(t) : p->doTouchEnded(t);
                      return r != 0;
                  },
                  [p] { p->setPopupState(1); },
                  [p] { p->setPopupState(0); }};
}

// The frame of a host: its own logic runs only when no popup is open; it gets a touch only when
// no popup took it.
struct MiniHost {
    std::vector<Hosted> popups;
    int logicFrames = 0;
    int touchesSeen = 0;
    void frame() {
        bool frozen = false;
        // p.update() stands on the left of || so that it runs for each popup even after an earlier
        // one has reported open. With the operands swapped, the short circuit would leave the
        // later popups without their update in that frame.
        for (auto& p : popups) frozen = p.update() || frozen;
        if (!frozen) ++logicFrames;
        for (auto& p : popups) p.draw();
    }
    void touch(Phase ph, const plat::Touch* t) {
        // Popups are asked in list order and the first that takes the touch ends the search, so
        // later popups and the host's counter never learn of it.
        for (auto& p : popups)
            if (p.touch(ph, t)) return;
        ++touchesSeen;
    }
};

class HostingTest : public PopupWorld {
protected:
    // Builds the list of popups under test. makePopups must have run, since the owned ones are
    // captured by raw pointer. The order matters: pause has to stay at index 0 and repair at index
    // 3, because those two entries are patched by index below. Over, help and about get entries
    // written by hand, as they open and close through setPopup(bool) instead of setPopupState.
    std::vector<Hosted> all() {
        std::vector<Hosted> v = {popupOf("pause", pause.get()), popupOf("pass", pass.get()),
                                 popupOf("challenge", challenge.get()), popupOf("repair", repair.get()),
                                 popupOf("shield", Popup_Sheild::getShared())};
        // Pause answers -2 for "not mine" and -1 for "mine, no button".
        v[0].touch = [this](Phase ph, const plat::Touch* t) {
            const int r = ph == BEGAN ? pause->doTouchBegan(t) : ph == MOVED ? pause->doTouchMoved(t) : pause->doTouchEnded(t);
            // popupOf tests for nonzero, which would count -2 as taken, and a closed pause window
            // would then swallow its host's touches.
            return r != Popup_Pause::TOUCH_NOT_MINE;
        };
        // Repair is opened through setRepair; its close function stays the setPopupState(0) that
        // popupOf supplied.
        v[3].open = [this] { repair->setRepair(0); };
        Popup_Over* o = over.get();
        v.push_back(Hosted{"over", [o] { return o->updtPopup(); }, [o] { return o->drawPopup(); },
                           [o](Phase ph, const plat::Touch* t) {
                               return (ph == BEGAN ? o->doTouchBegan(t) : ph == MOVED ? o->doTouchMoved(t) : o->doTouchEnded(t)) != 0;
                           },
                           [o] { o->setPopup(true); }, [o] { o->setPopup(false); }});
        Popup_Help* h = Popup_Help::getShared();
        v.push_back(Hosted{"help", [h] { return h->updatePopup(); }, [h] { return h->drawPopup(); },
                           [h](Phase ph, const plat::Touch* t) {
                               return ph == BEGAN ? h->doTouchBegan(t) : ph == MOVED ? h->doTouchMoved(t) : h->doTouchEnded(t);
                           },
                           [h] { h->setPopup(true); }, [h] { h->setPopup(false); }});
        Popup_About* a = Popup_About::getShared();
        v.push_back(Hosted{"about", [a] { return a->updatePopup(); }, [a] { return a->drawPopup(); },
                           [a](Phase ph, const plat::Touch* t) {
                               return ph == BEGAN ? a->doTouchBegan(t) : ph == MOVED ? a->doTouchMoved(t) : a->doTouchEnded(t);
                           },
                           [a] { a->setPopup(true); }, [a] { a->setPopup(false); }});
        return v;
    }
    // Both tests call this only once the UI data is set up, because constructing a popup can
    // already open its form: Popup_Pass_test.cpp finds forms 9 and 11 opened right after
    // construction.
    void makePopups() {
        pause = std::make_unique<Popup_Pause>();
        pass = std::make_unique<Popup_Pass>();
        challenge = std::make_unique<Popup_Pass2>();
        over = std::make_unique<Popup_Over>();
        repair = std::make_unique<Popup_Repair>();
    }
    // Fixture members are destroyed only after TearDown has returned, so the popups are released
    // by hand while the world they were built in still stands. Resetting an already empty pointer
    // does nothing, which matters after the second test, where the loop has released them itself.
    void TearDown() override {
        pause.reset();
        pass.reset();
        challenge.reset();
        over.reset();
        repair.reset();
        PopupWorld::TearDown();
    }
    std::unique_ptr<Popup_Pause> pause;
    std::unique_ptr<Popup_Pass> pass;
    std::unique_ptr<Popup_Pass2> challenge;
    std::unique_ptr<Popup_Over> over;
    std::unique_ptr<Popup_Repair> repair;
};
} // namespace

TEST_F(HostingTest, AnOpenPopupFreezesItsHostAndTakesEveryTouchUntilItCloses) {
    buildPopupWorld();
    makePopups();
    for (Hosted& p : all()) {
        MiniHost host;
        // The story dialog shares each host as a second popup. It neither freezes nor takes
        // touches, so the counts must come out as if it were absent.
        host.popups = {p, popupOf("story", Popup_Dlg::getShared())};
        // Baseline with the popup closed: one logic frame and one touch reach the host, so both
        // counters stand at 1.
        host.frame();
        host.touch(BEGAN, finger(400, 240));
        EXPECT_EQ(host.logicFrames, 1) << p.name;
        EXPECT_EQ(host.touchesSeen, 1) << p.name;

        p.open();
        // Five open frames send 15 touches, five of them null. A single one let through would
        // raise touchesSeen above 1, and a single unfrozen frame would raise logicFrames.
        for (int i = 0; i < 5; ++i) {
            host.frame();
            // In a corner, on no button; and a second finger's worth of input with no touch at all.
            host.touch(BEGAN, finger(2, 478));
            host.touch(MOVED, nullptr);
            host.touch(ENDED, finger(2, 478));
        }
        EXPECT_EQ(host.logicFrames, 1) << p.name << ": frozen while open";
        EXPECT_EQ(host.touchesSeen, 1) << p.name << ": touches go to the popup first";

        // After closing, the very next frame must run host logic again, taking both counters from
        // 1 to 2.
        p.close();
        host.frame();
        host.touch(ENDED, finger(400, 240));
        EXPECT_EQ(host.logicFrames, 2) << p.name;
        EXPECT_EQ(host.touchesSeen, 2) << p.name;
    }
}

// Each case goes through a full cycle: write files, load, build the popups, run each for 40
// frames, then drop all shared state so that the next case loads afresh.
TEST_F(HostingTest, MissingOrDamagedUiDataAndPicturesNeverCrash) {
    const struct { const char* name; int variant; } cases[] = {
        {"nothing on disk", 0}, {"garbage layout, no pictures", 1}, {"cut layout, pictures present", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.variant == 1) {
            writeRes("5.gameres", {0xFF, 0x7F, 0x01, 0x02, 0x03});
            writeRes("show.gameshowi", {0x00, 0x05});
        }
        if (c.variant == 2) {
            buildPopupWorld();
            // A valid layout is serialised and cut to its first third (300 bytes would become
            // 100). It is written after buildPopupWorld, so the cut copy is what lies on disk when
            // load() runs.
            auto bytes = TamskFormats::writeUILayout(popupLayout());
            bytes.resize(bytes.size() / 3);
            writeRes("5.gameres", bytes);
        }
        load();
        UI_Mgr::getShared()->init();
        makePopups();
        // Capture begins after loading and construction, so it covers what the popups report while
        // running.
        LogCapture log;
        std::vector<Hosted> popups = all();
        for (Hosted& p : popups) {
            p.open();
            for (int f = 0; f < 40; ++f) {
                const bool open = p.update(); // help closes itself after three taps
                p.draw();
                // Reports up to and including the draw of frame 20 are dropped. What follows, the
                // touches of frame 20 and the whole of frames 21 to 39, must log nothing.
                if (f == 20) log.clear();
                // A popup that has closed itself may refuse the touch, so taking it is required
                // only if this frame's update reported open.
                if (open) {
                    EXPECT_TRUE(p.touch(BEGAN, finger(140, 230))) << p.name << ": open popups take touches";
                }
                p.touch(MOVED, finger(400, 375));
                p.touch(ENDED, finger(400, 375));
            }
            EXPECT_TRUE(log.lines().empty()) << p.name << ": damaged data is reported once, not every frame";
            p.close();
        }
        // Popups go first, then the singletons, the UI manager and the textures. The entries in
        // popups still hold the old pointers here, so nothing may call them after this line; the
        // next case gets a new list from all().
        pause.reset(); pass.reset(); challenge.reset(); over.reset(); repair.reset();
        resetPopupSingletons();
        resetUiMgr();
        plat::TextureCache::instance().removeAllTextures();
    }
}
