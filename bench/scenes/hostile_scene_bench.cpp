// Scene files made to exhaust the loader: thousands of templates, and a
// 4 MB file of them. The load (or its refusal) must grow with the file, not
// with its square; the label gives the file's size.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"

using namespace vantor;

namespace {

// N templates, each with a child made from a template a few before it (so
// no chain runs deeper than templates may nest), and one object made from
// the last.
std::string nestedTemplates(int n) {
  std::string s = R"({"templates": [{"name": "T0", "tag": "t"})";
  for (int i = 1; i < n; ++i)
    s += R"(, {"name": "T)" + std::to_string(i) + R"(", "children": [{"name": "c", "template": "T)" +
         std::to_string(i % 8 == 0 ? 0 : i - 1) + R"("}]})";
  s += R"(], "objects": [{"name": "Root", "template": "T)" + std::to_string(n - 1) + R"("}]})";
  return s;
}

// Flat templates up to `bytes` of file: nothing but their number.
std::string flatTemplatesOfSize(std::size_t bytes) {
  std::string s = R"({"templates": [{"name": "T0"})";
  for (int i = 1; s.size() < bytes; ++i) s += R"(, {"name": "T)" + std::to_string(i) + R"(", "tag": "t"})";
  s += R"(], "objects": []})";
  return s;
}

void load(benchmark::State& state, const std::string& text) {
  bool loaded = false;
  for (auto _ : state) {
    Engine engine;
    SceneLoader::Result r = SceneLoader::loadText(engine, text, "hostile.json");
    loaded = r.error.empty();
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel(std::to_string(text.size() / 1024) + " KiB, " + (loaded ? "loaded" : "refused"));
}

void BM_NestedTemplates(benchmark::State& state) { load(state, nestedTemplates(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_NestedTemplates)->Arg(4750)->Arg(9500)->Arg(19000)->Unit(benchmark::kMillisecond);

void BM_FlatTemplates(benchmark::State& state) {
  load(state, flatTemplatesOfSize(static_cast<std::size_t>(state.range(0)) << 10));
}
// 4096 KiB: the whole-file bound (a 4 MB scene loads or fails in well under a second).
BENCHMARK(BM_FlatTemplates)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// Plain objects up to `bytes` of file: more than one load may build.
std::string flatObjectsOfSize(std::size_t bytes) {
  std::string s = R"({"objects": [{"name": "o"})";
  while (s.size() < bytes) s += R"(, {"name": "o"})";
  return s + "]}";
}

void BM_FlatObjects(benchmark::State& state) {
  load(state, flatObjectsOfSize(static_cast<std::size_t>(state.range(0)) << 10));
}
BENCHMARK(BM_FlatObjects)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
