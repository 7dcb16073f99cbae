/*
 * Owns the scene objects and drives their lifecycle and the frame. An object is either staged,
 * existing without callbacks or index entries, or live; activateComponent and deactivateComponent
 * then keep each component's callbacks, per-frame list slots and start queue entry in step. The
 * step method runs one frame in a fixed order, and destructions and scene loads asked for during
 * it normally wait for endOfFrame. Callbacks can change almost anything here, so walks go over
 * snapshots of Refs, or over lists whose removed entries become null until they are compacted.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>

#include "platform/engine/camera.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scheduler.h"

namespace vantor {

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), scheduler_(std::make_unique<Scheduler>(*this)) {
  log_.setMirror(config_.mirrorLog);
  dataDirectory_ = config_.dataDirectory.empty() ? defaultDataDirectory() : config_.dataDirectory;
  store_.open(dataDirectory_ / "engine-store.json", &log_);
  // The engine's own component classes, for scene files.
  registry_.add<Camera>();
}

Engine::~Engine() {
  // Tear down without callbacks into half-destroyed game code: frames first,
  // then objects, then systems.
  scheduler_.reset();
  frameList_.clear();
  physicsList_.clear();
  roots_.clear();
  objects_.clear();
  systems_.clear();
}

// ---- handles and objects --------------------------------------------------------

void Engine::handle(Handled& h) {
  h.table_ = &handles_;
  h.id_ = handles_.allocate(&h);
}

// With live false the object gets a handle and an owner in objects_ but enters no index, so find
// and the tag searches miss it until attachStaged.
SceneObject& Engine::newObject(std::string name, bool live) {
  auto o = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *o;
  handle(ref);
  ref.live_ = live;
  if (live) indexObject(ref);
  objects_.emplace(&ref, std::move(o));
  return ref;
}

SceneObject& Engine::createObject(std::string name, Transform* parent) {
  // A child takes over its parent's live flag, so whatever is created under a staged tree stays
  // staged with it.
  bool live = parent ? parent->object().live_ : true;
  SceneObject& o = newObject(std::move(name), live);
  if (parent) {
    o.transform_.link(parent);
  } else {
    roots_.push_back(&o);
    structureChanged();
  }
  o.wasActive_ = live && o.activeInHierarchy();
  return o;
}

std::size_t Engine::drawFirstFoundSlot() {
  // One counter serves the whole process, and it is atomic so that calls from several threads
  // still draw different numbers.
  static std::atomic<std::size_t> next{0};
  return next++;
}

void Engine::componentAttached(Component& c) {
  structureChanged();
  c.order_ = nextOrder_++;
  // The handle is allocated before activation, because activation puts a Ref to the component in
  // the start queue.
  handle(c);
  SceneObject& o = c.object();
  if (o.live_ && o.wasActive_) activateComponent(c);
}

void Engine::componentEnabledChanged(Component& c) {
  if (!c.object_->live_) return;
  if (c.enabled_) {
    if (c.object_->wasActive_) activateComponent(c);
  } else {
    deactivateComponent(c);
  }
}

void Engine::activateComponent(Component& c) {
  if (c.destroying_) return;
  // onCreate runs once, when the object is first active, even if the component itself is disabled.
  // The flag is set before the call, so an activation from inside onCreate does not run it a
  // second time.
  if (!c.created_) {
    c.created_ = true;
    c.onCreate();
  }
  // onCreate may have deactivated the object or disabled the component.
  if (c.enabled_ && !c.wasEnabled_ && c.object_->activeInHierarchy()) {
    // The state and the lists are settled before onEnable runs, so an onEnable that disables its
    // own component finds everything in place for deactivateComponent to undo.
    c.wasEnabled_ = true;
    ++hierarchyVersion_;
    registerLists(c);
    // A component switched off and on again before its start still has its entry in the queue, and
    // startQueued_ prevents a second one.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.emplace_back(&c);
    }
    c.onEnable();
  }
}

void Engine::deactivateComponent(Component& c) {
  // This guard pairs each onDisable with an earlier onEnable: a component that was not enabled, or
  // was already switched off, gets no call.
  if (!c.wasEnabled_) return;
  c.wasEnabled_ = false;
  ++hierarchyVersion_;
  unregisterLists(c);
  c.onDisable();
}

void Engine::registerLists(Component& c) {
  if (!c.noFrame_ && c.frameSlot_ < 0) {
    c.frameSlot_ = static_cast<std::int32_t>(frameList_.size());
    frameList_.push_back(&c);
  }
  if (!c.noPhysics_ && c.physicsSlot_ < 0) {
    c.physicsSlot_ = static_cast<std::int32_t>(physicsList_.size());
    physicsList_.push_back(&c);
  }
}

void Engine::unregisterLists(Component& c) {
  if (c.frameSlot_ >= 0) {
    // The entry is set to null rather than erased: the list may be in the middle of a walk, and
    // erasing would shift the slots that other components have stored. endOfFrame closes the gaps.
    frameList_[static_cast<std::size_t>(c.frameSlot_)] = nullptr;
    c.frameSlot_ = -1;
  }
  if (c.physicsSlot_ >= 0) {
    physicsList_[static_cast<std::size_t>(c.physicsSlot_)] = nullptr;
    c.physicsSlot_ = -1;
  }
}

void Engine::activeChanged(SceneObject& o) {
  if (!o.live_) return;
  bool now = o.activeInHierarchy();
  // wasActive_ is the state the components were last told. If a parent is switched on while this
  // object's own switch is off, nothing changes for it or its children, and the descent stops
  // here.
  if (now == o.wasActive_) return;
  o.wasActive_ = now;
  // Callbacks may add or remove components and children: walk snapshots.
  std::vector<Ref<Component>> comps;
  for (auto& c : o.components_) comps.emplace_back(c.get());
  if (now) {
    // The object's state is read again before each component, since one callback may switch the
    // object off and the rest must then not be activated.
    for (auto& r : comps)
      if (Component* c = r.get(); c && o.wasActive_) activateComponent(*c);
  } else {
    for (auto& r : comps)
      if (Component* c = r.get()) deactivateComponent(*c);
    // Routines stop with the object. Disabling a single component goes through deactivateComponent
    // alone, which leaves its routines as they are.
    stopObjectRoutines(o);
  }
  std::vector<Ref<SceneObject>> kids;
  for (Transform* t : o.transform_.children_) kids.emplace_back(&t->owner_);
  for (auto& k : kids)
    if (SceneObject* child = k.get()) activeChanged(*child);
}

void Engine::reparented(SceneObject& o, Transform* oldParent) {
  structureChanged();
  if (!o.live_) return;
  ++hierarchyVersion_;
  // Comparing the old parent with the new one tells whether roots_ must change. A move between two
  // parents leaves it alone, and an object that becomes a root goes to the end.
  bool isRoot = o.transform_.parent_ == nullptr;
  if (oldParent == nullptr && !isRoot) roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
  if (oldParent != nullptr && isRoot) roots_.push_back(&o);
  activeChanged(o);
}

void Engine::destroy(SceneObject& object, float delay) {
  double due = time_ + std::max(0.0f, delay);
  // The earliest request counts: at time 10, delays of 5 and then 1 leave destroyDue_ at 11. Both
  // requests stay queued, and the one due at 15 later finds its Ref empty and does nothing.
  object.destroyDue_ = std::min(object.destroyDue_, due);
  destroyQueue_.push_back({&object, {}, due});
}

void Engine::destroy(Component& component, float delay) {
  double due = time_ + std::max(0.0f, delay);
  component.destroyDue_ = std::min(component.destroyDue_, due);
  destroyQueue_.push_back({{}, &component, due});
}

// The tolerance absorbs the rounding of many added frame times, which could otherwise push a
// destruction one frame late.
bool Engine::dueThisFrame(double due) const { return due <= time_ + kTimeEpsilon; }

void Engine::destroyNow(SceneObject& root) {
  // The pointer is looked up by address and not followed, so a tree that is already gone is simply
  // skipped.
  if (!objects_.count(&root)) return;
  std::vector<Ref<SceneObject>> tree;
  root.visit([&](SceneObject& o) {
    tree.emplace_back(&o);
    return true;
  });
  // The work goes in passes over the whole tree: first every object is disabled, then the
  // onDestroy calls run, and memory is freed last in releaseTree. An onDestroy can therefore still
  // reach the other objects of its tree. The Refs skip whatever a callback has removed in between.
  for (auto& r : tree)
    if (SceneObject* o = r.get()) {
      o->destroying_ = true;
      for (auto& c : o->components_) deactivateComponent(*c);
      o->wasActive_ = false;
      stopObjectRoutines(*o);
    }
  for (auto& r : tree)
    if (SceneObject* o = r.get())
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        c.destroying_ = true;
        if (c.created_) {
          c.created_ = false;  // onDestroy once
          c.onDestroy();
        }
      }
  if (root.transform_.parent_) {
    root.transform_.unlink();
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &root), roots_.end());
  }
  structureChanged();
  releaseTree(root);
}

void Engine::releaseTree(SceneObject& root) {
  // Collect again: callbacks may have added children.
  std::vector<SceneObject*> tree;
  root.visit([&](SceneObject& o) {
    tree.push_back(&o);
    return true;
  });
  // Lists, scheduler and indexes hold entries that point at these objects, so all of them let go,
  // and the handles are released, before any memory is freed below.
  for (SceneObject* o : tree) {
    for (auto& c : o->components_) {
      unregisterLists(*c);
      scheduler_->dropOwner(*c);
      handles_.release(c->handleId());
    }
    unindexObject(*o);
    handles_.release(o->handleId());
  }
  // Erasing in reverse of the visit frees children before the parents that hold them.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) objects_.erase(*it);
}

void Engine::destroyComponentNow(Component& c) {
  structureChanged();
  SceneObject& o = c.object();
  deactivateComponent(c);
  c.destroying_ = true;
  if (c.created_) {
    c.created_ = false;
    c.onDestroy();
  }
  unregisterLists(c);
  scheduler_->dropOwner(c);
  handles_.release(c.handleId());
  auto& v = o.components_;
  // This erase frees the component, so c must not be used after it; everything that needs c comes
  // before.
  v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == &c; }), v.end());
}

void Engine::discardStaged(SceneObject& root) {
  // A staged tree has had no onCreate, so it is released without onDisable or onDestroy.
  assert(!root.live_);
  if (root.transform_.parent_) root.transform_.unlink();
  releaseTree(root);
}

void Engine::attachStaged(SceneObject& root, Transform* parent) {
  structureChanged();
  root.visit([this](SceneObject& o) {
    o.live_ = true;
    // Objects become live and findable here but count as inactive, which is how activateTree
    // recognises the ones it still has to activate.
    o.wasActive_ = false;
    indexObject(o);
    return true;
  });
  if (parent) {
    root.transform_.link(parent);
  } else {
    roots_.push_back(&root);
  }
}

void Engine::activateTree(SceneObject& root) {
  // Hierarchy order: each object's components, then its children.
  std::vector<Ref<SceneObject>> tree;
  root.visit([&](SceneObject& o) {
    tree.emplace_back(&o);
    return true;
  });
  for (auto& r : tree) {
    SceneObject* o = r.get();
    // A callback of an earlier object may already have activated this one through activeChanged,
    // or switched it off. Both cases are skipped, so no component is activated twice.
    if (!o || o->wasActive_ || !o->activeInHierarchy()) continue;
    o->wasActive_ = true;
    std::vector<Ref<Component>> comps;
    for (auto& c : o->components_) comps.emplace_back(c.get());
    for (auto& c : comps)
      if (Component* p = c.get(); p && o->wasActive_) activateComponent(*p);
  }
}

void Engine::adoptStaged(SceneObject& root, Transform* parent) {
  attachStaged(root, parent);
  activateTree(root);
}

const ClassInfo* Engine::classOf(const Component& c) const { return registry_.find(std::type_index(typeid(c))); }

// ---- templates --------------------------------------------------------------------

void Engine::addTemplate(Template t) {
  // The name is copied out first because the template is moved from on the next line.
  std::string name = t.name;
  templates_[name] = std::make_shared<const Template>(std::move(t));
}

TemplateRef Engine::findTemplate(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second;
}

bool Engine::loadTemplates(const std::filesystem::path& file) {
  auto r = SceneLoader::loadTemplatesFile(*this, file);
  if (!r.error.empty()) {
    log_.error(r.error);
    return false;
  }
  // Nothing is stored unless the whole file loaded, and a template of the same name is replaced.
  // Holders of the earlier TemplateRef keep the one they have.
  for (auto& [name, t] : r.templates) templates_[name] = t;
  return true;
}

SceneObject* Engine::instantiate(const TemplateRef& t, Vec3 position, Quat rotation, Transform* parent) {
  if (!t) {
    log_.error("instantiate: no template");
    return nullptr;
  }
  if (t->build) {
    // A built template makes its objects itself, so callbacks set off during the build run before
    // the parent and pose below are set.
    SceneObject& o = t->build(*this);
    if (parent) o.transform().setParent(parent, false);
    o.transform().setPosition(position);
    o.transform().setRotation(rotation);
    return &o;
  }
  std::string error;
  SceneObject* root = SceneLoader::stageTemplate(*this, *t, error);
  if (!root) {
    log_.error(error);
    return nullptr;
  }
  // World pose, as asked, under the parent.
  if (parent)
    root->transform_.setLocalPose(parent->inverseTransformPoint(position), parent->rotation().inverse() * rotation);
  else
    root->transform_.setLocalPose(position, rotation);
  // The pose is set while the tree is still staged, so onCreate and onEnable already see the
  // object in its final place.
  adoptStaged(*root, parent);
  return root;
}

// ---- finding ------------------------------------------------------------------------

void Engine::forEachActive(const std::function<bool(SceneObject&)>& f) const {
  for (SceneObject* r : roots_)
    if (r->live_ && !r->visitActive(f)) return;
}

SceneObject* Engine::findByPath(std::string_view path) const { return findInTrees(roots_, path); }

SceneObject* Engine::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    // The path search yields one object. If that one is inactive the result is null, without a
    // look for an active object at the same path.
    SceneObject* o = findByPath(nameOrPath);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  const auto* list = byName_.find(nameOrPath);
  return list ? firstActive(*list) : nullptr;
}

// ---- the tag and name indexes ----------------------------------------------------------

void Engine::ObjectIndex::add(SceneObject& o, const std::string& key, std::int32_t& slot) {
  auto& list = lists_[key];
  slot = static_cast<std::int32_t>(list.size());
  list.push_back(&o);
}

void Engine::ObjectIndex::remove(const std::string& key, std::int32_t& slot, std::int32_t SceneObject::*slotOf) {
  auto it = lists_.find(key);
  assert(it != lists_.end() && slot >= 0);
  auto& list = it->second;
  auto i = static_cast<std::size_t>(slot);
  // The last entry fills the gap, so removal needs no shifting: taking A out of [A, B, C] leaves
  // [C, B], with C's slot now 0. The lists are therefore in no useful order, and searches compare
  // by hierarchy instead.
  list[i] = list.back();
  list[i]->*slotOf = slot;
  list.pop_back();
  if (list.empty()) lists_.erase(it);
  // This must come last. When the removed object was itself the last entry, the line above that
  // stores the moved entry's slot wrote to this same field.
  slot = -1;
}

const std::vector<SceneObject*>* Engine::ObjectIndex::find(std::string_view key) const {
  auto it = lists_.find(key);
  return it == lists_.end() ? nullptr : &it->second;
}

void Engine::indexObject(SceneObject& o) {
  if (o.indexed_) return;
  o.indexed_ = true;
  byTag_.add(o, o.tag_, o.tagSlot_);
  byName_.add(o, o.name_, o.nameSlot_);
}

void Engine::unindexObject(SceneObject& o) {
  if (!o.indexed_) return;
  o.indexed_ = false;
  byTag_.remove(o.tag_, o.tagSlot_, &SceneObject::tagSlot_);
  byName_.remove(o.name_, o.nameSlot_, &SceneObject::nameSlot_);
}

void Engine::retag(SceneObject& o, std::string tag) {
  // Removal looks the list up by the current tag, so it has to happen before the tag changes.
  if (o.indexed_) byTag_.remove(o.tag_, o.tagSlot_, &SceneObject::tagSlot_);
  o.tag_ = std::move(tag);
  if (o.indexed_) byTag_.add(o, o.tag_, o.tagSlot_);
  // A camera's object may have become, or stopped being, the main camera's.
  if (!cameras_.empty()) {
    // Rebuilding from cameras_ keeps the main cameras in the order they were enabled, whenever
    // each got its tag.
    mainCameras_.clear();
    for (Camera* c : cameras_)
      if (c->object().compareTag(kMainCameraTag)) mainCameras_.push_back(c);
  }
}

void Engine::rename(SceneObject& o, std::string name) {
  if (o.indexed_) byName_.remove(o.name_, o.nameSlot_, &SceneObject::nameSlot_);
  o.name_ = std::move(name);
  if (o.indexed_) byName_.add(o, o.name_, o.nameSlot_);
}

bool Engine::hierarchyBefore(const SceneObject& a, const SceneObject& b) const {
  auto depth = [](const Transform* t) {
    int d = 0;
    for (; t->parent_; t = t->parent_) ++d;
    return d;
  };
  const Transform *x = &a.transform_, *y = &b.transform_;
  const int dx = depth(x), dy = depth(y);
  // Both sides are lifted to the same depth, then climb together until they are siblings, whose
  // order decides. If A holds B and C, and D is under B, comparing D with C lifts D to B, which
  // comes before C. An object compared with itself gives false, as std::sort requires.
  for (int d = dx; d > dy; --d) x = x->parent_;
  for (int d = dy; d > dx; --d) y = y->parent_;
  if (x == y) return dx < dy;  // one holds the other: the holder comes first
  while (x->parent_ != y->parent_) {
    x = x->parent_;
    y = y->parent_;
  }
  if (const Transform* parent = x->parent_) {
    for (const Transform* c : parent->children_)
      if (c == x || c == y) return c == x;
    return false;
  }
  for (const SceneObject* r : roots_)
    if (r == &x->owner_ || r == &y->owner_) return r == &x->owner_;
  // Reached when neither top object is in roots_, as with trees that are still staged.
  return false;
}

SceneObject* Engine::firstActive(const std::vector<SceneObject*>& list) const {
  SceneObject* found = nullptr;
  // One pass keeping the earliest match is enough here, so the list is not sorted.
  for (SceneObject* o : list)
    if (o->activeInHierarchy() && (!found || hierarchyBefore(*o, *found))) found = o;
  return found;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
  const auto* list = byTag_.find(tag);
  return list ? firstActive(*list) : nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  if (const auto* list = byTag_.find(tag))
    for (SceneObject* o : *list)
      if (o->activeInHierarchy()) out.push_back(o);
  // The index order changes with each removal, so the result is sorted to come out in hierarchy
  // order.
  std::sort(out.begin(), out.end(), [this](const SceneObject* a, const SceneObject* b) { return hierarchyBefore(*a, *b); });
  return out;
}

// ---- cameras ---------------------------------------------------------------------------

void Engine::cameraEnabled(Camera& c) {
  cameras_.push_back(&c);
  if (c.object().compareTag(kMainCameraTag)) mainCameras_.push_back(&c);
}

void Engine::cameraDisabled(Camera& c) {
  std::erase(cameras_, &c);
  std::erase(mainCameras_, &c);
}

// ---- the frame --------------------------------------------------------------------------

const char* FrameProfile::label(Step step) {
  // The labels are looked up by step number, so their order must follow the Step enum.
  static constexpr const char* kLabels[Count] = {"posted work", "input systems", "clocks",   "physics steps",
                                                 "onStart",     "onFrame",       "routines", "delayed calls",
                                                 "late systems", "draw systems", "end of frame"};
  return step >= 0 && step < Count ? kLabels[step] : "?";
}

void Engine::step(double realDt) {
  ++frame_;
  inFrame_ = true;
  // The switch is read once per frame: if it were turned on halfway through, the first mark would
  // measure from an unset start time.
  const bool timed = profiling_;
  auto last = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  auto mark = [&](FrameProfile::Step s) {
    if (!timed) return;
    auto now = std::chrono::steady_clock::now();
    profile_.nanos[s] += static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count());
    last = now;
  };
  runPosted();                                  // 1
  mark(FrameProfile::Posted);
  // Read once, after the posted work, so that the whole frame agrees on it. While the game is
  // held, input, late and draw systems still run, but physics, starts, callbacks, routines and
  // delayed calls do not. Neither does endOfFrame, so queued destructions and scene loads wait
  // too.
  held_ = systems_.holdGame();
  systems_.run(SystemStep::Input);              // 2
  mark(FrameProfile::Input);
  advanceClocks(realDt);                        // 3
  mark(FrameProfile::Clocks);
  if (!held_) {
    physicsSteps();                             // 4
    mark(FrameProfile::Physics);
    runStarts();                                // 5
    mark(FrameProfile::Starts);
    runFrameCallbacks();                        // 6
    mark(FrameProfile::Frame);
    scheduler_->resumeRoutines();               // 7
    mark(FrameProfile::Routines);
    scheduler_->runDueCalls();
    mark(FrameProfile::Invokes);
  }
  systems_.run(SystemStep::Late);
  mark(FrameProfile::Late);
  systems_.run(SystemStep::Draw);               // 8
  mark(FrameProfile::Draw);
  if (!held_) endOfFrame();                     // 9
  mark(FrameProfile::EndOfFrame);
  ++profile_.frames;
  inFrame_ = false;
}

void Engine::setClassTiming(bool on) {
  if (on && !classTiming_) classTiming_ = std::make_unique<ClassTiming>();
  // Switching off keeps the ClassTiming object and its sums. A callback may therefore turn timing
  // off while its own call is still being timed.
  classTimingOn_ = on;
}

std::vector<ClassTime> Engine::classTimes() const {
  return classTiming_ ? classTiming_->times(registry_) : std::vector<ClassTime>{};
}

void Engine::runFor(double realSeconds) {
  // Ten steps of 0.1 add up to slightly less than 1.0 in doubles, so without the tolerance a run
  // of one second could take an eleventh step.
  double end = realTime_ + realSeconds - kTimeEpsilon;
  while (realTime_ < end) step();
}

void Engine::post(std::function<void()> fn) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(fn));
}

void Engine::runPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postMutex_);
    // The queue is swapped out under the lock and run outside it. A posted function can then post
    // again without deadlock, and that new work waits for the next frame.
    work.swap(posted_);
  }
  for (auto& fn : work) fn();
}

void Engine::advanceClocks(double realDt) {
  unscaledDeltaTime_ = static_cast<float>(realDt);
  realTime_ += realDt;
  if (held_) {
    deltaTime_ = 0;  // the smoothed frame time keeps the game's last value
    return;
  }
  // The cap applies to game time alone, so a long stall advances realTime_ in full but cannot make
  // the game leap. Below the cap, a frame of 0.02 at time scale 0.5 moves time_ by 0.01.
  double capped = std::min(realDt, static_cast<double>(kMaxDeltaTime));
  double dt = capped * timeScale_;
  deltaTime_ = static_cast<float>(dt);
  time_ += dt;
  // Each frame moves the smoothed value a fifth of the way to the new one: from 0.020, a frame of
  // 0.030 gives 0.022. The first frame sets it outright.
  smoothDeltaTime_ = frame_ <= 1 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.2f;
}

void Engine::physicsSteps() {
  if (timeScale_ <= 0) return;
  physicsAccumulator_ += deltaTime_;
  // Time left over carries into the next frame. If the fixed step were 0.02, a frame of 0.05 would
  // run two steps and keep 0.01. The small tolerance stops rounding from delaying a step that is
  // due.
  while (physicsAccumulator_ >= kFixedDeltaTime - 1e-7) {
    physicsAccumulator_ -= kFixedDeltaTime;
    // The count is taken before the walk, so a component added by a callback waits for the next
    // physics step.
    std::size_t n = physicsList_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = physicsList_[i];
      // Starts run after physics within a frame, so a new component gets its first physics step in
      // a later frame than its enabling, with onStart already done.
      if (!c || !c->started_) continue;
      if (classTimingOn_) classTiming_->time(*c, [c] { c->onPhysicsStep(); });
      else c->onPhysicsStep();
      // A component with noPhysics_ set once the call returns leaves the list, and registerLists
      // does not put it back when it is enabled again.
      if (c->noPhysics_ && c->physicsSlot_ >= 0) {
        physicsList_[static_cast<std::size_t>(c->physicsSlot_)] = nullptr;
        c->physicsSlot_ = -1;
      }
    }
    systems_.run(SystemStep::Physics);
  }
}

void Engine::runStarts() {
  // The size is read anew each time, so components that an onStart creates or enables are started
  // in this same frame.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    // Cleared even when the component is now disabled, so that enabling it later queues it again.
    c->startQueued_ = false;
    if (c->started_ || !c->wasEnabled_) continue;
    c->started_ = true;
    c->onStart();
  }
  startQueue_.clear();
}

void Engine::runFrameCallbacks() {
  std::size_t n = frameList_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = frameList_[i];
    if (!c || !c->started_) continue;
    if (classTimingOn_) classTiming_->time(*c, [c] { c->onFrame(); });
    else c->onFrame();
    if (c->noFrame_ && c->frameSlot_ >= 0) {
      frameList_[static_cast<std::size_t>(c->frameSlot_)] = nullptr;
      c->frameSlot_ = -1;
    }
  }
}

// ---- routines -------------------------------------------------------------------------------

RoutineHandle Engine::startRoutine(Component& owner, std::string name, Routine routine) {
  if (!routine.handle) return {};
  // The object must be active, but a disabled component on an active object may still start a
  // routine.
  if (!owner.object_ || !owner.object_->live_ || !owner.object_->activeInHierarchy() || owner.destroying_) {
    log_.warning("startRoutine: " + owner.className() + " on '" + (owner.object_ ? owner.object_->path() : "") +
                 "' is inactive; the routine does not start");
    return {};
  }
  return scheduler_->start(owner, std::move(name), std::move(routine));
}

void Engine::stopRoutines(Component& owner, std::string_view name, bool all) { scheduler_->stop(owner, name, all); }

void Engine::stopRoutine(const RoutineHandle& h) { scheduler_->stop(h); }

void Engine::stopObjectRoutines(SceneObject& o) {
  for (auto& c : o.components_) scheduler_->stop(*c, {}, true);
}

bool Engine::isRunning(const RoutineHandle& h) const { return scheduler_->isRunning(h); }

std::size_t Engine::routineCount() const { return scheduler_->routineCount(); }

// ---- delayed calls -------------------------------------------------------------------------

void Engine::invoke(Component& owner, std::function<void()> fn, float seconds, std::string name) {
  // The due time is in game time, so the delay stretches with the time scale and stands still
  // while the game is held.
  scheduler_->invoke(owner, std::move(fn), time_ + seconds, std::move(name));
}

void Engine::cancelInvoke(Component& owner, std::string_view name, bool all) { scheduler_->cancel(owner, name, all); }

bool Engine::isInvoking(const Component& owner, std::string_view name) const {
  return scheduler_->isInvoking(owner, name);
}

// ---- end of frame and scenes ---------------------------------------------------------------

void Engine::runDueDestroys() {
  // Destructions that are due; their callbacks may ask for more.
  for (bool again = true; again;) {
    again = false;
    std::vector<PendingDestroy> due;
    // Due requests move to the back in the order they were made, and leave the queue before any
    // callback runs, since callbacks may add to it. A zero-delay destroy asked for by an onDestroy
    // is picked up by the next pass, in the same frame.
    auto it = std::stable_partition(destroyQueue_.begin(), destroyQueue_.end(),
                                    [&](const PendingDestroy& d) { return !dueThisFrame(d.due); });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(destroyQueue_.end()));
    destroyQueue_.erase(it, destroyQueue_.end());
    for (auto& d : due) {
      if (SceneObject* o = d.object.get()) {
        destroyNow(*o);
        again = true;
      } else if (Component* c = d.component.get()) {
        destroyComponentNow(*c);
        again = true;
      }
    }
  }
}

void Engine::endOfFrame() {
  runDueDestroys();
  if (pendingLoad_ >= 0) {
    // The request is cleared before the load, so a loadScene called by the new scene's own
    // callbacks survives until the next end of frame. Of several calls in one frame, the last
    // wins.
    int idx = std::exchange(pendingLoad_, -1);
    performLoad(idx);
  }
  for (std::size_t i = 0; i < pendingAsync_.size();) {
    auto& a = pendingAsync_[i];
    if (frame_ > a.requestedFrame) {
      // The entry is copied out and erased before the load, because callbacks may append to
      // pendingAsync_ and invalidate the reference. A request made in frame 7 is marked started at
      // the end of 7 and loaded at the end of 8.
      auto op = a.op;
      int idx = a.index;
      pendingAsync_.erase(pendingAsync_.begin() + static_cast<std::ptrdiff_t>(i));
      op->ok_ = performLoad(idx);
      op->done_ = true;
    } else {
      a.op->started_ = true;
      ++i;
    }
  }
  // What a new scene destroyed while it was created (a duplicate singleton)
  // goes now, before it could start.
  runDueDestroys();
  // Compact the per-frame lists.
  auto compact = [](std::vector<Component*>& list, std::int32_t Component::*slot) {
    // Entries slide down over the gaps in their old order, and each stored slot follows: [A, null,
    // C] becomes [A, C], with C's slot going from 2 to 1.
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r)
      if (Component* c = list[r]) {
        c->*slot = static_cast<std::int32_t>(w);
        list[w++] = c;
      }
    list.resize(w);
  };
  compact(frameList_, &Component::frameSlot_);
  compact(physicsList_, &Component::physicsSlot_);
}

int Engine::sceneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < sceneList_.size(); ++i)
    if (sceneList_[i].name == name) return static_cast<int>(i);
  return -1;
}

static std::string unknownScene(std::string_view what) {
  return "Scene '" + std::string(what) + "' couldn't be loaded because it is not in the scene list";
}

bool Engine::loadScene(std::string_view name) {
  int idx = sceneIndex(name);
  if (idx < 0) {
    log_.error(unknownScene(name));
    return false;
  }
  pendingLoad_ = idx;
  return true;
}

bool Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= sceneList_.size()) {
    log_.error(unknownScene("#" + std::to_string(buildIndex)));
    return false;
  }
  pendingLoad_ = buildIndex;
  return true;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(std::string_view name) {
  int idx = sceneIndex(name);
  if (idx < 0) {
    log_.error(unknownScene(name));
    auto op = std::make_shared<AsyncLoad>();
    op->done_ = true;
    return op;
  }
  return loadSceneAsync(idx);
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncLoad>();
  if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= sceneList_.size()) {
    log_.error(unknownScene("#" + std::to_string(buildIndex)));
    op->done_ = true;
    return op;
  }
  // Asked for between frames, it belongs to the coming frame.
  pendingAsync_.push_back({buildIndex, inFrame_ ? frame_ : frame_ + 1, op});
  return op;
}

bool Engine::loadSceneNow(std::string_view name) {
  int idx = sceneIndex(name);
  if (idx < 0) {
    log_.error(unknownScene(name));
    return false;
  }
  return performLoad(idx);
}

bool Engine::loadSceneNow(int buildIndex) {
  if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= sceneList_.size()) {
    log_.error(unknownScene("#" + std::to_string(buildIndex)));
    return false;
  }
  return performLoad(buildIndex);
}

bool Engine::performLoad(int index) {
  // A copy, so the entry stays valid whatever the callbacks during the load do to sceneList_.
  const SceneEntry entry = sceneList_[static_cast<std::size_t>(index)];
  SceneLoader::Result staged;
  if (!entry.build) {
    // Build the new scene aside first: an error leaves the running scene as it is.
    staged = SceneLoader::loadFile(*this, entry.file);
    if (!staged.error.empty()) {
      log_.error(staged.error);
      return false;
    }
  }
  systems_.beforeSceneUnload();
  std::vector<SceneObject*> old(roots_.begin(), roots_.end());
  // Walks a copy, as destroyNow edits roots_. The objects_ check skips a root that another root's
  // callback has already destroyed, and kept roots stay for the new scene.
  for (SceneObject* r : old)
    if (objects_.count(r) && !r->kept_) destroyNow(*r);
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), [](auto& r) { return !r; }),
                    startQueue_.end());
  activeSceneName_ = entry.name;
  activeSceneIndex_ = index;
  activeSceneFile_ = entry.file;
  // A scene with a build function has nothing staged, so it starts with default settings.
  sceneSettings_ = staged.settings;
  levelLoadTime_ = time_;
  ++loadCount_;
  for (auto& [name, t] : staged.templates) templates_[name] = t;
  if (entry.build) {
    // The build function creates live objects directly, so each onCreate may run before later
    // objects exist, and beforeSceneActivate is not called.
    entry.build(*this);
  } else {
    // Every object of the scene exists before the first onCreate runs.
    for (SceneObject* r : staged.roots) attachStaged(*r, nullptr);
    systems_.beforeSceneActivate();
    for (SceneObject* r : staged.roots) activateTree(*r);
  }
  systems_.afterSceneLoad();
  return true;
}

void Engine::openLink(std::string url) {
  // The link is recorded whether or not an opener is set.
  openedLinks_.push_back(url);
  if (linkOpener_) linkOpener_(url);
}

}  // namespace vantor
