#pragma once
// Writes a scene back as a scene file (scene_loader.h), through the same
// class registration that reads it: objects and their transforms, components
// with the fields that differ from their class's defaults, links as object
// paths, wiring as the scene gave it, and the file's own templates, imports
// and settings as they were read. Loading what was written gives the same
// objects, fields and links; objects made from templates are written out in
// full.
//
//   auto loaded = SceneLoader::loadFile(engine, "scenes/level.json");
//   std::string json, error;
//   if (!SceneWriter::write(engine, SceneWriter::of(loaded, "scenes/level.json"), json, error)) log(error);

#include <string>
#include <vector>

#include "platform/engine/scene_loader.h"

namespace vantor {

class SceneWriter {
 public:
  struct Scene {
    std::vector<SceneObject*> roots;
    Value settings;                      // the "settings" object, or null
    std::vector<TemplateRef> templates;  // written as they were read
    std::vector<std::string> imports;
  };

  /// What a load of `file` gave, with the templates of that file itself
  /// (the imported ones stay in their files).
  static Scene of(const SceneLoader::Result& loaded, const std::string& file);

  /// The scene file's JSON; false and `error` ("cannot write object 'PATH':
  /// field 'FIELD': REASON") when something in it has no scene-file form.
  /// `lenient` (for digests of a running world, never for files): a field
  /// with no scene-file form is written as the text of why, and a component
  /// of no registered class as its class name alone.
  static bool toValue(Engine& engine, const Scene& scene, Value& out, std::string& error, bool lenient = false);
  static bool write(Engine& engine, const Scene& scene, std::string& json, std::string& error);
};

}  // namespace vantor
