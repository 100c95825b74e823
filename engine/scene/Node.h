#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Action;
class Drawable;
class EventDispatcher;
class Scene;
class Touch;

// The element of the scene graph. A parent retains its children; they are kept in drawing order,
// by local z-order and then by arrival (a child whose z-order changes arrives anew). Drawing
// visits children with negative z-order, then the node, then the others.
//
// Opacity and colour cascade by default: a node's displayed opacity is its own times its
// parent's displayed opacity / 255 while the parent cascades (setCascadeOpacityEnabled), and
// likewise for colour. A node kind that draws itself hands the renderer its Drawable.
//
// Schedules, actions and touch listeners of a node belong to it: they wait while the node is not
// running or is paused, and die with it (cleanup() stops them; the destructor removes listeners).
// Call-backs hold the node while they run, so a call-back may remove its own node.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    ~Node() override;
    virtual bool init();

    // Tree.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup stops the child's actions and schedules (recursively) as it leaves.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in drawing order. Copy the list before changing the tree while walking it.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    // The scene this node is in (itself when it is one), or null.
    Scene* getScene() const;
    void reorderChild(Node* child, int localZOrder);

    // Geometry; position is the anchor point's place in the parent.
    void setPosition(const Vec2& position);
    void setPosition(float x, float y);
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x);
    void setPositionY(float y);
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    // Fractions of the content size, (0, 0) bottom left.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // When set, position places the bottom-left corner instead of the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // The uniform scale (scale X; callers of getScale expect X == Y).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise positive as on screen.
    void setRotation(float degrees);
    float getRotation() const { return m_rotationDeg; }

    // Transforms; parent space is the parent's node space.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // A node scaled to nothing (or inside one) maps every world point to infinity, which no
    // content rectangle contains.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in parent space.
    Rect getBoundingBox() const;

    // Appearance.
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // Fades and tints stepping flat write the field as these do, without calling an override.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled) { m_cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    // Identity.
    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return m_localZOrder; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // Retained while set.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return m_userObject.get(); }
    // Not owned.
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }

    // Life cycle. Overrides call the base first (onExit: last).
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops actions and schedules of this node and its descendants.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // Actions.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Schedules (see Scheduler for timing); keys are per node.
    void schedule(std::function<void(float)> callback, const std::string& key);
    void schedule(std::function<void(float)> callback, float intervalSec, const std::string& key);
    void schedule(std::function<void(float)> callback, float intervalSec, unsigned repeat,
                  float delaySec, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delaySec, const std::string& key);
    void unschedule(const std::string& key);
    // Timers and the per-frame update.
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dtSec);

    // What draws this node itself, or null for a node that only holds others; the renderer
    // draws every node through it.
    virtual Drawable* getDrawable() { return nullptr; }

    // Pauses this node's schedules, actions and touch listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return m_paused; }

    EventDispatcher* getEventDispatcher() const;

protected:
    Node();

private:
    void insertChild(Node* child, int localZOrder);
    void sortChildren() const;
    void detachChild(Node* child, bool cleanup);
    void enterTree();
    void exitTree();

    friend class FlatTweens;  // steps moves, fades, scales, rotations and tints in place
    // What actions write every frame comes first, beside the reference count, so a step touches one
    // cache line.
    Vec2 m_position;
    mutable bool m_transformDirty = true;
    uint8_t m_opacity = 255;
    Color3B m_color = Color3B::WHITE;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotationDeg = 0.0f;

    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children;  // retained
    mutable bool m_childrenSorted = true;
    uint64_t m_arrival = 0;

    Vec2 m_anchorPoint;
    Size m_contentSize;
    bool m_ignoreAnchorPointForPosition = false;
    mutable AffineTransform m_transform;

    bool m_visible = true;
    bool m_cascadeOpacity = true;
    bool m_cascadeColor = true;

    int m_localZOrder = 0;
    int m_tag = kInvalidTag;
    std::string m_name;
    RefPtr<Ref> m_userObject;
    void* m_userData = nullptr;

    bool m_running = false;
    bool m_paused = false;
};

}  // namespace eng
