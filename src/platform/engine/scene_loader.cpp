#include "platform/engine/scene_loader.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/engine/field_path.h"

namespace vantor {

namespace {

// Raised with the object path; the builder adds the file name.
struct ObjectError {
  std::string objectPath;
  std::string fieldPath;
  std::string reason;
};

std::string format(const std::string& file, const ObjectError& e) {
  std::string msg = file;
  if (!e.objectPath.empty()) msg += ": object '" + e.objectPath + "'";
  if (!e.fieldPath.empty()) msg += ": field '" + e.fieldPath + "'";
  return msg + ": " + e.reason;
}

}  // namespace

class SceneLoader::Builder final : public LoadContext {
 public:
  explicit Builder(Engine& engine) : engine_(engine) {}

  Engine& engine() override { return engine_; }

  void link(std::string path, std::function<void(SceneObject&)> set) override {
    links_.push_back({currentObject_, currentFieldPath(), std::move(path), std::move(set)});
  }

  TemplateRef findTemplate(const std::string& name) override {
    auto it = local_.find(name);
    if (it != local_.end()) return it->second;
    return engine_.findTemplate(name);
  }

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
    OpCall* target = &call;
    std::string objPath = obj->asString();
    link(objPath, [this, target, wanted, opName, argValue, objPath, argFromCaller](SceneObject& o) {
      Component* comp = nullptr;
      const OpInfo* info = nullptr;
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
      switch (argFromCaller && argValue.isNull() ? OpArg::Kind::None : info->arg) {
        case OpArg::Kind::None:
          if (!argValue.isNull() && info->arg == OpArg::Kind::None)
            throwSceneError("operation '" + opName + "' takes no argument");
          break;
        case OpArg::Kind::Int:
          if (!argValue.isNumber() || argValue.asNumber() != static_cast<double>(static_cast<int>(argValue.asNumber())))
            throwSceneError("operation '" + opName + "' takes an integer, got " + describeValue(argValue));
          a.i = static_cast<int>(argValue.asNumber());
          break;
        case OpArg::Kind::Float:
          if (!argValue.isNumber()) throwSceneError("operation '" + opName + "' takes a number, got " + describeValue(argValue));
          a.f = static_cast<float>(argValue.asNumber());
          break;
        case OpArg::Kind::String:
          if (!argValue.isString()) throwSceneError("operation '" + opName + "' takes a string, got " + describeValue(argValue));
          a.s = argValue.asString();
          break;
        case OpArg::Kind::Object:
          if (!argValue.isString()) throwSceneError("operation '" + opName + "' takes an object path, got " + describeValue(argValue));
          if (SceneObject* ao = resolve(argValue.asString())) a.object = ao;
          else throwSceneError("unknown object path '" + argValue.asString() + "'");
          break;
      }
      Ref<Component> ref(comp);
      target->target = ref;
      target->op = opName;
      target->bound = [ref, opName, a](const OpArg* given) {
        if (Component* c = ref.get()) callOperation(*c, opName, given ? *given : a);
      };
    });
  }

  // Builds one object tree aside. Throws ObjectError.
  SceneObject& build(const Value& v, SceneObject* parent, const std::string& where, int depth = 0) {
    if (!v.isObject()) throw ObjectError{where, "", "expected an object, got " + describeValue(v)};
    if (depth > 64) throw ObjectError{where, "", "objects nested too deep"};
    const Value* nameV = v.find("name");
    const Value* tmplV = v.find("template");
    SceneObject* o = nullptr;
    if (tmplV) {
      if (!tmplV->isString()) throw ObjectError{where, "template", "expected a template name"};
      TemplateRef t = findTemplate(tmplV->asString());
      if (!t) throw ObjectError{where, "template", "unknown template '" + tmplV->asString() + "'"};
      if (t->build) throw ObjectError{where, "template", "template '" + t->name + "' is made in code"};
      if (++templateDepth_ > 16) throw ObjectError{where, "template", "templates nest too deep"};
      o = &build(t->data, parent, where, depth + 1);
      --templateDepth_;
    } else {
      if (!nameV || !nameV->isString()) throw ObjectError{where, "name", "every object needs a \"name\" string"};
      o = &engine_.newObject(nameV->asString(), false);
      if (parent) o->transform().setParent(&parent->transform(), false);
      else roots_.push_back(o);
      staged_.push_back(o);
    }
    if (nameV) {
      if (!nameV->isString()) throw ObjectError{where, "name", "expected a string"};
      o->setName(nameV->asString());
    }
    std::string path = parent ? parent->path() + "/" + o->name() : o->name();
    currentObject_ = path;
    for (auto& [key, val] : v.asObject()) {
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
    if (const Value* comps = v.find("components")) {
      if (!comps->isArray()) throw ObjectError{path, "components", "expected an array"};
      for (auto& cv : comps->asArray()) addComponent(*o, cv, path);
    }
    if (const Value* kids = v.find("children")) {
      if (!kids->isArray()) throw ObjectError{path, "children", "expected an array"};
      std::size_t i = 0;
      for (auto& kv : kids->asArray()) {
        build(kv, o, path + "/#" + std::to_string(i++), depth + 1);
        currentObject_ = path;
      }
    }
    return *o;
  }

  void addComponent(SceneObject& o, const Value& cv, const std::string& path) {
    if (!cv.isObject()) throw ObjectError{path, "components", "expected a component object, got " + describeValue(cv)};
    const Value* type = cv.find("type");
    if (!type || !type->isString()) throw ObjectError{path, "components", "every component needs a \"type\" string"};
    const ClassInfo* info = engine_.registry().find(type->asString());
    if (!info) throw ObjectError{path, "components", "unknown component class '" + type->asString() + "'"};
    if (!info->create) throw ObjectError{path, "components", "class '" + info->name + "' cannot be created"};
    std::unique_ptr<Component> c = info->create();
    Component& comp = *c;
    SceneLoader::attach(o, std::move(c));  // staged object: no callbacks yet
    currentObject_ = path;
    for (auto& [key, val] : cv.asObject()) {
      if (key == "type") continue;
      FieldPathScope scope(key);
      try {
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

  SceneObject* resolve(const std::string& path) {
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (SceneObject* r : roots_) {
      if (r->name() != first) continue;
      if (slash == std::string::npos) return r;
      if (Transform* t = r->transform().find(std::string_view(path).substr(slash + 1))) return &t->object();
    }
    return engine_.findByPath(path);
  }

  void resolveLinks() {
    // Links may add links (an operation argument): index loop.
    for (std::size_t i = 0; i < links_.size(); ++i) {
      Link l = links_[i];
      currentObject_ = l.objectPath;
      SceneObject* o = resolve(l.target);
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
    for (SceneObject* r : roots_) engine_.discardStaged(*r);
    roots_.clear();
    staged_.clear();
  }

  void addLocalTemplate(const std::string& name, TemplateRef t) { local_[name] = std::move(t); }

  std::vector<SceneObject*> roots_;

 private:
  struct Link {
    std::string objectPath;
    std::string fieldPath;
    std::string target;
    std::function<void(SceneObject&)> set;
  };
  Engine& engine_;
  std::vector<SceneObject*> staged_;
  std::vector<Link> links_;
  std::map<std::string, TemplateRef> local_;
  std::string currentObject_;
  int templateDepth_ = 0;
};

namespace {

using Builder = SceneLoader::Builder;

bool readText(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

SceneLoader::Result parseSections(Engine& engine, std::string_view json, const std::string& fileName,
                                  bool templatesOnly) {
  SceneLoader::Result r;
  Value doc;
  try {
    doc = parseJson(json);
  } catch (const std::exception& e) {
    r.error = fileName + ": JSON syntax error: " + e.what();
    return r;
  }
  Builder b(engine);
  try {
    if (!doc.isObject()) throw ObjectError{"", "", "a scene file holds one JSON object"};
    for (auto& [k, _] : doc.asObject())
      if (k != "settings" && k != "templates" && k != "objects")
        throw ObjectError{"", "", "unknown top-level key '" + k + "'"};
    if (const Value* s = doc.find("settings")) {
      if (!s->isObject()) throw ObjectError{"", "settings", "expected an object"};
      r.settings = *s;
    }
    if (const Value* ts = doc.find("templates")) {
      if (!ts->isArray()) throw ObjectError{"", "templates", "expected an array of objects"};
      for (auto& tv : ts->asArray()) {
        const Value* n = tv.find("name");
        if (!n || !n->isString()) throw ObjectError{"", "templates", "every template needs a \"name\" string"};
        auto t = std::make_shared<Template>();
        t->name = n->asString();
        t->file = fileName;
        t->data = tv;
        b.addLocalTemplate(t->name, t);
        r.templates.emplace_back(t->name, t);
      }
      // Check every template builds, so a broken one fails here and not mid-mission.
      for (auto& [name, t] : r.templates) {
        Builder check(engine);
        for (auto& [n2, t2] : r.templates) check.addLocalTemplate(n2, t2);
        try {
          check.build(t->data, nullptr, "template " + name);
          check.resolveLinks();
        } catch (...) {
          check.discard();
          throw;
        }
        check.discard();
      }
    }
    if (!templatesOnly) {
      const Value* objs = doc.find("objects");
      if (objs && !objs->isArray()) throw ObjectError{"", "objects", "expected an array"};
      if (objs) {
        std::size_t i = 0;
        for (auto& ov : objs->asArray()) b.build(ov, nullptr, "#" + std::to_string(i++));
      }
      b.resolveLinks();
      r.roots = b.roots_;
    }
  } catch (const ObjectError& e) {
    b.discard();
    r = {};
    r.error = format(fileName, e);
  }
  return r;
}

}  // namespace

SceneLoader::Result SceneLoader::loadText(Engine& engine, std::string_view json, const std::string& fileName) {
  return parseSections(engine, json, fileName, false);
}

SceneLoader::Result SceneLoader::loadFile(Engine& engine, const std::filesystem::path& file) {
  std::string text;
  if (!readText(file, text)) {
    Result r;
    r.error = file.string() + ": cannot open the scene file";
    return r;
  }
  return loadText(engine, text, file.string());
}

SceneLoader::Result SceneLoader::loadTemplatesFile(Engine& engine, const std::filesystem::path& file) {
  std::string text;
  if (!readText(file, text)) {
    Result r;
    r.error = file.string() + ": cannot open the templates file";
    return r;
  }
  return parseSections(engine, text, file.string(), true);
}

SceneObject* SceneLoader::stageTemplate(Engine& engine, const Template& t, std::string& error) {
  Builder b(engine);
  try {
    SceneObject& root = b.build(t.data, nullptr, "template " + t.name);
    b.resolveLinks();
    return &root;
  } catch (const ObjectError& e) {
    b.discard();
    error = format(t.file, e);
    return nullptr;
  }
}

}  // namespace vantor
