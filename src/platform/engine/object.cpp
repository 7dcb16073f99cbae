/*
 * Keeps the tree of transforms that gives scene objects their world poses, and passes changes of
 * structure, activity and timing on to the engine. Pose setters store local values and mark the
 * subtree stale; the next read of a world pose recomputes it from the parent down. Parent and
 * child links are plain pointers, so relinking must run unlink before link, or the old parent
 * keeps its entry. Component timing calls reach the engine through the owning object, so a
 * component has to be attached before it uses them.
 */
#include "platform/engine/object.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/engine.h"
#include "platform/engine/scheduler.h"

namespace vantor {

// ---- Transform ---------------------------------------------------------------

Transform* Transform::parent() const { return parent_; }

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
  // The walk starts at this transform, so it counts as its own child; setParent relies on that to
  // refuse self-parenting.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

// Takes the first child that matches each part and never goes back to try a later sibling of the
// same name: with two children "Arm", "Arm/Hand" is sought only under the first. An empty path
// gives this transform, so "Arm/" finds the same as "Arm".
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_.name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::refresh() const {
  Vec3 local[3] = {localRotation_ * Vec3{localScale_.x, 0, 0}, localRotation_ * Vec3{0, localScale_.y, 0},
                   localRotation_ * Vec3{0, 0, localScale_.z}};
  if (!parent_) {
    for (int i = 0; i < 3; ++i) world_.axes[i] = local[i];
    world_.position = localPosition_;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  } else {
    // Asking for the parent's world pose refreshes it first if it is stale, which recurses up to
    // the nearest fresh ancestor. With an unrotated parent at x = 10 and scale 2, a child at local
    // x = 1 lands at 1 * 2 + 10 = 12.
    const World& p = parent_->world();
    auto apply = [&](Vec3 v) { return p.axes[0] * v.x + p.axes[1] * v.y + p.axes[2] * v.z; };
    for (int i = 0; i < 3; ++i) world_.axes[i] = apply(local[i]);
    world_.position = apply(localPosition_) + p.position;
    world_.rotation = (p.rotation * localRotation_).normalized();
    world_.scale = scale(p.scale, localScale_);
  }
  dirty_ = false;
}

void Transform::changed() {
  if (dirty_) return;  // its descendants are stale already, and their watchers told
  // Set before the watchers are called, so one that reads the pose during the call gets the new
  // one.
  dirty_ = true;
  for (std::size_t i = 0; i < watchers_.size(); ++i) watchers_[i]->transformChanged(*this);
  for (Transform* c : children_) c->changed();
}

void Transform::link(Transform* parent) {
  owner_.engine_.structureChanged();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  changed();
}

void Transform::unlink() {
  owner_.engine_.structureChanged();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = nullptr;
  changed();
}

// Tells only the watchers. The parent's list is left as it is, so a parent that lives on needs
// unlink first, or it keeps a dangling pointer.
Transform::~Transform() {
  for (std::size_t i = 0; i < watchers_.size(); ++i) watchers_[i]->transformGone(*this);
}

void Transform::watch(TransformWatcher& w) { watchers_.push_back(&w); }

void Transform::unwatch(TransformWatcher& w) {
  watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), &w), watchers_.end());
}

void Transform::setPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  changed();
}

void Transform::setRotation(Quat q) {
  localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
  changed();
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
  changed();
}

Vec3 Transform::transformPoint(Vec3 local) const {
  const World& w = world();
  return w.axes[0] * local.x + w.axes[1] * local.y + w.axes[2] * local.z + w.position;
}

// Undoes the ancestors' transforms from the root down, then this one's offset, rotation and scale
// in that order. Unrotated at local x = 1 with scale 2, a parent-space x of 5 becomes (5 - 1) / 2
// = 2. An axis scaled to zero has no inverse and gives 0.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
  Vec3 q = localRotation_.inverse() * (p - localPosition_);
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(q.x, localScale_.x), div(q.y, localScale_.y), div(q.z, localScale_.z)};
}

void Transform::lookAt(Vec3 worldTarget, Vec3 up) {
  Vec3 d = worldTarget - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (d.lengthSquared() > 1e-12f) setRotation(Quat::lookRotation(d, up));
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  assert(!(parent && parent->isChildOf(*this)) && "a transform cannot become its own descendant");
  // Repeats the assert's test for builds that compile asserts out: a cycle would make every walk
  // up the parents endless.
  if (parent && parent->isChildOf(*this)) return;
  // The world pose is read before relinking, since afterwards it would be worked out through the
  // new parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  Transform* old = parent_;
  unlink();
  link(parent);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
    // A world scale of 6 under a parent scale of 2 gives a local 3; under a zero parent scale the
    // world value is kept as the local one.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  owner_.engine().reparented(owner_, old);
}

// ---- SceneObject --------------------------------------------------------------

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setTag(std::string t) {
  if (t != tag_) engine_.retag(*this, std::move(t));
}

void SceneObject::setName(std::string n) {
  if (n != name_) engine_.rename(*this, std::move(n));
}

void SceneObject::setLayer(int layer) {
  assert(layer >= 0 && layer < 32);
  // With asserts compiled out, a layer of 40 becomes 31 and -1 becomes 0.
  layer_ = std::clamp(layer, 0, 31);
}

bool SceneObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent_)
    if (!t->owner_.activeSelf_) return false;
  return true;
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  // The flag changes before the engine is told, so activeInHierarchy already gives the new answer
  // during those calls.
  activeSelf_ = active;
  engine_.structureChanged();
  engine_.activeChanged(*this);
}

bool SceneObject::isBeingDestroyed() const {
  for (const Transform* t = &transform_; t; t = t->parent_)
    if (t->owner_.destroying_ || engine_.dueThisFrame(t->owner_.destroyDue_)) return true;
  return false;
}

void SceneObject::keepAcrossLoads() {
  // Only roots survive loads; a child is kept with its root.
  Transform& r = transform_.root();
  r.owner_.kept_ = true;
}

std::string SceneObject::path() const {
  std::string p = name_;
  // Prepends names on the way up: "Leaf", then "Child/Leaf", then "Root/Child/Leaf".
  for (const Transform* t = transform_.parent_; t; t = t->parent_) p = t->owner_.name_ + "/" + p;
  return p;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  // The owner must be set before componentAttached, because the component's engine() and
  // transform() go through it.
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  engine_.componentAttached(ref);
}

SceneObject* findInTrees(const std::vector<SceneObject*>& roots, std::string_view path) {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (SceneObject* r : roots) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r;
    // If the rest of the path fails under this root, the loop goes on to later roots with the same
    // name.
    if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->object();
  }
  return nullptr;
}

// ---- Component ----------------------------------------------------------------

Component::~Component() { delete work_; }

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Without an object there is no engine to tell, so only the flag is kept.
  if (object_) engine().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

bool Component::isBeingDestroyed() const {
  return destroying_ || (object_ && (engine().dueThisFrame(destroyDue_) || object_->isBeingDestroyed()));
}

RoutineHandle Component::startRoutine(Routine routine) { return engine().startRoutine(*this, {}, std::move(routine)); }
RoutineHandle Component::startRoutine(std::string name, Routine routine) {
  return engine().startRoutine(*this, std::move(name), std::move(routine));
}
// Unnamed routines pass an empty name too, so the flag, not the empty name, asks for all of them.
void Component::stopAllRoutines() { engine().stopRoutines(*this, {}, true); }
void Component::stopRoutines(std::string_view name) { engine().stopRoutines(*this, name, false); }
void Component::stopRoutine(const RoutineHandle& h) { engine().stopRoutine(h); }

void Component::invoke(std::string_view operation, float seconds) {
  const ClassInfo* info = engine().classOf(*this);
  const OpInfo* op = info ? info->op(operation) : nullptr;
  if (!op) {
    engine().log().error("invoke: " + className() + " has no operation " + std::string(operation));
    return;
  }
  auto call = op->call;
  // A weak handle rather than a pointer: if the component is gone when the call comes due, nothing
  // happens.
  Ref<Component> self(this);
  engine().invoke(
      *this,
      [self, call] {
        // The operation gets an empty argument, so one that takes an int receives 0 and one that
        // takes an object receives null.
        if (Component* c = self.get()) call(*c, OpArg{});
      },
      seconds, std::string(operation));
}

void Component::invoke(std::function<void()> fn, float seconds, std::string name) {
  engine().invoke(*this, std::move(fn), seconds, std::move(name));
}
void Component::cancelInvoke(std::string_view name) { engine().cancelInvoke(*this, name, false); }
void Component::cancelInvoke() { engine().cancelInvoke(*this, {}, true); }
bool Component::isInvoking(std::string_view name) const { return engine().isInvoking(*this, name); }

std::string Component::className() const {
  if (object_)
    if (const ClassInfo* info = engine().classOf(*this)) return info->name;
  return componentTypeName(typeid(*this));
}

}  // namespace vantor
