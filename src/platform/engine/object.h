#pragma once
// Scene objects, their transforms, and the component base class whose
// callbacks the engine calls at fixed moments (see engine.h for the order).

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace vantor {

class Engine;
class SceneObject;
class Transform;
class Component;
class Collider;  // physics; only named here for the trigger callbacks
struct Routine;
class RoutineHandle;
struct OwnedWork;

/// A destruction time that never comes.
inline constexpr double kNever = std::numeric_limits<double>::infinity();

/// Told when the world pose of a watched transform may have changed (its own
/// local values, an ancestor's, or its parent). Called once per change of a
/// pose that was read since the last call: a watcher that wants to hear of
/// the next change reads the pose (position(), rotation(), ...) in between.
/// Neither call may watch or unwatch.
class TransformWatcher {
 public:
  virtual ~TransformWatcher() = default;
  virtual void transformChanged(Transform& t) = 0;
  /// The transform is being destroyed (its object goes); it forgets the watcher.
  virtual void transformGone(Transform& /*t*/) {}
};

/// Position, rotation and scale of one scene object, relative to its parent.
/// The world pose is kept and worked out again only after a change to this
/// transform or one of its ancestors.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }
  Transform* parent() const;
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Transform& child(std::size_t i) const { return *children_.at(i); }
  Transform& root();
  /// Sets the parent; with `keepWorld` the world pose stays as it was.
  void setParent(Transform* parent, bool keepWorld = true);
  bool isChildOf(const Transform& ancestor) const;
  /// Descendant by name path ("Arm/Hand"), or nullptr.
  Transform* find(std::string_view path) const;

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    changed();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    changed();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    changed();
  }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }

  Vec3 position() const { return world().position; }
  void setPosition(Vec3 p);
  Quat rotation() const { return world().rotation; }
  void setRotation(Quat q);
  /// Both at once: one change for whoever watches.
  void setPositionAndRotation(Vec3 p, Quat q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
  /// World scale, ignoring any rotation skew.
  Vec3 lossyScale() const { return world().scale; }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
  /// Rotates by Euler angles about the object's own axes.
  void rotate(Vec3 eulerDegrees) { setLocalRotation(localRotation_ * Quat::euler(eulerDegrees)); }
  void lookAt(Vec3 worldTarget, Vec3 up = Vec3::up());

  /// Starts or stops telling `w` of changes (see TransformWatcher). A watcher
  /// that goes first must stop.
  void watch(TransformWatcher& w);
  void unwatch(TransformWatcher& w);

 private:
  friend class SceneObject;
  friend class Engine;

  // The world pose: the local pose through every ancestor's. `axes` are the
  // columns of the 3x3 part of the world matrix (rotation and scale, skew
  // included), `position` its translation.
  struct World {
    Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    Vec3 position{};
    Quat rotation{};
    Vec3 scale = Vec3::one();
  };
  const World& world() const {
    if (dirty_) refresh();
    return world_;
  }
  void refresh() const;
  // The local pose changed: this world pose and every descendant's are stale.
  void changed();
  // Links under `parent` (nullptr: none) or out of the parent's list, without
  // any other bookkeeping; the world pose follows.
  void link(Transform* parent);
  void unlink();
  void setLocalPose(Vec3 p, Quat q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    changed();
  }

  SceneObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::one();
  // Invariant: a stale transform has only stale descendants, as a pose is
  // worked out after its parent's.
  mutable bool dirty_ = false;
  mutable World world_;
  std::vector<TransformWatcher*> watchers_;
};

/// A named object in a scene: tag, layer, active flag, transform and components.
class SceneObject final : public Handled {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;

  Engine& engine() const { return engine_; }
  const std::string& name() const { return name_; }
  void setName(std::string n);
  const std::string& tag() const { return tag_; }
  void setTag(std::string t);
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);  // 0 to 31

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  /// Active when it and all its ancestors are active.
  bool activeInHierarchy() const;
  void setActive(bool active);

  /// Marks a root object to survive scene loads.
  void keepAcrossLoads();
  bool keptAcrossLoads() const { return kept_; }
  /// Path from the root, "Root/Child/Leaf".
  std::string path() const;
  /// True when the object goes at the end of this frame: its destruction, or
  /// an ancestor's, is due now or under way. An object whose removal is
  /// scheduled for later still counts as present until its time comes.
  bool isBeingDestroyed() const;

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }

  /// First component of type T (or derived), or nullptr.
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  /// First component of type T (or derived) for which `pred(T&)` holds, or
  /// nullptr: what a loop over getComponents finds, with no list made.
  template <class T, class Pred>
  T* getComponentWhere(Pred&& pred) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && pred(*t)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// First T on this object or its descendants (depth first). Inactive
  /// descendants are skipped unless `includeInactive`.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    visit([&](SceneObject& o) {
      if (!found && (includeInactive || o.activeInHierarchy())) found = o.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    visit([&](SceneObject& o) {
      if (includeInactive || o.activeInHierarchy())
        for (T* t : o.getComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  /// First T on this object or its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->object().getComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Calls f on this object and every descendant, parents first, while f returns true.
  template <class F>
  bool visit(F&& f) {
    if (!f(*this)) return false;
    for (Transform* c : transform_.children_)
      if (!c->owner_.visit(f)) return false;
    return true;
  }
  /// The same over the active part of the tree: an inactive object and its
  /// descendants are left out.
  template <class F>
  bool visitActive(F&& f) {
    if (!activeSelf_) return true;
    if (!f(*this)) return false;
    for (Transform* c : transform_.children_)
      if (!c->owner_.visitActive(f)) return false;
    return true;
  }

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  friend class SceneLoader;
  void attach(std::unique_ptr<Component> c);

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool kept_ = false;
  bool live_ = false;            // part of the running scene (not being built)
  bool wasActive_ = false;       // active-in-hierarchy as last propagated
  bool destroying_ = false;      // its destruction has begun
  double destroyDue_ = kNever;   // game time of the earliest destruction asked for
  bool indexed_ = false;         // in the engine's tag and name indexes (while live)
  std::int32_t tagSlot_ = -1;    // place in the index's list of its tag
  std::int32_t nameSlot_ = -1;   // place in the index's list of its name
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

/// The object at `path` ("Root/Child/Leaf") in the trees of `roots`, active
/// or not: under the first root of that name where the rest of the path
/// leads, first match by name at each step; nullptr when none.
SceneObject* findInTrees(const std::vector<SceneObject*>& roots, std::string_view path);

/// Base of every behaviour. The engine calls these in a fixed order; each is
/// empty by default.
class Component : public Handled {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Engine& engine() const { return object_->engine(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  /// Enabled, and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// True when the component goes at the end of this frame, alone or with its
  /// object (see SceneObject::isBeingDestroyed).
  bool isBeingDestroyed() const;

  /// "when created": once, when the object is first active in the hierarchy.
  virtual void onCreate() {}
  /// "each time it becomes active".
  virtual void onEnable() {}
  /// "when it starts": once, before the first onFrame.
  virtual void onStart() {}
  /// "once per frame".
  virtual void onFrame() { noFrame_ = true; }
  /// "once per physics step" (0.02 s of game time).
  virtual void onPhysicsStep() { noPhysics_ = true; }
  /// "each time it becomes inactive", and before destruction.
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}

  // Timed routines (routine.h), owned by this component: they stop for good
  // when the object becomes inactive or is destroyed, and stopping them costs
  // only this component's own.
  RoutineHandle startRoutine(Routine routine);
  RoutineHandle startRoutine(std::string name, Routine routine);
  void stopAllRoutines();
  void stopRoutines(std::string_view name);
  void stopRoutine(const RoutineHandle& h);

  // Delayed calls on game time, owned by this component (they die with it).
  // By registered operation name, or any callable.
  void invoke(std::string_view operation, float seconds);
  void invoke(std::function<void()> fn, float seconds, std::string name = {});
  void cancelInvoke(std::string_view name);
  void cancelInvoke();
  bool isInvoking(std::string_view name) const;

  /// Class name from the registry, or the C++ type name if unregistered.
  std::string className() const;

 private:
  friend class Engine;
  friend class SceneObject;
  friend class SceneLoader;
  friend class Scheduler;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool wasEnabled_ = false;  // onEnable called and onDisable not yet
  bool destroying_ = false;  // its destruction has begun
  bool noFrame_ = false;     // base onFrame ran: nothing to call per frame
  bool noPhysics_ = false;
  double destroyDue_ = kNever;
  std::uint64_t order_ = 0;  // creation order, the stable tie-breaker
  std::int32_t frameSlot_ = -1;    // index in the engine's per-frame list
  std::int32_t physicsSlot_ = -1;  // index in the engine's per-step list
  // Its routines and delayed calls, kept by the scheduler; made with the first.
  // One pointer, so a component stays small in the per-frame pass.
  OwnedWork* work_ = nullptr;
};

/// Exact class test (a derived class does not match).
template <class T>
bool isExactly(const Component* c) {
  return c && typeid(*c) == typeid(T);
}

}  // namespace vantor
