#pragma once
// Scene files. A scene file is JSON:
//
//   {
//     "imports":   [ "prefabs/player.json", ... ],               // optional
//     "settings":  { "navigation": { "agentRadius": 0.4 } },   // optional; sections registered
//                                                              // with ClassRegistry::addSettings
//     "templates": [ <object>, ... ],                          // optional; named by their "name"
//     "objects":   [ <object>, ... ]
//   }
//
// An object:
//
//   { "name": "GameMaster",            // required
//     "tag": "GameMaster", "layer": 8, "active": true,
//     "position": [0, 1, 0], "rotation": [0, 90, 0] (Euler degrees), "scale": [1, 1, 1],
//     "template": "HealthKit",         // optional: start from a template's tree; a component
//                                      // entry of a class the template's object has tunes that one
//     "components": [ { "type": "ClassName", "enabled": true, "<field>": <value>, ... } ],
//     "children": [ <object>, ... ] }
//
// Field values follow their field's type (field_codec.h): numbers, booleans,
// strings, [x, y, z] vectors, arrays, objects for plain structs, object
// paths ("Canvas/Menu") for references, template names, and operation calls
// { "object": "Canvas/Menu", "component": "ClassName", "op": "Open", "arg": ... }.
// A path is looked up among the objects of the same load first, then among
// the objects already running. In a template, a path that starts with the
// template's name leads into the copy being built, whatever that copy is
// called: "Rifleman/Gun" is each rifleman's own gun.
//
// Imports share templates between scenes: each is a path relative to the
// file that imports it, inside the folder of the scene file being loaded.
// An imported file holds "templates" and may import others; a file imported
// twice is read once, and a cycle of imports is an error. A file sees the
// templates of the files it imports, directly or not.
//
// Every template is checked when its file is read, without building the
// templates it uses out: a broken template fails the load, not a mission.
// A load builds at most kMaxObjectsPerLoad objects.
//
// Any error (bad JSON, an unknown key, class, field or path, a value of the
// wrong type) gives one message "FILE: object 'PATH': field 'FIELD': REASON"
// ("FILE: settings 'SECTION': field 'FIELD': REASON" in the settings) and
// nothing of the scene is created. An error in an imported file names it
// first: "prefabs/player.json (imported by jungle.json): object ...".

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace vantor {

class SceneLoader {
 public:
  /// Objects one load (a scene, or one copy of a template) may build.
  static constexpr std::size_t kMaxObjectsPerLoad = 100000;
  /// Largest scene or imported file read.
  static constexpr std::size_t kMaxFileBytes = 16u << 20;

  struct Result {
    std::vector<SceneObject*> roots;  // staged: built but not yet running
    Value settings;
    /// Every template the file sees: the imported ones first, in reading order.
    std::vector<std::pair<std::string, TemplateRef>> templates;
    std::vector<std::string> imports;  // the file's own "imports", as written
    std::string error;  // empty on success
  };

  static Result loadFile(Engine& engine, const std::filesystem::path& file);
  static Result loadText(Engine& engine, std::string_view json, const std::string& fileName);
  /// Only the "imports" and "templates" sections of a file.
  static Result loadTemplatesFile(Engine& engine, const std::filesystem::path& file);
  /// Builds a template's tree aside (not yet running); nullptr and `error` on failure.
  static SceneObject* stageTemplate(Engine& engine, const Template& t, std::string& error);

  /// The running scene's settings section `section` read into S (see
  /// ClassRegistry::addSettings); defaults where the scene sets nothing.
  template <class S>
  static S settings(Engine& engine, std::string_view section) {
    S s{};
    readSettings(engine, section, [&](const Value& v, LoadContext& ctx) { FieldCodec<S>::read(s, v, ctx); });
    return s;
  }
  static void readSettings(Engine& engine, std::string_view section,
                           const std::function<void(const Value&, LoadContext&)>& read);

  /// Objects the engine holds, running or staged: a failed load leaves none
  /// behind (for tests and fuzzing).
  static std::size_t objectCount(const Engine& engine) { return engine.objects_.size(); }

  /// Builds objects aside from a file's data (defined with the loader's code).
  class Builder;

 private:
  // Staging for the builder (which, nested here, shares the loader's access to
  // the engine's staging hooks): objects not running yet, set up without callbacks.
  static void setActiveSelf(SceneObject& o, bool active) { o.activeSelf_ = active; }
  static void setEnabledFlag(Component& c, bool enabled) { c.enabled_ = enabled; }
  static void attach(SceneObject& o, std::unique_ptr<Component> c) { o.attach(std::move(c)); }
};

}  // namespace vantor
