/*
 * Turns a set of scene objects back into a JSON scene document. toValue builds the document
 * section by section and hands each root to one ObjectWriter, which recurses through the children
 * and uses one PathWriter to turn object references into paths. Values equal to their defaults are
 * left out, so what is written depends on the registered classes. A failure deep in the tree
 * travels up as a WriteError and ends as a false return with a message.
 */
#include "platform/engine/scene_writer.h"

#include <map>

#include "platform/engine/field_path.h"

namespace vantor {

namespace {

// Names objects by path, and makes sure the path leads back to the object
// as a load would look it up: among the written objects first, first match
// by name at each step, then among the running objects.
class PathWriter final : public WriteContext {
 public:
  PathWriter(Engine& engine, const std::vector<SceneObject*>& roots) : engine_(engine), roots_(roots) {}
  Engine& engine() override { return engine_; }
  std::string pathOf(const SceneObject& o) override {
    std::string path = o.path();
    // Two siblings named Crate have the same path and the lookup gives the first, so a reference
    // to the second fails here instead of being written as a link to the wrong object.
    if (lookUp(path) != &o) throwSceneError("no path leads to '" + path + "': an object before it has the same path");
    return path;
  }

 private:
  SceneObject* lookUp(const std::string& path) const {
    if (SceneObject* o = findInTrees(roots_, path)) return o;
    return engine_.findByPath(path);
  }
  Engine& engine_;
  const std::vector<SceneObject*>& roots_;
};

// Unrelated to SceneError, so the catch in each enclosing object() lets it pass, and the path
// reported is that of the innermost object that failed.
struct WriteError {
  std::string objectPath;
  std::string fieldPath;
  std::string reason;
};

class ObjectWriter {
 public:
  ObjectWriter(Engine& engine, PathWriter& paths, bool lenient) : engine_(engine), paths_(paths), lenient_(lenient) {}

  Value object(SceneObject& o) {
    // Taken before the try block because the handler needs it.
    const std::string path = o.path();
    try {
      Value::Object v{{"name", Value(o.name())}};
      if (o.tag() != "Untagged") v.emplace_back("tag", Value(o.tag()));
      if (o.layer() != 0) v.emplace_back("layer", Value(o.layer()));
      if (!o.activeSelf()) v.emplace_back("active", Value(false));
      const Transform& t = o.transform();
      {
        FieldPathScope scope("position");
        if (t.localPosition() != Vec3{}) v.emplace_back("position", FieldCodec<Vec3>::write(t.localPosition(), paths_));
      }
      {
        FieldPathScope scope("rotation");
        // Compared in written form, not as a quaternion: whatever writes out the same as three
        // zero angles counts as unrotated and is left out.
        Value rotation = FieldCodec<Quat>::write(t.localRotation(), paths_);
        if (rotation != FieldCodec<Vec3>::write(Vec3{}, paths_)) v.emplace_back("rotation", std::move(rotation));
      }
      {
        FieldPathScope scope("scale");
        if (t.localScale() != Vec3::one()) v.emplace_back("scale", FieldCodec<Vec3>::write(t.localScale(), paths_));
      }
      Value::Array comps;
      for (auto& c : o.components()) comps.push_back(component(*c));
      if (!comps.empty()) v.emplace_back("components", Value(std::move(comps)));
      Value::Array kids;
      for (Transform* child : t.children()) kids.push_back(object(child->object()));
      if (!kids.empty()) v.emplace_back("children", Value(std::move(kids)));
      return Value(std::move(v));
    } catch (const SceneError& e) {
      throw WriteError{path, e.fieldPath, e.what()};
    }
  }

 private:
  Value component(const Component& c) {
    const ClassInfo* info = engine_.classOf(c);
    if (!info && lenient_) return Value(c.className());
    if (!info) {
      FieldPathScope scope("components");
      throwSceneError("a " + c.className() + " is of no registered class");
    }
    Value::Object v{{"type", Value(info->name)}};
    if (!c.enabled()) v.emplace_back("enabled", Value(false));
    const Component* defaults = defaultsOf(*info);
    for (const FieldInfo& f : info->fields) {
      FieldPathScope scope(f.name);
      Value value = write(f, c);
      // Both sides are compared as written values, so a field type needs no equality of its own.
      // With a default of 5, a field holding 5 is dropped and one holding 6 is kept; without a
      // default instance each field is written.
      if (!defaults || value != f.write(*defaults, paths_)) v.emplace_back(f.name, std::move(value));
    }
    return Value(std::move(v));
  }

  // Leniently, a field with no scene-file form is written as why it has none.
  Value write(const FieldInfo& f, const Component& c) {
    if (!lenient_) return f.write(c, paths_);
    try {
      return f.write(c, paths_);
    } catch (const SceneError& e) {
      return Value(std::string("unwritable: ") + e.what());
    }
  }

  // A fresh instance of the class: fields that equal its values are left out.
  const Component* defaultsOf(const ClassInfo& info) {
    auto it = defaults_.find(&info);
    // A class without a create function is cached as null, so it is looked up once like the
    // others. The map owns the instances, which keeps the returned pointer valid as long as this
    // writer.
    if (it == defaults_.end()) it = defaults_.emplace(&info, info.create ? info.create() : nullptr).first;
    return it->second.get();
  }

  Engine& engine_;
  PathWriter& paths_;
  std::map<const ClassInfo*, std::unique_ptr<Component>> defaults_;
  bool lenient_ = false;
};

}  // namespace

SceneWriter::Scene SceneWriter::of(const SceneLoader::Result& loaded, const std::string& file) {
  Scene s;
  s.roots = loaded.roots;
  s.settings = loaded.settings;
  // Templates are matched by exact file string, so the caller must spell the file as the load
  // recorded it; "./a.json" would not match "a.json".
  for (auto& [name, t] : loaded.templates)
    if (t->file == file) s.templates.push_back(t);
  s.imports = loaded.imports;
  return s;
}

// On failure `out` is left untouched and `error` is set; on success it is the other way round.
bool SceneWriter::toValue(Engine& engine, const Scene& scene, Value& out, std::string& error, bool lenient) {
  PathWriter paths(engine, scene.roots);
  ObjectWriter writer(engine, paths, lenient);
  Value::Object doc;
  if (!scene.imports.empty()) {
    Value::Array imports;
    for (auto& i : scene.imports) imports.push_back(Value(i));
    doc.emplace_back("imports", Value(std::move(imports)));
  }
  if (scene.settings.isObject() && !scene.settings.asObject().empty()) doc.emplace_back("settings", scene.settings);
  if (!scene.templates.empty()) {
    Value::Array templates;
    for (auto& t : scene.templates) {
      // A template with a build function has no file data to copy, and unlike an unwritable field
      // it fails the write even when lenient.
      if (t->build) {
        error = "cannot write template '" + t->name + "': it is made in code";
        return false;
      }
      templates.push_back(t->data);
    }
    doc.emplace_back("templates", Value(std::move(templates)));
  }
  Value::Array objects;
  try {
    for (SceneObject* r : scene.roots) objects.push_back(writer.object(*r));
  } catch (const WriteError& e) {
    error = "cannot write object '" + e.objectPath + "'";
    if (!e.fieldPath.empty()) error += ": field '" + e.fieldPath + "'";
    error += ": " + e.reason;
    return false;
  }
  doc.emplace_back("objects", Value(std::move(objects)));
  out = Value(std::move(doc));
  return true;
}

bool SceneWriter::write(Engine& engine, const Scene& scene, std::string& json, std::string& error) {
  Value v;
  // Strict, since `lenient` keeps its default of false; `json` is assigned only after the whole
  // document was built.
  if (!toValue(engine, scene, v, error)) return false;
  json = toJson(v);
  return true;
}

}  // namespace vantor
