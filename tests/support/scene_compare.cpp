/*
 * Walks two sets of scene trees in step and stops at the first mismatch, which it returns as text;
 * an empty string means none was found. Field values are compared as the JSON they are written to,
 * with each link turned into a place within its own set of roots, so two separate loads can match.
 * The round trip builds on this: it loads, writes, loads the writing and writes again, then
 * compares both texts and both trees.
 */
#include "support/scene_compare.h"

#include <algorithm>

#include "platform/engine/scene_writer.h"

namespace vantor::test {

namespace {

// Names an object by its place: "#1/#0" is the first child of the second root.
class PlacePaths final : public WriteContext {
 public:
  PlacePaths(Engine& engine, const std::vector<SceneObject*>& roots) : engine_(engine), roots_(roots) {}
  Engine& engine() override { return engine_; }
  // Climbs from the object to its root, putting each sibling index in front, so the second child
  // of the first root gives "#0/#1". Indexes keep siblings of the same name apart.
  std::string pathOf(const SceneObject& o) override {
    std::string place;
    const SceneObject* at = &o;
    while (const Transform* parent = at->transform().parent()) {
      const auto& kids = parent->children();
      auto i = std::find(kids.begin(), kids.end(), &at->transform()) - kids.begin();
      place = "/#" + std::to_string(i) + place;
      at = &parent->object();
    }
    auto r = std::find(roots_.begin(), roots_.end(), at);
    // A target under none of the roots has no place, so its ordinary path stands in, marked as
    // such.
    if (r == roots_.end()) return "outside:" + o.path();
    return "#" + std::to_string(r - roots_.begin()) + place;
  }

 private:
  Engine& engine_;
  const std::vector<SceneObject*>& roots_;
};

std::string text(const Value& v) { return toJson(v, false); }

std::string compare(Engine& e, SceneObject& a, SceneObject& b, PlacePaths& pa, PlacePaths& pb) {
  const std::string where = a.path() + ": ";
  if (a.name() != b.name()) return where + "name " + b.name();
  if (a.tag() != b.tag()) return where + "tag " + a.tag() + " against " + b.tag();
  if (a.layer() != b.layer()) return where + "layer";
  if (a.activeSelf() != b.activeSelf()) return where + "active";
  const Transform& ta = a.transform();
  const Transform& tb = b.transform();
  if (ta.localPosition() != tb.localPosition()) return where + "position";
  // Rotation alone has a tolerance; position and scale must match by their own operators.
  if (angleBetween(ta.localRotation(), tb.localRotation()) > 0.01f) return where + "rotation";
  if (ta.localScale() != tb.localScale()) return where + "scale";
  if (a.components().size() != b.components().size()) return where + "number of components";
  for (std::size_t i = 0; i < a.components().size(); ++i) {
    const Component& ca = *a.components()[i];
    const Component& cb = *b.components()[i];
    const ClassInfo* info = e.classOf(ca);
    // A component without class info stops here too, so the field loop never follows a null
    // pointer.
    if (!info || info != e.classOf(cb)) return where + "component " + std::to_string(i) + " of another class";
    if (ca.enabled() != cb.enabled()) return where + info->name + " enabled";
    for (const FieldInfo& f : info->fields) {
      std::string va, vb;
      try {
        va = text(f.write(ca, pa));
        vb = text(f.write(cb, pb));
      } catch (const SceneError& err) {
        // A field that can't be written counts as a difference, even if it would fail in both
        // trees.
        return where + info->name + "." + f.name + ": " + err.what();
      }
      if (va != vb) return where + info->name + "." + f.name + ": " + va + " against " + vb;
    }
  }
  // Children pair up by index, so the counts must agree before child(i) is taken from both.
  if (ta.childCount() != tb.childCount()) return where + "number of children";
  for (std::size_t i = 0; i < ta.childCount(); ++i)
    if (std::string d = compare(e, ta.child(i).object(), tb.child(i).object(), pa, pb); !d.empty()) return d;
  return {};
}

}  // namespace

std::string sceneDifference(Engine& engine, const std::vector<SceneObject*>& a, const std::vector<SceneObject*>& b) {
  if (a.size() != b.size()) return "number of root objects: " + std::to_string(a.size()) + " against " + std::to_string(b.size());
  // Each side needs its own roots: with one shared object, links inside b would come out as
  // "outside:".
  PlacePaths pa(engine, a), pb(engine, b);
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::string d = compare(engine, *a[i], *b[i], pa, pb); !d.empty()) return d;
  return {};
}

std::string roundTripProblem(Engine& engine, const std::filesystem::path& file) {
  // The staged objects of both loads stay until the engine goes.
  const std::string name = file.string();
  SceneLoader::Result first = SceneLoader::loadFile(engine, file);
  if (!first.error.empty()) return "first load: " + first.error;
  std::string written, again, error;
  if (!SceneWriter::write(engine, SceneWriter::of(first, name), written, error)) return "first writing: " + error;
  SceneLoader::Result second = SceneLoader::loadText(engine, written, name);
  if (!second.error.empty()) return "load of the writing: " + second.error + "\n" + written;
  if (!SceneWriter::write(engine, SceneWriter::of(second, name), again, error)) return "second writing: " + error;
  if (again != written) return "the writings differ:\n" + written + "\nagainst\n" + again;
  // Equal texts can't reveal something the writer drops both times, so the loaded trees are
  // compared as well.
  if (std::string d = sceneDifference(engine, first.roots, second.roots); !d.empty()) return "the loads differ: " + d;
  if (first.templates.size() != second.templates.size()) return "the loads see other templates";
  if (!(first.settings == second.settings)) return "the loads have other settings";
  return {};
}

}  // namespace vantor::test
