// plat/Touch.h: one finger as the host reports it, and the ordered set of fingers of one event.
// Depends on Ref; does no gesture recognition.
#pragma once
#include <vector>

#include "plat/Ref.h"
#include "plat/Types.h"

namespace plat {

class Touch : public Ref {
public:
    Touch(int id, float x, float y) : id_(id), start_{x, y}, location_{x, y}, previous_{x, y} {}

    // The host's finger id; the first finger down is 0.
    int getId() const { return id_; }
    // View coordinates: window pixels, origin top left, y down.
    Vec2 getLocationInView() const { return location_; }
    Vec2 getPreviousLocationInView() const { return previous_; }
    Vec2 getStartLocationInView() const { return start_; }

    void moveTo(float x, float y) {
        previous_ = location_;
        location_ = Vec2{x, y};
    }

private:
    int id_;
    Vec2 start_;
    Vec2 location_;
    Vec2 previous_;
};

// The touches that changed in one host event, in the order the host listed them. The set does not
// own its touches; they live until the event has been delivered.
class TouchSet {
public:
    void add(Touch* touch) { touches_.push_back(touch); }
    int count() const { return static_cast<int>(touches_.size()); }
    bool empty() const { return touches_.empty(); }
    Touch* at(int i) const { return i >= 0 && i < count() ? touches_[static_cast<size_t>(i)] : nullptr; }
    Touch* anyObject() const { return touches_.empty() ? nullptr : touches_.front(); }
    Touch* findId(int id) const {
        for (Touch* t : touches_)
            if (t->getId() == id) return t;
        return nullptr;
    }
    std::vector<Touch*>::const_iterator begin() const { return touches_.begin(); }
    std::vector<Touch*>::const_iterator end() const { return touches_.end(); }

private:
    std::vector<Touch*> touches_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// What accompanies a delivered touch set.
struct Event {
    TouchPhase phase = TouchPhase::Began;
};

} // namespace plat
