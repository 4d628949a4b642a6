// Node.cpp: child ownership and the transformed visit.
#include "plat/Node.h"

#include <algorithm>

namespace plat {

Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this || child->parent_) return;
    child->retain();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    // After every child of the same or lower z order: equal orders keep their arrival order.
    auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const Node* n) { return z < n->zOrder_; });
    children_.insert(at, child);
}

void Node::removeChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeAllChildren() {
    // Detach first: a child's destructor may look at its former parent's list.
    std::vector<Node*> gone;
    gone.swap(children_);
    for (Node* child : gone) {
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Affine Node::nodeToParentTransform() const {
    return Affine::translation(position_.x, position_.y) * Affine::scaling(scaleX_, scaleY_) *
           Affine::translation(-anchor_.x * contentSize_.width, -anchor_.y * contentSize_.height);
}

namespace {
// Holds a node for a scope, let go however the scope ends: an exception from a host callback
// unwinds through visits, and a node it left held would outlive the run.
struct Hold {
    explicit Hold(Node* n) : node(n) { node->retain(); }
    ~Hold() { node->release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    Node* node;
};
} // namespace

void Node::visit() {
    if (!visible_) return;
    Renderer* r = Renderer::current();
    r->pushMatrix();
    r->multiply(nodeToParentTransform());
    // A child may be removed by what it draws; hold each one while it is visited and walk by index.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        Hold hold(children_[i]);
        hold.node->visit();
    }
    draw();
    for (; i < children_.size(); ++i) {
        Hold hold(children_[i]);
        hold.node->visit();
    }
    r->popMatrix();
}

} // namespace plat
