#pragma once
// The engine: owns every scene object and component, runs the frame, keeps
// the clocks, routines, delayed calls, scene list and services.
//
// One frame, in order (Engine::step):
//  1. what other threads posted to the main loop
//  2. the Input systems: scripted input, the input snapshot, the UI's pointers
//  3. clocks
//  4. physics steps of 0.02 s game time, each: onPhysicsStep, then the Physics
//     systems (collision, trigger callbacks); none while the time scale is 0
//  5. pending onStart calls
//  6. onFrame of every enabled component on an active object, in a stable order
//  7. routines whose wait is over, then delayed calls that are due; then the
//     Late systems (audio, the ad networks)
//  8. the Draw systems (read state only)
//  9. end of frame: due destructions, a pending scene load, async load progress
// Systems run in the places they declare (engine_system.h), whatever the
// order in which they were made.
//
// A system may hold the game for a frame (a full-screen ad, as a phone pauses
// the game behind it); it is asked after step 1. A held frame runs steps 1
// and 2, the real clock, the Late and Draw systems, and nothing else: no game
// time passes, whatever the time scale.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/class_timing.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/kv_store.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/engine/routine.h"

namespace vantor {

class Engine;
class Camera;
class Scheduler;

/// One entry of the scene list: a build index (its position), a name, and a
/// file or a function that builds the scene in code.
struct SceneEntry {
  std::string name;
  std::filesystem::path file;
  std::function<void(Engine&)> build;
};

/// An asynchronous scene load in flight.
class AsyncLoad {
 public:
  bool isDone() const { return done_; }
  /// False when the load failed (an error in the scene data); the old scene stays.
  bool succeeded() const { return ok_; }
  float progress() const { return done_ ? 1.0f : started_ ? 0.9f : 0.0f; }

 private:
  friend class Engine;
  bool done_ = false;
  bool ok_ = false;
  bool started_ = false;
};

/// Where the frames' time went, by frame step (steady-clock nanoseconds,
/// summed since start). Engine::systemTimes() splits the systems' share.
struct FrameProfile {
  enum Step { Posted, Input, Clocks, Physics, Starts, Frame, Routines, Invokes, Late, Draw, EndOfFrame, Count };
  /// What a step times: "posted work", "input systems", "physics steps", "onFrame", ...
  static const char* label(Step step);
  std::uint64_t nanos[Count] = {};
  std::uint64_t frames = 0;
};

struct EngineConfig {
  std::uint64_t seed = 1;
  double fixedRealDt = 1.0 / 60.0;   // real time per headless frame
  std::filesystem::path dataDirectory;  // empty: the per-user data folder
  bool mirrorLog = false;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- objects -------------------------------------------------------------
  /// A new active object in the running scene (at the root, or under `parent`).
  SceneObject& createObject(std::string name, Transform* parent = nullptr);
  /// Destroys the object and its children at the end of the frame in which
  /// `delay` seconds of game time have passed.
  void destroy(SceneObject& object, float delay = 0);
  void destroy(Component& component, float delay = 0);
  /// Copies a template's object tree at a position and rotation (world).
  SceneObject* instantiate(const TemplateRef& t, Vec3 position, Quat rotation, Transform* parent = nullptr);
  void addTemplate(Template t);
  /// Reads every template of a file (a scene file's "templates" section); logs and returns false on errors.
  bool loadTemplates(const std::filesystem::path& file);
  TemplateRef findTemplate(std::string_view name) const;

  // ---- finding -------------------------------------------------------------
  /// Root objects of all loaded scenes (including kept ones), in order.
  const std::vector<SceneObject*>& roots() const { return roots_; }
  /// First component of type T (or derived) on an active object, hierarchy
  /// order. The answer is kept per type until the scene's structure changes
  /// (an object made, moved in the tree, turned on or off or destroyed, a
  /// component added or destroyed), so asking every frame costs no walk.
  template <class T>
  T* findFirst() const {
    const std::size_t slot = firstFoundSlot<T>();
    if (slot < firstFound_.size() && firstFound_[slot].version == structureVersion_)
      return static_cast<T*>(firstFound_[slot].found);
    T* found = nullptr;
    forEachActive([&](SceneObject& o) { return !(found = o.getComponent<T>()); });
    if (firstFound_.size() <= slot) firstFound_.resize(slot + 1);
    firstFound_[slot] = {structureVersion_, found};
    return found;
  }
  template <class T>
  std::vector<T*> findAll() const {
    std::vector<T*> out;
    forEachActive([&](SceneObject& o) {
      for (T* t : o.getComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  /// Active object by name (the first in hierarchy order), or by path from a
  /// root ("Canvas/Menu"). A name is looked up in the engine's name index.
  SceneObject* find(std::string_view nameOrPath) const;
  /// Object by path, active or not.
  SceneObject* findByPath(std::string_view path) const;
  /// The first active object with that tag, in hierarchy order, or nullptr.
  /// Looks only at the objects that carry the tag (the engine's tag index).
  SceneObject* findWithTag(std::string_view tag) const;
  /// Every active object with that tag, in hierarchy order.
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  /// Calls f on every active object in hierarchy order while f returns true.
  void forEachActive(const std::function<bool(SceneObject&)>& f) const;
  /// Changes whenever a component starts or stops taking part (enabled on
  /// an active object, or no longer) and whenever an object moves in the
  /// hierarchy: what a walk found stays valid while it is the same.
  std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

  // ---- cameras -------------------------------------------------------------
  /// The main camera: of the enabled cameras on objects tagged "MainCamera",
  /// the one enabled last (when it is disabled, the one enabled before it);
  /// nullptr when there is none. Kept by the cameras themselves: no search.
  Camera* mainCamera() const { return mainCameras_.empty() ? nullptr : mainCameras_.back(); }
  /// Every enabled camera on an active object, in the order they were enabled.
  const std::vector<Camera*>& cameras() const { return cameras_; }

  // ---- running -------------------------------------------------------------
  /// Runs one frame with the configured real frame time.
  void step() { step(config_.fixedRealDt); }
  /// Runs one frame of `realDt` real seconds.
  void step(double realDt);
  void runFrames(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  /// Runs frames until `realSeconds` of real time have passed.
  void runFor(double realSeconds);

  // ---- time ----------------------------------------------------------------
  float time() const { return static_cast<float>(time_); }
  double timeExact() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledTime() const { return static_cast<float>(realTime_); }
  double unscaledTimeExact() const { return realTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float smoothDeltaTime() const { return smoothDeltaTime_; }
  float timeSinceLevelLoad() const { return static_cast<float>(time_ - levelLoadTime_); }
  std::uint64_t frameCount() const { return frame_; }
  /// This frame is held by a system: only the real clock moves.
  bool gameHeld() const { return held_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

  // ---- scenes --------------------------------------------------------------
  void setSceneList(std::vector<SceneEntry> list) { sceneList_ = std::move(list); }
  const std::vector<SceneEntry>& sceneList() const { return sceneList_; }
  int sceneIndex(std::string_view name) const;
  /// Replaces the scene at the end of the current frame. False (and a log
  /// line) when no scene has that name or index.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  /// Loads at the end of a later frame; the operation's done flag tells when.
  std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
  /// Loads at once (outside a frame: start-up and tests). False on errors.
  bool loadSceneNow(std::string_view name);
  bool loadSceneNow(int buildIndex);
  const std::string& activeSceneName() const { return activeSceneName_; }
  int activeSceneIndex() const { return activeSceneIndex_; }
  /// The running scene's file, empty for scenes built in code.
  const std::filesystem::path& activeSceneFile() const { return activeSceneFile_; }
  /// A section of the running scene's "settings" object, or nullptr.
  const Value* sceneSetting(std::string_view key) const { return sceneSettings_.find(key); }
  /// Number of scene loads done so far.
  int loadCount() const { return loadCount_; }

  // ---- registry and scene data ---------------------------------------------
  ClassRegistry& registry() { return registry_; }
  const ClassRegistry& registry() const { return registry_; }

  // ---- main-loop queue -----------------------------------------------------
  /// Runs `fn` on the main thread at the start of the next frame. Thread-safe.
  void post(std::function<void()> fn);

  // ---- services ------------------------------------------------------------
  Log& log() { return log_; }
  Random& random() { return random_; }
  KeyValueStore& store() { return store_; }
  const std::filesystem::path& dataDirectory() const { return dataDirectory_; }
  /// Records the link; a front-end may hand it to the system opener (never a shell).
  void openLink(std::string url);
  const std::vector<std::string>& openedLinks() const { return openedLinks_; }
  void setLinkOpener(std::function<void(const std::string&)> opener) { linkOpener_ = std::move(opener); }
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// Screen-sleep time-out in seconds; negative values are the platform's
  /// "never sleep" (-1) and "system setting" (-2).
  void setSleepTimeout(int seconds) { sleepTimeout_ = seconds; }
  int sleepTimeout() const { return sleepTimeout_; }
  /// Whether the game is in front of the player. A front-end reports false
  /// when its window loses the focus or is minimised (the browser: the page
  /// is hidden) and true when it is back; the game pauses a mission on it.
  void setAppFocused(bool focused) { appFocused_ = focused; }
  bool appFocused() const { return appFocused_; }

  // ---- systems -------------------------------------------------------------
  /// The system of type S, made on first use (S is constructed from Engine&).
  /// It runs in the place S::kPlace declares, however early or late it was made.
  template <class S>
  S& system() {
    return systems_.get<S>(*this);
  }
  template <class S>
  S* findSystem() const {
    return systems_.find<S>();
  }

  /// The frame's steps and the systems are timed (profile(), systemTimes())
  /// from now on, or no longer. Off by default: the timers read the clock
  /// about twenty times a frame, a tenth of a small scene's frame.
  void setProfiling(bool on) {
    profiling_ = on;
    systems_.setTiming(on);
  }
  bool profiling() const { return profiling_; }
  /// Frames stepped, and time per step while profiling was on.
  const FrameProfile& profile() const { return profile_; }
  /// Time spent in each system while profiling was on, in run order.
  std::vector<SystemTime> systemTimes() const { return systems_.times(); }
  /// Times the components' callbacks (onFrame, onPhysicsStep, routines,
  /// delayed calls) by class from now on, or no longer. Off by default: it
  /// costs two clock reads a call, so frame timings are taken without it.
  void setClassTiming(bool on);
  /// Time per component class while timing was on, most first (empty if never on).
  std::vector<ClassTime> classTimes() const;

  // ---- routines (through Component) ----------------------------------------
  bool isRunning(const RoutineHandle& h) const;
  std::size_t routineCount() const;

  /// The registered class of a component, or nullptr when it has none.
  const ClassInfo* classOf(const Component& c) const;

 private:
  // The lifecycle plumbing. Objects, components and transforms report their
  // changes here, and the scene loader builds objects aside that are not yet
  // running. These skip or drive the callbacks directly, so game code never
  // reaches them.
  friend class SceneObject;
  friend class Component;
  friend class Transform;
  friend class SceneLoader;
  friend class Scheduler;
  friend class Camera;

  // What findFirst walks changed: objects and their order in the tree, their
  // active flags, their components.
  void structureChanged() { ++structureVersion_; }
  // The number of type T's slot among findFirst's answers (drawn once per type).
  template <class T>
  static std::size_t firstFoundSlot() {
    static const std::size_t slot = drawFirstFoundSlot();
    return slot;
  }
  static std::size_t drawFirstFoundSlot();

  // Waits and due times are float seconds; a microsecond of slack absorbs their rounding.
  static constexpr double kTimeEpsilon = 1e-6;

  RoutineHandle startRoutine(Component& owner, std::string name, Routine routine);
  void stopRoutines(Component& owner, std::string_view name, bool all);
  void stopRoutine(const RoutineHandle& h);
  void stopObjectRoutines(SceneObject& o);
  void invoke(Component& owner, std::function<void()> fn, float seconds, std::string name);
  void cancelInvoke(Component& owner, std::string_view name, bool all);
  bool isInvoking(const Component& owner, std::string_view name) const;
  void componentAttached(Component& c);
  void componentEnabledChanged(Component& c);
  void activeChanged(SceneObject& o);
  void reparented(SceneObject& o, Transform* oldParent);
  SceneObject& newObject(std::string name, bool live);
  void discardStaged(SceneObject& root);
  void adoptStaged(SceneObject& root, Transform* parent);
  void attachStaged(SceneObject& root, Transform* parent);
  void activateTree(SceneObject& root);
  /// True when a destruction due at game time `due` happens at the end of this frame.
  bool dueThisFrame(double due) const;
  void retag(SceneObject& o, std::string tag);
  void rename(SceneObject& o, std::string name);
  void indexObject(SceneObject& o);
  void unindexObject(SceneObject& o);
  /// True when `a` comes before `b` in hierarchy order (roots in order, an
  /// object before its children, siblings in order); allocates nothing.
  bool hierarchyBefore(const SceneObject& a, const SceneObject& b) const;
  /// The first active object of a list, in hierarchy order.
  SceneObject* firstActive(const std::vector<SceneObject*>& list) const;
  void cameraEnabled(Camera& c);
  void cameraDisabled(Camera& c);

  struct PendingDestroy {
    Ref<SceneObject> object;
    Ref<Component> component;
    double due = 0;
  };
  struct PendingAsync {
    int index;
    std::uint64_t requestedFrame;
    std::shared_ptr<AsyncLoad> op;
  };

  void runPosted();
  void advanceClocks(double realDt);
  void physicsSteps();
  void runStarts();
  void runFrameCallbacks();
  void endOfFrame();
  void runDueDestroys();

  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void registerLists(Component& c);
  void unregisterLists(Component& c);
  void destroyNow(SceneObject& o);
  void destroyComponentNow(Component& c);
  void releaseTree(SceneObject& o);
  bool performLoad(int index);
  void handle(Handled& h);

  EngineConfig config_;
  Log log_;
  Random random_;
  KeyValueStore store_;
  ClassRegistry registry_;
  HandleTable handles_;
  std::filesystem::path dataDirectory_;

  std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  std::vector<Component*> frameList_;
  std::vector<Component*> physicsList_;
  std::vector<Ref<Component>> startQueue_;
  std::unique_ptr<Scheduler> scheduler_;  // routines and delayed calls
  std::vector<PendingDestroy> destroyQueue_;
  std::uint64_t nextOrder_ = 1;
  std::uint64_t hierarchyVersion_ = 0;
  std::uint64_t structureVersion_ = 0;
  // findFirst's answers by type, each valid while its version is the structure's.
  struct FirstFound {
    std::uint64_t version = ~std::uint64_t{0};
    void* found = nullptr;
  };
  mutable std::vector<FirstFound> firstFound_;
  bool inFrame_ = false;
  bool held_ = false;

  std::map<std::string, TemplateRef, std::less<>> templates_;

  // Live objects by one of their keys (the tag, the name); each object knows
  // its place in its key's list, so it leaves in constant time.
  class ObjectIndex {
   public:
    void add(SceneObject& o, const std::string& key, std::int32_t& slot);
    void remove(const std::string& key, std::int32_t& slot, std::int32_t SceneObject::*slotOf);
    const std::vector<SceneObject*>* find(std::string_view key) const;

   private:
    struct Hash {
      using is_transparent = void;
      std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<SceneObject*>, Hash, std::equal_to<>> lists_;
  };
  ObjectIndex byTag_, byName_;
  std::vector<Camera*> cameras_;      // enabled, in the order they were enabled
  std::vector<Camera*> mainCameras_;  // those of them on objects tagged "MainCamera"

  std::vector<SceneEntry> sceneList_;
  int pendingLoad_ = -1;
  std::vector<PendingAsync> pendingAsync_;
  std::string activeSceneName_;
  int activeSceneIndex_ = -1;
  std::filesystem::path activeSceneFile_;
  Value sceneSettings_;
  int loadCount_ = 0;

  double time_ = 0, realTime_ = 0, levelLoadTime_ = 0, physicsAccumulator_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, smoothDeltaTime_ = 0;
  float timeScale_ = 1;
  std::uint64_t frame_ = 0;

  FrameProfile profile_;
  bool profiling_ = false;
  std::unique_ptr<ClassTiming> classTiming_;  // while on (kept when turned off, for classTimes)
  bool classTimingOn_ = false;
  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;

  std::vector<std::string> openedLinks_;
  std::function<void(const std::string&)> linkOpener_;
  bool quitRequested_ = false;
  int sleepTimeout_ = -2;
  bool appFocused_ = true;

  SystemList systems_;
};

}  // namespace vantor
