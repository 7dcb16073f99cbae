#include "platform/engine/world_digest.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/engine/engine.h"
#include "platform/engine/scene_writer.h"

namespace vantor {

namespace {

// FNV-1a, 64 bits: small, and the same on every platform.
class Fnv {
 public:
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
  }
  void text(const std::string& s) {
    bytes(s.data(), s.size());
    bytes("", 1);  // a separator, so "ab"+"c" differs from "a"+"bc"
  }
  template <class T>
  void pod(const T& v) {
    static_assert(!std::is_same_v<T, std::size_t> || sizeof(T) == 8, "sizes go through count()");
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    bytes(b, sizeof(T));
  }
  /// A size, as 64 bits on every platform (the browser's are 32).
  void count(std::size_t n) { pod(static_cast<std::uint64_t>(n)); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 14695981039346656037ull;
};

// The written world by its values: numbers by their bits, so the digest
// does not hang on how a platform prints a float.
void hashValue(Fnv& h, const Value& v) {
  if (v.isNull()) {
    h.pod('n');
  } else if (v.isBool()) {
    h.pod(v.asBool() ? 't' : 'f');
  } else if (v.isNumber()) {
    h.pod('#');
    h.pod(v.asNumber());
  } else if (v.isString()) {
    h.pod('s');
    h.text(v.asString());
  } else if (v.isArray()) {
    h.pod('[');
    h.count(v.asArray().size());
    for (const Value& e : v.asArray()) hashValue(h, e);
  } else {
    h.pod('{');
    h.count(v.asObject().size());
    for (const auto& [key, e] : v.asObject()) {
      h.text(key);
      hashValue(h, e);
    }
  }
}

}  // namespace

std::string WorldDigest::hex() const {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

WorldDigest digestWorld(Engine& engine) {
  WorldDigest d;
  Fnv h;
  // The writer gives each object's name, tag, layer, active flag, transform
  // and components' fields, in hierarchy order, with exact numbers.
  SceneWriter::Scene scene;
  scene.roots = engine.roots();
  Value world;
  if (SceneWriter::toValue(engine, scene, world, d.problem, /*lenient=*/true)) hashValue(h, world);
  else h.text(d.problem);
  for (SceneObject* r : engine.roots())
    r->visit([&](SceneObject&) { return ++d.objects, true; });
  h.count(d.objects);
  Random copy = engine.random();  // its next draws stand for its state
  for (int i = 0; i < 4; ++i) h.pod(copy.nextU32());
  h.pod(engine.frameCount());
  h.pod(engine.timeExact());
  h.pod(engine.unscaledTimeExact());
  d.hash = h.value();
  return d;
}

}  // namespace vantor
