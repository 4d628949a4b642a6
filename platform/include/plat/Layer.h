// plat/Layer.h: a node that receives touch sets and the back and menu keys.
// Depends on Node and Touch; delivery itself is the director's.
#pragma once
#include "plat/Node.h"
#include "plat/Touch.h"

namespace plat {

class Layer : public Node {
public:
    // Takes the window as its size.
    bool init() override;

    // Only enabled layers are offered input by the director.
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeypadEnabled(bool on) { keypadEnabled_ = on; }
    bool isKeypadEnabled() const { return keypadEnabled_; }

    virtual void touchesBegan(TouchSet* touches, Event* event) { (void)touches; (void)event; }
    virtual void touchesMoved(TouchSet* touches, Event* event) { (void)touches; (void)event; }
    virtual void touchesEnded(TouchSet* touches, Event* event) { (void)touches; (void)event; }
    virtual void touchesCancelled(TouchSet* touches, Event* event) { (void)touches; (void)event; }
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

} // namespace plat
