/*
 * Turns scene or templates JSON into staged objects and checked templates, or into one error
 * message. parseSections() drives a load: it checks the settings, lets TemplateReader read the
 * imports and try out the templates, has Builder build the objects, and looks up paths last,
 * because a path may name an object that comes later in the file. Builder does both the real build
 * and the trial ones, told apart by its Mode. Field readers reach it as a LoadContext and leave
 * links behind, which resolveLinks() must run before the result is complete. When an ObjectError
 * ends a load, its staged objects are discarded.
 */
#include "platform/engine/scene_loader.h"

#include <algorithm>
#include <map>

#include "platform/engine/field_path.h"
#include "platform/engine/file_io.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

// Tested with `>` while a topmost object has depth 0, so depths 0 to 64 pass. A template copy is
// built one level deeper than the object that names it, so nesting through templates uses up depth
// too.
constexpr int kMaxObjectDepth = 64;
// Limits how far template copies nest in build(), and how many base templates buildOut() follows.
// That loop has no other bound.
constexpr int kMaxTemplateDepth = 16;
constexpr std::size_t kMaxImportDepth = 32;  // files in a chain of imports, the scene file first

// Raised with the object path; the reader adds the file name.
struct ObjectError {
  ObjectError(std::string object, std::string field, std::string why, std::string inFile = {})
      : objectPath(std::move(object)), fieldPath(std::move(field)), reason(std::move(why)), file(std::move(inFile)) {}
  /// An error in a section of "settings" rather than in an object.
  static ObjectError inSettings(std::string section, std::string field, std::string why) {
    ObjectError e(std::move(section), std::move(field), std::move(why));
    e.settings = true;
    return e;
  }
  std::string objectPath;  // or the settings section
  std::string fieldPath;
  std::string reason;
  std::string file;  // set when the error lies in a file other than the one loaded
  bool settings = false;
};

// A template check met a path outside the template: it is checked again
// once the scene's own objects exist.
struct OutsidePath {};

// Empty parts are left out. File "a.json", object "Ship/Gun", field "scale" and reason "bad" give
// "a.json: object 'Ship/Gun': field 'scale': bad".
std::string format(const std::string& file, const ObjectError& e) {
  std::string msg = e.file.empty() ? file : e.file;
  if (!e.objectPath.empty()) msg += (e.settings ? ": settings '" : ": object '") + e.objectPath + "'";
  if (!e.fieldPath.empty()) msg += ": field '" + e.fieldPath + "'";
  return msg + ": " + e.reason;
}

using TemplateMap = std::map<std::string, TemplateRef, std::less<>>;
// The templates a file sees, shared by every check of its templates: a copy
// per check would make loading grow with the square of their number.
using SharedTemplates = std::shared_ptr<const TemplateMap>;

// Objects built so far by one load.
struct Budget {
  // Lives outside the Builder and is held by reference. Each template check brings its own, so
  // trial builds use up nothing of the limit that the scene's own objects share.
  std::size_t objects = 0;
};

// A copy of a template being built: where paths that start with its name lead.
struct Scope {
  std::string name;
  // Null while the copy is still being built. Links recorded meanwhile share this Scope, so they
  // see the root once buildTemplate() fills it in.
  SceneObject* root;
};

}  // namespace

// Works in two passes: build() creates objects and reads fields while link() and linkCall() only
// queue paths, then resolveLinks() looks the paths up and runs the setters. After an exception the
// builder is good only for discard(), since scopes_, templateDepth_ and currentObject_ are put
// back only on the normal way out.
class SceneLoader::Builder final : public LoadContext {
 public:
  enum class Mode : std::uint8_t {
    Build,    // every object, templates built out
    Check,    // a template: the templates it uses stay unbuilt until a path
              // leads into them; a path outside it stops the check (OutsidePath)
    Recheck,  // the same, with outside paths looked up among `extraRoots`
  };

  Builder(Engine& engine, Budget& budget, Mode mode = Mode::Build) : engine_(engine), budget_(budget), mode_(mode) {}

  void setTemplates(SharedTemplates m) { local_ = std::move(m); }
  // Only the pointer is kept, and resolve() reads through it later, so the vector must outlive
  // resolveLinks(). Null means there are no extra roots.
  void setExtraRoots(const std::vector<SceneObject*>* roots) { extraRoots_ = roots; }

  Engine& engine() override { return engine_; }

  void link(std::string path, std::function<void(SceneObject&)> set) override {
    // The object path, field path and template scope are saved now, because all three will have
    // moved on by the time the link runs.
    links_.push_back({currentObject_, currentFieldPath(), std::move(path), std::move(set), currentScope()});
  }

  TemplateRef findTemplate(const std::string& name) override {
    // The file's own and imported templates come first, so they hide a template of the same name
    // known to the engine. Without setTemplates() only the engine is asked.
    if (local_)
      if (auto it = local_->find(name); it != local_->end()) return it->second;
    return engine_.findTemplate(name);
  }

  // Checks the shape of the call at once, while the current field path still points at it.
  // Choosing the component and checking the argument wait for a link, since both depend on the
  // target object and its finished components.
  void linkCall(OpCall& call, const Value& v, bool argFromCaller) override {
    if (!v.isObject()) throwSceneError("expected an operation call {\"object\", \"op\"}, got " + describeValue(v));
    const Value* obj = v.find("object");
    const Value* op = v.find("op");
    const Value* cls = v.find("component");
    const Value* arg = v.find("arg");
    for (auto& [k, _] : v.asObject())
      if (k != "object" && k != "op" && k != "component" && k != "arg") throwSceneError("unknown key '" + k + "' in an operation call");
    if (!obj || !obj->isString()) throwSceneError("an operation call needs \"object\": a path");
    if (!op || !op->isString()) throwSceneError("an operation call needs \"op\": a name");
    if (cls && !cls->isString()) throwSceneError("\"component\" must be a class name");
    const ClassInfo* wanted = nullptr;
    if (cls) {
      wanted = engine_.registry().find(cls->asString());
      if (!wanted) throwSceneError("unknown component class '" + cls->asString() + "'");
    }
    std::string opName = op->asString();
    Value argValue = arg ? *arg : Value();
    // The link writes through this pointer later, so the OpCall must stay at the same address
    // until resolveLinks() has run.
    OpCall* target = &call;
    std::string objPath = obj->asString();
    // The scope is captured as well as stored in the link: the link's copy serves the target path,
    // this one serves an argument that is itself an object path.
    link(objPath, [this, target, wanted, opName, argValue, objPath, argFromCaller, scope = currentScope()](SceneObject& o) {
      Component* comp = nullptr;
      const OpInfo* info = nullptr;
      // Takes the first component that has the operation, skipping those that do not match a class
      // given in "component". `info` is assigned inside the condition, so it belongs to `comp`
      // whenever `comp` is set.
      for (auto& c : o.components()) {
        if (wanted && !wanted->matches(*c)) continue;
        const ClassInfo* ci = engine_.classOf(*c);
        if (ci && (info = ci->op(opName))) {
          comp = c.get();
          break;
        }
      }
      if (!comp) throwSceneError("no component on '" + objPath + "' has an operation '" + opName + "'");
      OpArg a;
      a.kind = info->arg;
      // A missing argument is accepted here only if the caller may supply it at call time; the
      // None case then leaves the value at its default while a.kind still holds the operation's
      // real kind. Without argFromCaller, a null argument for an Int operation goes to the Int
      // case and fails there.
      switch (argFromCaller && argValue.isNull() ? OpArg::Kind::None : info->arg) {
        case OpArg::Kind::None:
          if (!argValue.isNull() && info->arg == OpArg::Kind::None)
            throwSceneError("operation '" + opName + "' takes no argument");
          break;
        case OpArg::Kind::Int:
          // Range first: converting a number beyond int is undefined.
          if (!argValue.isNumber() || !fitsInt(argValue.asNumber()) || std::floor(argValue.asNumber()) != argValue.asNumber())
            throwSceneError("operation '" + opName + "' takes an integer from " + std::to_string(INT_MIN) + " to " +
                            std::to_string(INT_MAX) + ", got " + describeValue(argValue));
          // Exact by now: 3.0 has passed the test above and becomes 3, while 3.5 was refused
          // because its floor is 3.
          a.i = static_cast<int>(argValue.asNumber());
          break;
        case OpArg::Kind::Float:
          if (!argValue.isNumber() || !fitsFloat(argValue.asNumber()))
            throwSceneError("operation '" + opName + "' takes a number, got " + describeValue(argValue));
          a.f = static_cast<float>(argValue.asNumber());
          break;
        case OpArg::Kind::String:
          if (!argValue.isString()) throwSceneError("operation '" + opName + "' takes a string, got " + describeValue(argValue));
          a.s = argValue.asString();
          break;
        case OpArg::Kind::Object:
          if (!argValue.isString()) throwSceneError("operation '" + opName + "' takes an object path, got " + describeValue(argValue));
          // May append links, or build out a template the path leads into, while resolveLinks() is
          // running. An argument such as "Gun/Barrel" follows the same template scope as the
          // target path.
          if (SceneObject* ao = resolve(argValue.asString(), scope.get())) a.object = ao;
          else throwSceneError("unknown object path '" + argValue.asString() + "'");
          break;
      }
      Ref<Component> ref(comp);
      target->target = ref;
      target->op = opName;
      target->component = wanted ? wanted->name : std::string();
      target->sceneArg = argValue;
      // An argument given at call time replaces the one from the scene. The component is looked up
      // through the Ref on each call, and nothing happens when that yields null.
      target->bound = [ref, opName, a](const OpArg* given) {
        if (Component* c = ref.get()) callOperation(*c, opName, given ? *given : a);
      };
    });
  }

  // Builds one object tree aside. Throws ObjectError.
  SceneObject& build(const Value& v, SceneObject* parent, const std::string& where, int depth = 0) {
    if (!v.isObject()) throw ObjectError{where, "", "expected an object, got " + describeValue(v)};
    if (depth > kMaxObjectDepth) throw ObjectError{where, "", "objects nested too deep"};
    const Value* nameV = v.find("name");
    const Value* tmplV = v.find("template");
    SceneObject* o = nullptr;
    if (tmplV) {
      TemplateRef t = templateNamed(*tmplV, where);
      if (mode_ != Mode::Build) {
        // Checked on its own: only built if a path leads into it.
        const Value* tn = t->data.find("name");
        o = &stage(tn && tn->isString() ? tn->asString() : t->name, parent, where);
        unbuilt_[o] = t;
      } else {
        // Counts the copies being built inside one another, not templates used side by side: the
        // count goes back down once the copy is complete.
        if (++templateDepth_ > kMaxTemplateDepth) throw ObjectError{where, "template", "templates nest too deep"};
        o = &buildTemplate(*t, parent, where, depth + 1);
        --templateDepth_;
      }
    } else {
      if (!nameV || !nameV->isString()) throw ObjectError{where, "name", "every object needs a \"name\" string"};
      o = &stage(nameV->asString(), parent, where);
    }
    if (nameV) {
      if (!nameV->isString()) throw ObjectError{where, "name", "expected a string"};
      // Must come before `path` is formed, so that errors and links from here on carry the new
      // name. Links recorded inside the template copy keep the path with the template's own name.
      o->setName(nameV->asString());
    }
    std::string path = parent ? parent->path() + "/" + o->name() : o->name();
    // Set only after the template copy is built, because the nested build() leaves its own paths
    // in currentObject_.
    currentObject_ = path;
    for (auto& [key, val] : v.asObject()) {
      // Opened outside the try block and alive during the read, so a SceneError thrown by a codec
      // carries this key in its field path.
      FieldPathScope scope(key);
      try {
        if (key == "name" || key == "template" || key == "components" || key == "children") continue;
        if (key == "tag") {
          if (!val.isString()) throwSceneError("expected a string, got " + describeValue(val));
          o->setTag(val.asString());
        } else if (key == "layer") {
          if (!val.isInteger() || val.asNumber() < 0 || val.asNumber() > 31)
            throwSceneError("expected a layer number 0 to 31, got " + describeValue(val));
          o->setLayer(static_cast<int>(val.asNumber()));
        } else if (key == "active") {
          if (!val.isBool()) throwSceneError("expected a boolean, got " + describeValue(val));
          SceneLoader::setActiveSelf(*o, val.asBool());
        } else if (key == "position") {
          Vec3 p;
          FieldCodec<Vec3>::read(p, val, *this);
          o->transform().setLocalPosition(p);
        } else if (key == "rotation") {
          Quat q;
          FieldCodec<Quat>::read(q, val, *this);
          o->transform().setLocalRotation(q);
        } else if (key == "scale") {
          Vec3 s;
          FieldCodec<Vec3>::read(s, val, *this);
          o->transform().setLocalScale(s);
        } else {
          throwSceneError("unknown key");
        }
      } catch (const SceneError& e) {
        throw ObjectError{path, e.fieldPath, e.what()};
      }
    }
    // The last argument makes a component listed here adjust the one from the template. For an
    // object without a template, each entry adds a component.
    addContent(*o, v, path, depth, tmplV != nullptr);
    return *o;
  }

  /// Builds a copy of a template. Paths in its data that start with its
  /// name lead into this copy, whatever the copy is called and however many
  /// copies there are.
  SceneObject& buildTemplate(const Template& t, SceneObject* parent, const std::string& where, int depth = 0) {
    // The root is not known yet, so the scope starts with null. It is shared, not copied, so links
    // made during the build see the root set below.
    auto scope = std::make_shared<Scope>(Scope{t.name, nullptr});
    scopes_.push_back(scope);
    // Content is built with this scope innermost. A template used inside this one pushes its own
    // scope, and its paths then answer to that name instead.
    SceneObject& o = build(t.data, parent, where, depth);
    scopes_.pop_back();
    scope->root = &o;
    return o;
  }

  // Looks in order at the template copy the path was written in, this builder's roots, the extra
  // roots and the engine's objects. Returns null when none has it. The parts are views into
  // `path`, which must stay alive during the call.
  SceneObject* resolve(const std::string& path, const Scope* scope = nullptr) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
      auto slash = path.find('/', start);
      // For the last part `slash` is npos and substr() cuts the huge length to what is left, so
      // "Ship/Gun" gives "Ship" and "Gun". An empty path gives one empty part, so parts[0] exists
      // in each case.
      parts.push_back(std::string_view(path).substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    // The root's name is not compared, since the copy may have been renamed: in a copy of template
    // "Gun" called "LeftGun", "Gun/Barrel" finds the Barrel of LeftGun. The result is final, so a
    // miss here does not go on to the scene.
    if (scope && scope->root && parts[0] == scope->name) return walk(*scope->root, parts, false);
    for (SceneObject* r : roots_)
      if (SceneObject* found = walk(*r, parts)) return found;
    // Thrown instead of returning null, because a check cannot yet tell a wrong path from one into
    // the scene. It is neither a SceneError nor an ObjectError, so it passes the handlers on the
    // way up to TemplateReader::read().
    if (mode_ == Mode::Check) throw OutsidePath{};
    if (extraRoots_)
      for (SceneObject* r : *extraRoots_)
        if (SceneObject* found = walk(*r, parts)) return found;
    return engine_.findByPath(path);
  }

  /// Reads a section of "settings" with its registered struct. Throws ObjectError.
  void checkSettings(const std::string& section, const Value& v) {
    const SettingsInfo* info = engine_.registry().findSettings(section);
    if (!info) throw ObjectError::inSettings(section, "", "unknown settings section");
    try {
      info->check(v, *this);
    } catch (const SceneError& e) {
      std::string field = e.fieldPath;
      // The message names the section already, so ".fog.color" is shown as "fog.color".
      if (!field.empty() && field.front() == '.') field.erase(0, 1);
      throw ObjectError::inSettings(section, field, e.what());
    }
  }

  void resolveLinks() {
    // Links may add links (an operation argument, a template built for a path): index loop.
    for (std::size_t i = 0; i < links_.size(); ++i) {
      // Copied, not referenced: the setter or resolve() may append to links_, and a growing vector
      // moves its elements.
      Link l = links_[i];
      currentObject_ = l.objectPath;
      SceneObject* o = resolve(l.target, l.scope.get());
      if (!o) throw ObjectError{l.objectPath, l.fieldPath, "unknown object path '" + l.target + "'"};
      try {
        l.set(*o);
      } catch (const SceneError& e) {
        throw ObjectError{l.objectPath, l.fieldPath, e.what()};
      }
    }
    links_.clear();
  }

  void discard() {
    // roots_ holds only objects without a parent, so each tree is handed over once. unbuilt_ is
    // emptied too because its keys point into those trees.
    for (SceneObject* r : roots_) engine_.discardStaged(*r);
    roots_.clear();
    unbuilt_.clear();
  }

  std::vector<SceneObject*> roots_;

 private:
  struct Link {
    std::string objectPath;
    std::string fieldPath;
    std::string target;
    std::function<void(SceneObject&)> set;
    std::shared_ptr<const Scope> scope;
  };

  // Only the innermost template counts. A path that starts with the name of an outer template gets
  // no special treatment and is looked up from the roots.
  std::shared_ptr<const Scope> currentScope() const { return scopes_.empty() ? nullptr : scopes_.back(); }

  TemplateRef templateNamed(const Value& name, const std::string& where) {
    if (!name.isString()) throw ObjectError{where, "template", "expected a template name"};
    TemplateRef t = findTemplate(name.asString());
    if (!t) throw ObjectError{where, "template", "unknown template '" + name.asString() + "'"};
    if (t->build) throw ObjectError{where, "template", "template '" + t->name + "' is made in code"};
    return t;
  }

  SceneObject& stage(const std::string& name, SceneObject* parent, const std::string& where) {
    // Counted before the object is made, so the one that would exceed the limit is never created.
    if (++budget_.objects > SceneLoader::kMaxObjectsPerLoad)
      throw ObjectError{where, "", "the load would build more than " + std::to_string(SceneLoader::kMaxObjectsPerLoad) +
                                       " objects"};
    SceneObject& o = engine_.newObject(name, false);
    // Only a parentless object enters roots_; the others are reached through their parent.
    if (parent) o.transform().setParent(&parent->transform(), false);
    else roots_.push_back(&o);
    return o;
  }

  // The components and children of an object's data.
  // With `tunesTemplate` (an object made from a template), a component of a
  // class the object has already is tuned instead of added again.
  void addContent(SceneObject& o, const Value& v, const std::string& path, int depth, bool tunesTemplate = false) {
    if (const Value* comps = v.find("components")) {
      if (!comps->isArray()) throw ObjectError{path, "components", "expected an array"};
      for (auto& cv : comps->asArray()) addComponent(o, cv, path, tunesTemplate);
    }
    if (const Value* kids = v.find("children")) {
      if (!kids->isArray()) throw ObjectError{path, "children", "expected an array"};
      std::size_t i = 0;
      for (auto& kv : kids->asArray()) {
        build(kv, &o, path + "/#" + std::to_string(i++), depth + 1);
        // build() has left the child's path here, so it is put back after each child.
        currentObject_ = path;
      }
    }
  }

  // Reads one entry of "components" into a new component, or into one the object has already when
  // tuning. Key order matters only for which error is met first.
  void addComponent(SceneObject& o, const Value& cv, const std::string& path, bool tunesTemplate) {
    if (!cv.isObject()) throw ObjectError{path, "components", "expected a component object, got " + describeValue(cv)};
    const Value* type = cv.find("type");
    if (!type || !type->isString()) throw ObjectError{path, "components", "every component needs a \"type\" string"};
    const ClassInfo* info = engine_.registry().find(type->asString());
    if (!info) throw ObjectError{path, "components", "unknown component class '" + type->asString() + "'"};
    if (!info->create) throw ObjectError{path, "components", "class '" + info->name + "' cannot be created"};
    Component* tuned = nullptr;
    // Compares exact types, so an entry for a base class does not tune a derived component. The
    // first match wins: a second entry of the same class tunes the same component again, whereas
    // on an object without a template it would add another.
    if (tunesTemplate)
      for (const auto& existing : o.components())
        if (const Component& c = *existing; std::type_index(typeid(c)) == info->type) {
          tuned = existing.get();
          break;
        }
    if (!tuned) {
      std::unique_ptr<Component> c = info->create();
      tuned = c.get();
      SceneLoader::attach(o, std::move(c));  // staged object: no callbacks yet
    }
    Component& comp = *tuned;
    currentObject_ = path;
    for (auto& [key, val] : cv.asObject()) {
      if (key == "type") continue;
      FieldPathScope scope(key);
      try {
        // Handled before the class's fields are searched, so a registered field called "enabled"
        // is not reached from here.
        if (key == "enabled") {
          if (!val.isBool()) throwSceneError("expected a boolean, got " + describeValue(val));
          SceneLoader::setEnabledFlag(comp, val.asBool());
          continue;
        }
        const FieldInfo* f = info->field(key);
        if (!f) throwSceneError("unknown field of " + info->name);
        f->read(comp, val, *this);
      } catch (const SceneError& e) {
        throw ObjectError{path, e.fieldPath, e.what()};
      }
    }
  }

  // A template left unbuilt by a check is built when a path leads into it:
  // its components and children, and those of the templates it starts from.
  void buildOut(SceneObject& o) {
    auto it = unbuilt_.find(&o);
    if (it == unbuilt_.end()) return;
    TemplateRef t = it->second;
    // Removed before any content is added, so a walk() that comes back to this object does not
    // build it twice. The TemplateRef copied above is used from here on.
    unbuilt_.erase(it);
    const std::string saved = currentObject_;
    const std::string path = o.path();
    int depth = 0;
    // Counts the ancestors, so the nesting limit carries on from the object's real place: with two
    // ancestors depth is 2, and its children are built at 3.
    for (Transform* p = o.transform().parent(); p; p = p->parent()) ++depth;
    for (int chain = 0; t; ++chain) {
      if (chain > kMaxTemplateDepth) throw ObjectError{path, "template", "templates nest too deep"};
      // The object exists already, so the scope gets its root at once. Each template in the chain
      // has its own scope, as its paths start with its own name.
      scopes_.push_back(std::make_shared<Scope>(Scope{t->name, &o}));
      addContent(o, t->data, path, depth);
      scopes_.pop_back();
      // A template may itself start from another; the loop then adds that one's content to the
      // same object, until a template names no base.
      const Value* base = t->data.find("template");
      t = base ? templateNamed(*base, path) : nullptr;
    }
    // This may run in the middle of a link, and links the setter adds afterwards must still report
    // the object that owns them.
    currentObject_ = saved;
  }

  // The object at `parts` below (and including) `o`, first match per name.
  SceneObject* walk(SceneObject& o, const std::vector<std::string_view>& parts, bool matchRoot = true) {
    if (matchRoot && o.name() != parts[0]) return nullptr;
    SceneObject* cur = &o;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      // Must come before the children are searched: an unbuilt template has none of its own
      // children yet. Objects not in unbuilt_, such as those of another builder, pass through
      // unchanged.
      buildOut(*cur);
      SceneObject* next = nullptr;
      for (Transform* c : cur->transform().children())
        if (c->object().name() == parts[i]) {
          next = &c->object();
          break;
        }
      if (!next) return nullptr;
      cur = next;
    }
    // The object at the end is built out too, since a setter may look through its components for
    // an operation.
    buildOut(*cur);
    return cur;
  }

  Engine& engine_;
  Budget& budget_;
  Mode mode_;
  // Innermost copy last. Empty while reading objects written directly in the scene.
  std::vector<std::shared_ptr<Scope>> scopes_;
  const std::vector<SceneObject*>* extraRoots_ = nullptr;
  std::vector<Link> links_;
  SharedTemplates local_;
  // Objects standing for a template whose content is not added yet. Filled only in the Check and
  // Recheck modes.
  std::map<SceneObject*, TemplateRef> unbuilt_;
  // The path that new links store for their error messages. Each step that builds something else
  // must set it again afterwards.
  std::string currentObject_;
  int templateDepth_ = 0;
};

namespace {

using Builder = SceneLoader::Builder;

// The one JSON object of a scene file or of an imported one. Throws ObjectError.
Value parseDocument(std::string_view text, bool imported) {
  Value doc;
  try {
    doc = parseJson(text);
  } catch (const std::exception& e) {
    throw ObjectError{"", "", std::string("JSON syntax error: ") + e.what()};
  }
  if (!doc.isObject())
    throw ObjectError{"", "", imported ? "an imported file holds one JSON object" : "a scene file holds one JSON object"};
  for (auto& [k, _] : doc.asObject()) {
    if (k == "imports" || k == "templates") continue;
    if (imported)
      throw ObjectError{"", "", "an imported file holds only \"imports\" and \"templates\", not '" + k + "'"};
    if (k != "settings" && k != "objects") throw ObjectError{"", "", "unknown top-level key '" + k + "'"};
  }
  return doc;
}

bool inside(const fs::path& root, const fs::path& p) {
  // With root "scenes", "scenes/lib/a.json" gives "lib/a.json" and is inside, while "other/a.json"
  // gives "../other/a.json" and is not. An empty result means the paths cannot be related, e.g.
  // one is absolute and the other is not; that counts as outside.
  fs::path rel = root.empty() ? p : p.lexically_relative(root);
  return !rel.empty() && !rel.is_absolute() && *rel.begin() != "..";
}

// Reads the templates of a file and of the files it imports, and checks them.
class TemplateReader {
 public:
  TemplateReader(Engine& engine, const fs::path& sceneFile)
      : engine_(engine), root_(sceneFile.parent_path().lexically_normal()) {}

  /// Every template read, in reading order.
  std::vector<TemplateRef> all;

  /// The templates `doc` (read from `file`) sees: its imports' and its own.
  /// `label` names the file in messages. Throws ObjectError.
  SharedTemplates read(const Value& doc, const fs::path& file, const std::string& label) {
    // Stored in normal form, the form readImport() compares with, so "lib/../a.json" and "a.json"
    // count as the same file.
    chain_.push_back(file.lexically_normal().string());
    auto shared = std::make_shared<TemplateMap>();
    TemplateMap& visible = *shared;
    if (const Value* im = doc.find("imports")) {
      if (!im->isArray()) throw ObjectError{"", "imports", "expected an array of file paths, got " + describeValue(*im)};
      // Imports go in before the file's own templates, so the duplicate test below covers both.
      // The recursion also puts imported templates into `all` ahead of those that use them.
      for (std::size_t i = 0; i < im->asArray().size(); ++i) merge(visible, *readImport(im->asArray()[i], i, file));
    }
    std::vector<TemplateRef> own;
    if (const Value* ts = doc.find("templates")) {
      if (!ts->isArray()) throw ObjectError{"", "templates", "expected an array of objects"};
      for (auto& tv : ts->asArray()) {
        const Value* n = tv.find("name");
        if (!n || !n->isString()) throw ObjectError{"", "templates", "every template needs a \"name\" string"};
        auto t = std::make_shared<Template>();
        t->name = n->asString();
        t->file = file.string();
        t->data = tv;
        if (auto it = visible.find(t->name); it != visible.end())
          throw ObjectError{"", "templates", "template '" + t->name + "' is defined twice (also in " + it->second->file + ")"};
        visible.emplace(t->name, t);
        own.push_back(t);
        all.push_back(t);
      }
    }
    // Runs once all of the file's templates are in `visible`, so a template may use one defined
    // further down. Counting comes before checking, so cycles and oversized templates are refused
    // without building anything.
    for (auto& t : own) {
      std::vector<const Template*> stack;
      if (objectCount(*t, visible, stack, label) > SceneLoader::kMaxObjectsPerLoad)
        throw ObjectError{"template " + t->name, "", "would build more than " +
                                                     std::to_string(SceneLoader::kMaxObjectsPerLoad) + " objects",
                          label};
    }
    for (auto& t : own) {
      try {
        check(*t, shared, label, Builder::Mode::Check, nullptr);
      } catch (const OutsidePath&) {
        // Put off, not failed. The entry keeps the file's own template map and label, as the later
        // check must see the same names and report the same file.
        outside_.push_back({t, shared, label});
      }
    }
    chain_.pop_back();
    return shared;
  }

  /// Checks the templates with paths outside themselves, now that the
  /// scene's own objects (`sceneRoots`, if any) are there to be found.
  void checkOutsidePaths(const std::vector<SceneObject*>* sceneRoots) {
    for (auto& d : outside_) check(*d.t, d.visible, d.label, Builder::Mode::Recheck, sceneRoots);
    outside_.clear();
  }

 private:
  struct Outside {
    TemplateRef t;
    SharedTemplates visible;
    std::string label;
  };

  SharedTemplates readImport(const Value& entry, std::size_t i, const fs::path& file) {
    const std::string field = "imports[" + std::to_string(i) + "]";
    if (!entry.isString() || entry.asString().empty())
      throw ObjectError{"", field, "expected a file path, got " + describeValue(entry)};
    fs::path rel(entry.asString());
    if (rel.is_absolute())
      throw ObjectError{"", field, "'" + entry.asString() + "' is absolute: an import is a path relative to the file"};
    // Relative to the importing file, not the scene: "b.json" imported by "scenes/lib/a.json"
    // means "scenes/lib/b.json". The limit is still the scene file's folder, so "../c.json" is
    // allowed from there.
    fs::path target = (file.parent_path() / rel).lexically_normal();
    if (!inside(root_, target))
      throw ObjectError{"", field, "'" + entry.asString() + "' climbs out of the scenes folder"};
    // Symbolic links resolved, the file read must still be inside the folder
    // (as resolved too): a link may point anywhere.
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(target, ec);
    if (ec || !inside(realRoot(), real))
      throw ObjectError{"", field, "'" + entry.asString() + "' leads out of the scenes folder through a symbolic link"};
    const std::string key = target.string();
    // A file enters done_ only when it is read completely, so one met again while still being read
    // is found here. If a imports b and b imports a, the message ends in "a -> b -> a".
    if (auto c = std::find(chain_.begin(), chain_.end(), key); c != chain_.end()) {
      std::string cycle;
      for (; c != chain_.end(); ++c) cycle += *c + " -> ";
      throw ObjectError{"", field, "imports go round in a cycle: " + cycle + key};
    }
    if (auto done = done_.find(key); done != done_.end()) return done->second;  // a diamond: read once
    // Each level of imports is a level of recursion: a chain thousands deep
    // would exhaust the stack.
    if (chain_.size() >= kMaxImportDepth) {
      std::string chain;
      for (const std::string& f : chain_) chain += f + " -> ";
      throw ObjectError{"", field,
                        "imports nest deeper than " + std::to_string(kMaxImportDepth) + " files: " + chain + key};
    }
    std::string text, why;
    // Opens `real`, the very path tested against the folder, while messages and nested imports go
    // by `target`.
    if (!readWholeFile(real, SceneLoader::kMaxFileBytes, text, why))
      throw ObjectError{"", field, "cannot read the imported file '" + key + "': " + why};
    const std::string subLabel = key + " (imported by " + file.string() + ")";
    SharedTemplates seen;
    try {
      seen = read(parseDocument(text, true), target, subLabel);
    } catch (ObjectError& e) {
      // The innermost file keeps the blame: an error in b.json, imported by a.json, gets its label
      // here and passes the outer levels unchanged.
      if (e.file.empty()) e.file = subLabel;
      throw;
    }
    done_[key] = seen;
    return seen;
  }

  static void merge(TemplateMap& into, const TemplateMap& from) {
    for (auto& [name, t] : from) {
      auto [it, added] = into.emplace(name, t);
      // Compares the templates themselves, not their names. When two imports both import a third
      // file, done_ gives both the same refs, so its templates merge without a clash.
      if (!added && it->second != t)
        throw ObjectError{"", "imports", "template '" + name + "' is defined in both " + it->second->file + " and " + t->file};
    }
  }

  // Objects one copy of `t` builds, up to just past the limit. Throws on
  // templates that use each other, which no copy could ever build.
  std::size_t objectCount(const Template& t, const TemplateMap& visible, std::vector<const Template*>& stack,
                          const std::string& label) {
    // Readings are kept per template. An imported one was counted while its own file was read, so
    // the names it uses were looked up in that file's map, not the importer's.
    if (auto it = counts_.find(&t); it != counts_.end()) return it->second;
    if (auto c = std::find(stack.begin(), stack.end(), &t); c != stack.end()) {
      std::string cycle;
      for (; c != stack.end(); ++c) cycle += "'" + (*c)->name + "' -> ";
      throw ObjectError{"template " + stack.front()->name, "", "templates use each other: " + cycle + "'" + t.name + "'",
                        label};
    }
    stack.push_back(&t);
    std::size_t n = dataCount(t.data, visible, stack, label, 0);
    stack.pop_back();
    counts_[&t] = n;
    return n;
  }
  std::size_t dataCount(const Value& v, const TemplateMap& visible, std::vector<const Template*>& stack,
                        const std::string& label, int depth) {
    // Sums are cut off at one past the limit: enough to show that it is exceeded, while templates
    // that multiply each other can never overflow the count.
    constexpr std::size_t kTooMany = SceneLoader::kMaxObjectsPerLoad + 1;
    if (depth > kMaxObjectDepth) return 1;  // the check reports it
    std::size_t n = 1;
    if (const Value* tn = v.find("template"); tn && tn->isString()) {
      auto it = visible.find(tn->asString());
      // Replaces the 1 instead of adding to it, because the object is itself the root of the copy.
      // A template of 5 objects used with two plain children gives 5 + 1 + 1 = 7. A name not among
      // the file's templates leaves the count at 1.
      if (it != visible.end() && !it->second->build) n = objectCount(*it->second, visible, stack, label);
    }
    if (const Value* kids = v.find("children"); kids && kids->isArray())
      for (auto& k : kids->asArray()) n = std::min(kTooMany, n + dataCount(k, visible, stack, label, depth + 1));
    return n;
  }

  void check(const Template& t, const SharedTemplates& visible, const std::string& label, Builder::Mode mode,
             const std::vector<SceneObject*>* extraRoots) {
    // Trial objects are discarded on each way out, success included. Only the absence of an
    // exception matters.
    Budget budget;
    Builder b(engine_, budget, mode);
    b.setTemplates(visible);
    b.setExtraRoots(extraRoots);
    try {
      b.buildTemplate(t, nullptr, "template " + t.name);
      b.resolveLinks();
    } catch (ObjectError& e) {
      b.discard();
      if (e.file.empty()) e.file = label;
      throw;
    } catch (...) {
      // OutsidePath comes this way too: the half-checked copy is removed before read() notes the
      // template for later.
      b.discard();
      throw;
    }
    b.discard();
  }

  Engine& engine_;
  fs::path root_;
  std::vector<std::string> chain_;  // files being read, the scene file first
  // The scenes folder with its links resolved, found once.
  const fs::path& realRoot() {
    // An empty root_ means the file name had no folder, so the current directory stands in for it.
    if (realRoot_.empty()) {
      std::error_code ec;
      realRoot_ = fs::weakly_canonical(root_.empty() ? fs::path(".") : root_, ec);
    }
    return realRoot_;
  }

  fs::path realRoot_;
  std::map<std::string, SharedTemplates> done_;
  std::map<const Template*, std::size_t> counts_;
  std::vector<Outside> outside_;
};

// All or nothing: the Result holds either everything the file gave or just an error. On success
// the staged roots go to the caller.
SceneLoader::Result parseSections(Engine& engine, std::string_view json, const std::string& fileName,
                                  bool templatesOnly) {
  SceneLoader::Result r;
  Budget budget;
  Builder b(engine, budget);
  try {
    Value doc = parseDocument(json, false);
    if (const Value* s = doc.find("settings")) {
      if (!s->isObject()) throw ObjectError{"", "settings", "expected an object"};
      for (auto& [section, v] : s->asObject()) b.checkSettings(section, v);
      // Reached only after each section has passed its check, so the Result does not hold settings
      // that failed.
      r.settings = *s;
    }
    TemplateReader templates(engine, fileName);
    SharedTemplates visible = templates.read(doc, fileName, fileName);
    // Taken as written in the file. read() has already made sure that each entry is a non-empty
    // string.
    if (const Value* im = doc.find("imports"))
      for (auto& i : im->asArray()) r.imports.push_back(i.asString());
    if (!templatesOnly) {
      b.setTemplates(visible);
      const Value* objs = doc.find("objects");
      if (objs && !objs->isArray()) throw ObjectError{"", "objects", "expected an array"};
      if (objs) {
        std::size_t i = 0;
        for (auto& ov : objs->asArray()) b.build(ov, nullptr, "#" + std::to_string(i++));
      }
      // Must follow the building of the objects, because these templates hold paths that may lead
      // to them. One that still leads nowhere fails the whole load.
      templates.checkOutsidePaths(&b.roots_);
      b.resolveLinks();
      r.roots = b.roots_;
    } else {
      // There are no scene objects to offer, so an outside path has to be found among the engine's
      // own objects.
      templates.checkOutsidePaths(nullptr);
    }
    for (auto& t : templates.all) r.templates.emplace_back(t->name, t);
  } catch (const ObjectError& e) {
    b.discard();
    // Drops settings and imports gathered before the error.
    r = {};
    r.error = format(fileName, e);
  }
  return r;
}

// `what` names the kind of file in the message when it cannot be read.
SceneLoader::Result parseFile(Engine& engine, const fs::path& file, const char* what, bool templatesOnly) {
  std::string text, why;
  if (!readWholeFile(file, SceneLoader::kMaxFileBytes, text, why)) {
    SceneLoader::Result r;
    r.error = file.string() + ": cannot open the " + what + ": " + why;
    return r;
  }
  return parseSections(engine, text, file.string(), templatesOnly);
}

}  // namespace

namespace {
// Settings hold no paths, templates or wiring.
class SettingsContext final : public LoadContext {
 public:
  explicit SettingsContext(Engine& e) : engine_(e) {}
  Engine& engine() override { return engine_; }
  void link(std::string, std::function<void(SceneObject&)>) override { throwSceneError("settings cannot name objects"); }
  TemplateRef findTemplate(const std::string& name) override { return engine_.findTemplate(name); }
  void linkCall(OpCall&, const Value&, bool) override { throwSceneError("settings cannot wire operations"); }

 private:
  Engine& engine_;
};
}  // namespace

void SceneLoader::readSettings(Engine& engine, std::string_view section,
                               const std::function<void(const Value&, LoadContext&)>& read) {
  const Value* v = engine.sceneSetting(section);
  // A section the scene does not have leaves `read` uncalled, so the caller's values stay as they
  // are.
  if (!v) return;
  SettingsContext ctx(engine);
  try {
    read(*v, ctx);
  } catch (const SceneError& e) {  // the load checked it: only a section registered since
    engine.log().error(engine.activeSceneFile().string() + ": settings '" + std::string(section) + "': " + e.what());
  }
}

SceneLoader::Result SceneLoader::loadText(Engine& engine, std::string_view json, const std::string& fileName) {
  return parseSections(engine, json, fileName, false);
}

SceneLoader::Result SceneLoader::loadFile(Engine& engine, const fs::path& file) {
  return parseFile(engine, file, "scene file", false);
}

// Settings are still checked and returned and "objects" is an accepted key, but no objects are
// built from it.
SceneLoader::Result SceneLoader::loadTemplatesFile(Engine& engine, const fs::path& file) {
  return parseFile(engine, file, "templates file", true);
}

// Builds one copy for use, with names looked up among the engine's templates only, since no file
// map is set. Returns the staged root, or null with `error` filled in and nothing left staged.
SceneObject* SceneLoader::stageTemplate(Engine& engine, const Template& t, std::string& error) {
  Budget budget;
  Builder b(engine, budget);
  try {
    SceneObject& root = b.buildTemplate(t, nullptr, "template " + t.name);
    // Paths that start with the template's name lead into this copy; others may reach objects
    // already in the engine.
    b.resolveLinks();
    return &root;
  } catch (const ObjectError& e) {
    b.discard();
    error = format(t.file, e);
    return nullptr;
  }
}

}  // namespace vantor
