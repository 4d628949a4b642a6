// plat/Node.h: the scene graph node: transform, content size, children kept alive by their parent.
// Depends on Ref and Renderer; does no hit testing, actions or scheduling.
#pragma once
#include <vector>

#include "plat/Ref.h"
#include "plat/Renderer.h"
#include "plat/Types.h"

namespace plat {

class Node : public Ref {
public:
    Node() = default;
    ~Node() override;

    // Families override this to refuse set-up; the base always accepts.
    virtual bool init() { return true; }

    void setPosition(float x, float y) { position_ = Vec2{x, y}; }
    void setPosition(Vec2 p) { position_ = p; }
    Vec2 getPosition() const { return position_; }
    // Fractions of the content size: (0, 0) bottom left, (1, 1) top right.
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    int getZOrder() const { return zOrder_; }

    // The parent retains the child; children with a lower z order are visited first, equal ones in
    // the order they were added. Adding a node that already has a parent is refused.
    void addChild(Node* child) { addChild(child, 0); }
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    void removeChild(Node* child);
    void removeAllChildren();
    void removeFromParent();
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    int getChildrenCount() const { return static_cast<int>(children_.size()); }
    Node* getParent() const { return parent_; }

    // translate(position) * scale(sx, sy) * translate(-anchor * contentSize).
    Affine nodeToParentTransform() const;

    // Draws the node in its own space; the base draws nothing.
    virtual void draw() {}
    // Pushes the transform, visits children below zero, draws, visits the rest, pops.
    virtual void visit();

private:
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    bool visible_ = true;
    int tag_ = -1;
    int zOrder_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
};

} // namespace plat
