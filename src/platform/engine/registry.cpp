/*
 * Looks up registered classes and settings sections, calls operations by name, and converts field
 * values between scene data and C++ types. Readers report bad input through throwSceneError, which
 * stamps the error with a per-thread path of the parts being read. Nested reads extend that path
 * with FieldPathScope objects, which must be destroyed in reverse order of creation. Reading
 * resolves objects and templates through LoadContext; writing turns objects back into paths
 * through WriteContext.
 */
#include "platform/engine/registry.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/engine/engine.h"
#include "platform/engine/field_path.h"

namespace vantor {

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  for (auto& c : classes_)
    if (c->name == name) return c.get();
  return nullptr;
}

// Matches the exact type only; an unregistered class derived from a registered one gives nullptr.
const ClassInfo* ClassRegistry::find(std::type_index type) const {
  for (auto& c : classes_)
    if (c->type == type) return c.get();
  return nullptr;
}

// The result points into the settings vector, so adding another section may invalidate it.
const SettingsInfo* ClassRegistry::findSettings(std::string_view name) const {
  for (auto& s : settings_)
    if (s.name == name) return &s;
  return nullptr;
}

// These pointers survive later registrations, because the registry holds each ClassInfo in its own
// allocation.
std::vector<const ClassInfo*> ClassRegistry::all() const {
  std::vector<const ClassInfo*> out;
  for (auto& c : classes_) out.push_back(c.get());
  return out;
}

// False means the class is unregistered or has no such operation. The argument's kind is not
// compared with the operation's, so the caller must fill the member that the parameter type reads,
// such as f for a float.
bool callOperation(Component& c, std::string_view op, const OpArg& arg) {
  const ClassInfo* info = c.engine().classOf(c);
  const OpInfo* o = info ? info->op(op) : nullptr;
  if (!o) return false;
  o->call(c, arg);
  return true;
}

// ---- field paths for error messages --------------------------------------------

namespace {
// One path per thread, so reads on different threads don't mix their parts.
thread_local std::vector<std::string> tFieldPath;
}

FieldPathScope::FieldPathScope(std::string part) { tFieldPath.push_back(std::move(part)); }
FieldPathScope::~FieldPathScope() { tFieldPath.pop_back(); }

std::string currentFieldPath() {
  std::string out;
  for (auto& p : tFieldPath) {
    // A dot goes only between plain names: "sounds", "[2]" and ".clip" join to "sounds[2].clip".
    if (!out.empty() && p.front() != '[' && p.front() != '.') out += '.';
    out += p;
  }
  return out;
}

void withFieldPath(const std::string& part, const std::function<void()>& read) {
  FieldPathScope scope(part);
  read();
}

Value writeAtFieldPath(const std::string& part, const std::function<Value()>& write) {
  FieldPathScope scope(part);
  return write();
}

void throwSceneError(const std::string& msg) {
  SceneError e(msg);
  // The path must be copied before the throw, since unwinding destroys the scopes and empties it.
  e.fieldPath = currentFieldPath();
  throw e;
}

std::string describeValue(const Value& v) {
  if (v.isString()) return "the string \"" + v.asString() + "\"";
  if (v.isNumber()) return "the number " + numberText(v);
  if (v.isBool()) return v.asBool() ? "true" : "false";
  return v.kindName();
}

std::string componentTypeName(const std::type_info& t) {
  int status = 0;
  // The demangled name is allocated with malloc and owned by the caller, hence the free below,
  // which also accepts null.
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && d ? d : t.name();
  std::free(d);
  // 8 is the length of "vantor::"; only a leading prefix is dropped, not one inside template
  // arguments.
  if (name.rfind("vantor::", 0) == 0) name = name.substr(8);
  return name;
}

std::string componentClassName(Engine& engine, const std::type_info& t) {
  if (const ClassInfo* info = engine.registry().find(std::type_index(t))) return info->name;
  return componentTypeName(t);
}

std::string componentPath(const Component& c, bool (*isFirst)(const Component&), const std::type_info& t,
                          WriteContext& ctx) {
  // A scene file names a component by its object: the first of the type there.
  if (!isFirst(c))
    throwSceneError("names a " + componentClassName(ctx.engine(), t) + " on '" + c.object().path() +
                    "' that is not the first there, which a scene file cannot say");
  return ctx.pathOf(c.object());
}

// ---- codecs ---------------------------------------------------------------------

static float number(const Value& v, const char* what) {
  if (!v.isNumber()) throwSceneError(std::string("expected a number for ") + what + ", got " + describeValue(v));
  return static_cast<float>(v.asNumber());
}

void FieldCodec<Vec3>::read(Vec3& f, const Value& v, LoadContext&) {
  if (v.isArray() && v.asArray().size() == 3) {
    auto& a = v.asArray();
    f = {number(a[0], "x"), number(a[1], "y"), number(a[2], "z")};
    return;
  }
  if (v.isObject()) {
    // Works on a copy, so unnamed members keep their current value and an error leaves the field
    // untouched: {"y": 5} read over (1, 2, 3) gives (1, 5, 3).
    Vec3 r = f;
    for (auto& [k, e] : v.asObject()) {
      if (k == "x") r.x = number(e, "x");
      else if (k == "y") r.y = number(e, "y");
      else if (k == "z") r.z = number(e, "z");
      else throwSceneError("unknown vector member '" + k + "'");
    }
    f = r;
    return;
  }
  throwSceneError("expected a vector [x, y, z], got " + describeValue(v));
}

Value floatValue(float f) {
  char buf[32];
  // Without a precision, to_chars gives the shortest text that reads back as the same float. 0.1f
  // becomes "0.1", where widening it to double would show 0.10000000149.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  if (ec != std::errc()) return Value(static_cast<double>(f));
  std::string text(buf, end);
  return Value::written(std::strtod(text.c_str(), nullptr), text);
}

Value FieldCodec<Vec3>::write(Vec3 f, WriteContext& ctx) {
  return Value(Value::Array{FieldCodec<float>::write(f.x, ctx), FieldCodec<float>::write(f.y, ctx),
                            FieldCodec<float>::write(f.z, ctx)});
}

void FieldCodec<Quat>::read(Quat& f, const Value& v, LoadContext& ctx) {
  // Angles start from a default Vec3, not the current rotation, so a partial object does not keep
  // the field's other angles.
  Vec3 e;
  FieldCodec<Vec3>::read(e, v, ctx);
  f = Quat::euler(e);
}

Value FieldCodec<Quat>::write(Quat f, WriteContext& ctx) {
  Vec3 e = f.eulerAngles();
  // Rounds to thousandths of a degree. 359.9996 rounds up to 360 and is written as 0; -0.0001
  // rounds to -0, which equals 0 and loses its sign.
  auto round = [](float a) {
    float r = std::round(a * 1000.0f) / 1000.0f;
    return r >= 360.0f || r == 0.0f ? 0.0f : r;  // no 360 and no -0
  };
  return FieldCodec<Vec3>::write({round(e.x), round(e.y), round(e.z)}, ctx);
}

void FieldCodec<Ref<SceneObject>>::read(Ref<SceneObject>& f, const Value& v, LoadContext& ctx) {
  if (v.isNull()) {
    f.reset();
    return;
  }
  if (!v.isString()) throwSceneError("expected an object path, got " + describeValue(v));
  // The callback holds the field by reference, so the field must stay at the same address until
  // the context has run it.
  ctx.link(v.asString(), [&f](SceneObject& o) { f = &o; });
}

Value FieldCodec<Ref<SceneObject>>::write(const Ref<SceneObject>& f, WriteContext& ctx) {
  const SceneObject* o = f.get();
  return o ? Value(ctx.pathOf(*o)) : Value();
}

Value FieldCodec<OpCall>::write(const OpCall& f, WriteContext& ctx) {
  const Component* target = f.target.get();
  // An unbound call, or one whose target has been destroyed, is written as an empty value.
  if (!f.bound || !target) return Value();
  Value::Object o{{"object", Value(ctx.pathOf(target->object()))}};
  if (!f.component.empty()) o.emplace_back("component", Value(f.component));
  o.emplace_back("op", Value(f.op));
  if (!f.sceneArg.isNull()) o.emplace_back("arg", f.sceneArg);
  return Value(std::move(o));
}

void FieldCodec<TemplateRef>::read(TemplateRef& f, const Value& v, LoadContext& ctx) {
  if (v.isNull()) {
    f.reset();
    return;
  }
  if (!v.isString()) throwSceneError("expected a template name, got " + describeValue(v));
  f = ctx.findTemplate(v.asString());
  // The lookup result is already assigned here, so an unknown name leaves the field empty and not
  // at its earlier value.
  if (!f) throwSceneError("unknown template '" + v.asString() + "'");
}

std::string FieldRange::describe() const {
  return "a number from " + numberText(Value(min)) + " to " + numberText(Value(max)) + (orZero ? " (or 0)" : "");
}

// Values that aren't numbers pass through unchecked, so rejecting a wrong kind is left to whatever
// reads the value.
void checkRange(const Value& v, const FieldRange& range) {
  if (v.isNumber() && !range.contains(v.asNumber()))
    throwSceneError("expected " + range.describe() + ", got " + describeValue(v));
}

// setField gets the index of the key in names: with names "clip" and "volume", the key "volume"
// calls setField(1, ...). Calls follow the order of the data, and fields missing from it get no
// call, so they keep their values.
void readStructFields(const Value& v, const std::vector<std::string>& names,
                      const std::function<void(std::size_t, const Value&)>& setField) {
  if (!v.isObject()) throwSceneError("expected an object of fields, got " + describeValue(v));
  for (auto& [k, fv] : v.asObject()) {
    std::size_t i = 0;
    while (i < names.size() && names[i] != k) ++i;
    if (i == names.size()) {
      // Puts the unknown key itself on the path, so the error names it.
      FieldPathScope scope("." + k);
      throwSceneError("unknown field");
    }
    FieldPathScope scope("." + k);
    setField(i, fv);
  }
}

}  // namespace vantor
