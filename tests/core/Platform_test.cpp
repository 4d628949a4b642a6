// The platform core: node transforms and ownership, the director's frame, teardown and input delivery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/Director.h"
#include "plat/Layer.h"
#include "plat/Ref.h"
#include "plat/Renderer.h"
#include "plat/Scene.h"

namespace {

// Exercises nodes, layers and the director through subclasses that write short lines into one log,
// so a test can compare the exact order of drawing, input and deletion. The lines go through
// trace() to the vector g_trace points at, which the fixture sets for the length of a test;
// without one they are dropped. The fixture also resets the shared director on both sides of a
// test, so no scene or finger carries over.
std::vector<std::string>* g_trace = nullptr;
void trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Notes frame boundaries and where drawing happens.
class TraceRenderer : public plat::Renderer {
public:
    void beginFrame(int w, int h) override {
        plat::Renderer::beginFrame(w, h);
        trace("begin " + std::to_string(w) + "x" + std::to_string(h));
    }
    void endFrame() override { trace("end"); }
};

class TraceNode : public plat::Node {
public:
    explicit TraceNode(std::string name) : name_(std::move(name)) {}
    ~TraceNode() override { trace("~" + name_); }
    // Copies the renderer's transform at the moment of drawing, because visit() has popped it by
    // the time a test can look.
    void draw() override {
        seen = plat::Renderer::current()->transform();
        trace("draw " + name_);
    }
    plat::Affine seen;

private:
    std::string name_;
};

class TraceLayer : public plat::Layer {
public:
    // The tests build layers with plain new, so the constructor runs init() itself.
    explicit TraceLayer(std::string name) : name_(std::move(name)) { init(); }
    ~TraceLayer() override { trace("~" + name_); }
    void touchesBegan(plat::TouchSet* t, plat::Event*) override { note("began", t); }
    void touchesMoved(plat::TouchSet* t, plat::Event*) override { note("moved", t); }
    void touchesEnded(plat::TouchSet* t, plat::Event*) override { note("ended", t); }
    void touchesCancelled(plat::TouchSet* t, plat::Event*) override { note("cancelled", t); }
    void keyBackClicked() override { trace(name_ + " back"); }
    void keyMenuClicked() override { trace(name_ + " menu"); }

private:
    // One call gives one line: finger 0 at (10, 5) and finger 1 at (20, 6) become "A began 0@10,5
    // 1@20,6". int() cuts fractions, so the tests use whole coordinates.
    void note(const char* what, plat::TouchSet* t) {
        std::string s = name_ + " " + what;
        for (plat::Touch* touch : *t) {
            s += " " + std::to_string(touch->getId()) + "@" + std::to_string(int(touch->getLocationInView().x)) +
                 "," + std::to_string(int(touch->getLocationInView().y));
        }
        trace(s);
    }
    std::string name_;
};

class PlatformCore : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace = &log;
        plat::Director::instance().reset();
    }
    void TearDown() override {
        // The reset comes while g_trace still points at log, so traced nodes deleted by it can
        // write their lines. The pointer is cleared before log goes away with the fixture.
        plat::Director::instance().reset();
        g_trace = nullptr;
    }
    std::vector<std::string> log;
};

TEST_F(PlatformCore, NodeTransformIsPositionScaleThenAnchor) {
    plat::Node n;
    n.setPosition(100, 50);
    n.setScaleX(2);
    n.setScaleY(3);
    n.setContentSize(plat::Size{10, 20});
    // The anchor is a fraction of the content size: 0.5 of 10 by 20 is the point (5, 10).
    n.setAnchorPoint(plat::Vec2{0.5f, 0.5f});
    // The anchor (5, 10) lands on the position; a point 1 right of it lands 2 right.
    plat::Vec2 a = n.nodeToParentTransform().apply(5, 10);
    // One unit past the anchor on each axis shows the scale: x = 100 + 2 * (6 - 5) = 102 and y =
    // 50 + 3 * (11 - 10) = 53.
    plat::Vec2 b = n.nodeToParentTransform().apply(6, 11);
    EXPECT_FLOAT_EQ(a.x, 100);
    EXPECT_FLOAT_EQ(a.y, 50);
    EXPECT_FLOAT_EQ(b.x, 102);
    EXPECT_FLOAT_EQ(b.y, 53);
}

TEST_F(PlatformCore, VisitDrawsParentThenChildrenInsideTransformsAndPops) {
    auto* root = new TraceNode("root");
    auto* back = new TraceNode("back");
    auto* front = new TraceNode("front");
    auto* front2 = new TraceNode("front2");
    root->setPosition(10, 0);
    front->setScale(2);
    front2->setPosition(0, 7);
    // The children are added in the order z 1, 0, -1, the reverse of the expected drawing order,
    // so insertion order alone cannot satisfy the check.
    root->addChild(front2, 1);
    root->addChild(front);    // z 0, after z -1 but before z 1
    root->addChild(back, -1); // drawn before its parent
    front->addChild(new TraceNode("grandchild"));
    front->getChildren()[0]->setPosition(1, 1);
    front->getChildren()[0]->release(); // the parent holds it now
    // root retained these three when they were added, so the raw pointers stay usable until root
    // itself is released.
    front->release();
    back->release();
    front2->release();

    root->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"draw back", "draw root", "draw front", "draw grandchild", "draw front2"}));
    auto* grand = static_cast<TraceNode*>(front->getChildren()[0]);
    // grandchild: translate(10,0) * scale 2 * translate(1,1) => origin at (12, 2), scale 2.
    EXPECT_FLOAT_EQ(grand->seen.tx, 12);
    EXPECT_FLOAT_EQ(grand->seen.ty, 2);
    EXPECT_FLOAT_EQ(grand->seen.a, 2);
    EXPECT_FLOAT_EQ(front2->seen.ty, 7); // its sibling's scale did not leak
    // A tx of 0 instead of root's 10 shows that the visit popped what it pushed.
    EXPECT_FLOAT_EQ(plat::Renderer::current()->transform().tx, 0);

    log.clear();
    root->release();
    // Children go with their parent.
    EXPECT_EQ(log.size(), 5u);
    // The body of ~TraceNode runs before the base class destructor, where the children are let go,
    // so the parent's line comes first.
    EXPECT_EQ(log.front(), "~root");
}

TEST_F(PlatformCore, ChildIsRetainedAndCannotHaveTwoParents) {
    plat::Node a, b;
    auto* child = new plat::Node();
    a.addChild(child);
    // One reference comes from new and one from addChild.
    EXPECT_EQ(child->getReferenceCount(), 2);
    b.addChild(child); // refused
    EXPECT_EQ(b.getChildrenCount(), 0);
    EXPECT_EQ(child->getParent(), &a);
    a.addChild(nullptr);
    a.addChild(&a);
    // Neither the null child nor the node itself was accepted, so only the first child counts.
    EXPECT_EQ(a.getChildrenCount(), 1);
    // This gives up the test's own reference and leaves a as the sole owner; child must not be
    // used after the next line.
    child->release();
    a.removeAllChildren();
}

TEST_F(PlatformCore, FrameBeginsVisitsEndsThenDrainsThePool) {
    auto& d = plat::Director::instance();
    d.setRenderer(std::make_unique<TraceRenderer>());
    d.setWinSize(1280, 720);
    plat::Scene* scene = plat::Scene::create();
    auto* game = new TraceNode("game");
    scene->addChild(game);
    game->autorelease(); // the scene is its only lasting owner after the frame
    d.runWithScene(scene);
    EXPECT_TRUE(d.drawFrame());
    EXPECT_EQ(log, (std::vector<std::string>{"begin 1280x720", "draw game", "end"}));
    // The count was 1 after new and 2 after addChild; the release that autorelease put off came
    // when the frame drained the pool.
    EXPECT_EQ(game->getReferenceCount(), 1);
    EXPECT_EQ(scene->getReferenceCount(), 1);
    EXPECT_EQ(plat::AutoreleasePool::instance().size(), 0u);
    EXPECT_EQ(d.getTotalFrames(), 1u);

    d.stopAnimation();
    log.clear();
    // A stopped director returns before beginFrame, so the log stays empty.
    EXPECT_FALSE(d.drawFrame());
    EXPECT_TRUE(log.empty());
    d.startAnimation();

    log.clear();
    // Outside a frame end() tears the scene down at once, so "~game" is there without another
    // drawFrame().
    d.end();
    EXPECT_EQ(log, (std::vector<std::string>{"~game"}));
    EXPECT_TRUE(d.hasEnded());
    EXPECT_FALSE(d.drawFrame());
    EXPECT_EQ(d.getRunningScene(), nullptr);
}

// Ends the run from inside its own draw: nothing may be deleted under the visit.
class EndingNode : public TraceNode {
public:
    EndingNode() : TraceNode("ender") {}
    void draw() override {
        plat::Director::instance().end();
        // Drawing after end() means the "draw ender" line is written by a node that must still be
        // alive.
        TraceNode::draw();
    }
};

TEST_F(PlatformCore, EndInsideAFrameWaitsForTheFrameToFinish) {
    auto& d = plat::Director::instance();
    d.setRenderer(std::make_unique<TraceRenderer>());
    plat::Scene* scene = plat::Scene::create();
    auto* n = new EndingNode();
    scene->addChild(n);
    n->release();
    d.runWithScene(scene);
    d.drawFrame();
    // No window size is set here, so the first line shows the 800x480 in force after reset().
    // "~ender" follows "end": the deletion waited for the whole frame.
    EXPECT_EQ(log, (std::vector<std::string>{"begin 800x480", "draw ender", "end", "~ender"}));
    EXPECT_TRUE(d.hasEnded());
}

TEST_F(PlatformCore, TouchesReachEnabledLayersInTreeOrderAndTrackFingers) {
    auto& d = plat::Director::instance();
    plat::Scene* scene = plat::Scene::create();
    auto* a = new TraceLayer("A");
    auto* b = new TraceLayer("B");
    auto* off = new TraceLayer("off");
    a->setTouchEnabled(true);
    b->setTouchEnabled(true);
    b->setKeypadEnabled(true);
    scene->addChild(a);
    // b hangs under a, so a hears each touch first. off is in the tree but never enabled, so it
    // writes nothing.
    a->addChild(b);
    scene->addChild(off);
    for (auto* l : {a, b, off}) l->release();
    d.runWithScene(scene);

    const int ids2[] = {0, 1};
    const float xs2[] = {10, 20}, ys2[] = {5, 6};
    d.handleTouches(plat::TouchPhase::Began, 2, ids2, xs2, ys2);
    const int id1[] = {1};
    const float x1[] = {30}, y1[] = {40};
    d.handleTouches(plat::TouchPhase::Moved, 1, id1, x1, y1);
    const int idDup[] = {0, 0, 7}; // finger 7 is not down; finger 0 listed twice
    const float xd[] = {11, 99, 1}, yd[] = {12, 99, 1};
    // Only the first entry for finger 0 counts, giving 0@11,12; its repeat at (99, 99) and the
    // unknown finger 7 are dropped. Finger 1 stays down, hence the count of 1.
    d.handleTouches(plat::TouchPhase::Ended, 3, idDup, xd, yd);
    EXPECT_EQ(d.activeTouchCount(), 1);
    const int id9[] = {9};
    d.handleTouches(plat::TouchPhase::Moved, 1, id9, x1, y1); // nobody hears of it
    d.handleTouches(plat::TouchPhase::Cancelled, 1, id1, x1, y1);
    // A count of zero and a null id array both deliver nothing and put no finger down, as the
    // final count of 0 confirms.
    d.handleTouches(plat::TouchPhase::Began, 0, ids2, xs2, ys2);
    d.handleTouches(plat::TouchPhase::Began, 1, nullptr, xs2, ys2);
    // Touch and keypad are enabled separately: only b asked for keys, so a gets no back or menu
    // line.
    d.handleKeyBack();
    d.handleKeyMenu();
    EXPECT_EQ(log, (std::vector<std::string>{"A began 0@10,5 1@20,6", "B began 0@10,5 1@20,6", "A moved 1@30,40",
                                             "B moved 1@30,40", "A ended 0@11,12", "B ended 0@11,12",
                                             "A cancelled 1@30,40", "B cancelled 1@30,40", "B back", "B menu"}));
    EXPECT_EQ(d.activeTouchCount(), 0);
}

// Ends the run from a touch handler while other fingers are still down and more layers wait.
class EndingLayer : public TraceLayer {
public:
    EndingLayer() : TraceLayer("ender") {}
    void touchesBegan(plat::TouchSet* t, plat::Event* e) override {
        plat::Director::instance().end();
        TraceLayer::touchesBegan(t, e);
    }
    void keyBackClicked() override { plat::Director::instance().end(); }
};

TEST_F(PlatformCore, EndFromAnInputHandlerWaitsForTheDeliveryToFinish) {
    for (bool byKey : {false, true}) {
        log.clear();
        auto& d = plat::Director::instance();
        // The first pass leaves the director ended, so it is reset before the second.
        d.reset();
        plat::Scene* scene = plat::Scene::create();
        auto* ender = new EndingLayer();
        auto* after = new TraceLayer("after");
        // A braced list needs a single element type, so both pointers are cast to Layer*.
        for (auto* l : {static_cast<plat::Layer*>(ender), static_cast<plat::Layer*>(after)}) {
            l->setTouchEnabled(true);
            l->setKeypadEnabled(true);
            scene->addChild(l);
            l->release();
        }
        d.runWithScene(scene);
        d.drawFrame();
        const int ids[] = {0, 1};
        const float xs[] = {1, 2}, ys[] = {3, 4};
        if (byKey) {
            d.handleKeyBack();
            // The ender's back handler writes no line of its own. "after back" shows that the next
            // layer still got the key, and both deletions follow the delivery.
            EXPECT_EQ(log, (std::vector<std::string>{"after back", "~ender", "~after"}));
        } else {
            d.handleTouches(plat::TouchPhase::Began, 2, ids, xs, ys);
            EXPECT_EQ(log, (std::vector<std::string>{"ender began 0@1,3 1@2,4", "after began 0@1,3 1@2,4", "~ender",
                                                     "~after"}));
        }
        EXPECT_TRUE(d.hasEnded());
        // In the touch pass fingers 0 and 1 were never lifted; ending the run forgets them.
        EXPECT_EQ(d.activeTouchCount(), 0);
    }
}

TEST_F(PlatformCore, TouchKeepsItsPreviousAndStartLocation) {
    plat::Touch t(3, 1, 2);
    // Two moves are needed to tell the locations apart: after one, previous and start would both
    // be (1, 2). Now start is (1, 2), previous (5, 6) and current (7, 8).
    t.moveTo(5, 6);
    t.moveTo(7, 8);
    EXPECT_EQ(t.getId(), 3);
    EXPECT_FLOAT_EQ(t.getStartLocationInView().x, 1);
    EXPECT_FLOAT_EQ(t.getPreviousLocationInView().x, 5);
    EXPECT_FLOAT_EQ(t.getLocationInView().y, 8);
}

} // namespace
