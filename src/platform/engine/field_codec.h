#pragma once
// How scene data becomes field values and back. FieldCodec<T>::read(field,
// value, ctx) sets one field from its scene value and throws SceneError with
// a short reason when the value does not fit; FieldCodec<T>::write(field, ctx)
// gives the scene value that reads back as the same field. Other modules add
// specialisations for their own field types (audio clips, for example), with
// both sides.

#include <array>
#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/value.h"

namespace vantor {

struct SceneError;
struct OpInfo;
class Engine;

/// A template: an object tree kept as data, copied into the scene on demand.
struct Template {
  std::string name;
  std::string file;   // where it was read from, for error messages
  Value data;         // object tree, as in a scene file
  std::function<SceneObject&(Engine&)> build;  // alternative for templates made in code
};
using TemplateRef = std::shared_ptr<const Template>;

struct OpArg;

/// A button wiring: an operation on a component, with the argument the scene gave.
struct OpCall {
  Ref<Component> target;
  std::string op;
  std::string component;  // the class the scene named, if any
  Value sceneArg;         // the argument as the scene wrote it
  std::function<void(const OpArg*)> bound;  // set by the loader once links resolve
  /// Calls the operation with the scene's argument, if the target still exists.
  void operator()() const {
    if (bound) bound(nullptr);
  }
  /// Calls it with another argument (a slider's new value).
  void call(const OpArg& arg) const {
    if (bound) bound(&arg);
  }
  explicit operator bool() const { return static_cast<bool>(bound); }
};

/// A wiring whose argument comes from the caller (a slider's value); the
/// scene may leave the argument out.
struct ValueCall : OpCall {};

/// What a field reader may ask of the scene being loaded.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual Engine& engine() = 0;
  /// Resolves an object path once every object of the load exists; `set`
  /// gets the object. An unknown path fails the load, naming this field.
  virtual void link(std::string path, std::function<void(SceneObject&)> set) = 0;
  /// The template of that name (this file's first, then the engine's).
  virtual TemplateRef findTemplate(const std::string& name) = 0;
  /// Wires an operation call; resolved with the links.
  virtual void linkCall(OpCall& call, const Value& v, bool argFromCaller) = 0;
};

/// What a field writer may ask of the scene being written.
class WriteContext {
 public:
  virtual ~WriteContext() = default;
  virtual Engine& engine() = 0;
  /// The path that names `o` in the file being written ("Canvas/Menu").
  /// Throws SceneError when no path would lead back to it.
  virtual std::string pathOf(const SceneObject& o) = 0;
};

[[noreturn]] void throwSceneError(const std::string& msg);
std::string describeValue(const Value& v);
/// The shortest number that reads back as `f` ("0.4", not 0.4000000059604645).
Value floatValue(float f);

template <class T, class = void>
struct FieldCodec;  // no codec: a compile error names the field type

template <>
struct FieldCodec<bool> {
  static void read(bool& f, const Value& v, LoadContext&) {
    if (!v.isBool()) throwSceneError("expected a boolean, got " + describeValue(v));
    f = v.asBool();
  }
  static Value write(bool f, WriteContext&) { return Value(f); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void read(T& f, const Value& v, LoadContext&) {
    if (!v.isNumber() || std::floor(v.asNumber()) != v.asNumber())
      throwSceneError("expected an integer, got " + describeValue(v));
    // Checked in double before the conversion, which is undefined outside
    // the type's range. The upper bound is exclusive: 2^63 as a double is
    // the first value past int64's maximum.
    double d = v.asNumber();
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (d < lo || d > hi || (hi >= 9.2e18 && d >= hi))
      throwSceneError("expected an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                      std::to_string(std::numeric_limits<T>::max()) + ", got " + describeValue(v));
    f = static_cast<T>(d);
  }
  static Value write(T f, WriteContext&) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t))
      if (f > static_cast<T>(std::numeric_limits<std::int64_t>::max())) return Value(static_cast<double>(f));
    return Value(static_cast<std::int64_t>(f));
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void read(T& f, const Value& v, LoadContext& ctx) {
    std::underlying_type_t<T> u{};
    FieldCodec<std::underlying_type_t<T>>::read(u, v, ctx);
    f = static_cast<T>(u);
  }
  static Value write(T f, WriteContext& ctx) {
    return FieldCodec<std::underlying_type_t<T>>::write(static_cast<std::underlying_type_t<T>>(f), ctx);
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void read(T& f, const Value& v, LoadContext&) {
    if (!v.isNumber()) throwSceneError("expected a number, got " + describeValue(v));
    // Beyond the type's range the field would hold infinity.
    if (std::fabs(v.asNumber()) > static_cast<double>(std::numeric_limits<T>::max()))
      throwSceneError("number too large for this field: " + describeValue(v));
    f = static_cast<T>(v.asNumber());
  }
  static Value write(T f, WriteContext&) {
    if (!std::isfinite(f)) throwSceneError("a number that is not finite cannot be written");
    if constexpr (std::is_same_v<T, float>) return floatValue(f);
    else return Value(static_cast<double>(f));
  }
};

template <>
struct FieldCodec<std::string> {
  static void read(std::string& f, const Value& v, LoadContext&) {
    if (!v.isString()) throwSceneError("expected a string, got " + describeValue(v));
    f = v.asString();
  }
  static Value write(const std::string& f, WriteContext&) { return Value(f); }
};

template <>
struct FieldCodec<Vec3> {
  static void read(Vec3& f, const Value& v, LoadContext&);
  static Value write(Vec3 f, WriteContext&);
};

/// Rotations are written as Euler angles in degrees, [x, y, z], to a
/// thousandth of a degree (so that a rotation written, read and written
/// again gives the same text).
template <>
struct FieldCodec<Quat> {
  static void read(Quat& f, const Value& v, LoadContext&);
  static Value write(Quat f, WriteContext&);
};

/// An object reference is its path in the scene ("Canvas/Menu"); null is empty.
template <>
struct FieldCodec<Ref<SceneObject>> {
  static void read(Ref<SceneObject>& f, const Value& v, LoadContext& ctx);
  static Value write(const Ref<SceneObject>& f, WriteContext& ctx);
};

std::string componentTypeName(const std::type_info& t);
/// The registered class name of a type, else its C++ name.
std::string componentClassName(Engine& engine, const std::type_info& t);
inline std::string componentClassName(LoadContext& ctx, const std::type_info& t) {
  return componentClassName(ctx.engine(), t);
}
/// The path of a component's object, which must find `c` again as the first
/// component of type `t` there.
std::string componentPath(const Component& c, bool (*isFirst)(const Component&), const std::type_info& t,
                          WriteContext& ctx);

/// A component reference is the path of its object; the first component of
/// the field's type there is taken.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void read(Ref<T>& f, const Value& v, LoadContext& ctx) {
    if (v.isNull()) {
      f.reset();
      return;
    }
    if (!v.isString()) throwSceneError("expected an object path, got " + describeValue(v));
    ctx.link(v.asString(), [&f, &ctx, path = v.asString()](SceneObject& o) {
      T* c = o.getComponent<T>();
      if (!c) throwSceneError("object '" + path + "' has no " + componentClassName(ctx, typeid(T)));
      f = c;
    });
  }
  static Value write(const Ref<T>& f, WriteContext& ctx) {
    const T* c = f.get();
    if (!c) return Value();
    auto isFirst = [](const Component& x) { return x.object().template getComponent<T>() == &x; };
    return Value(componentPath(*c, isFirst, typeid(T), ctx));
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static void read(std::vector<E>& f, const Value& v, LoadContext& ctx) {
    if (!v.isArray()) throwSceneError("expected an array, got " + describeValue(v));
    // Elements may be linked later, so the storage must not move after this.
    f.clear();
    f.resize(v.asArray().size());
    for (std::size_t i = 0; i < f.size(); ++i) readElement(f[i], v.asArray()[i], i, ctx);
  }
  static Value write(const std::vector<E>& f, WriteContext& ctx) {
    Value::Array a;
    for (std::size_t i = 0; i < f.size(); ++i) a.push_back(writeElement(f[i], i, ctx));
    return Value(std::move(a));
  }
  template <class X>
  static void readElement(X& x, const Value& v, std::size_t i, LoadContext& ctx);
  template <class X>
  static Value writeElement(const X& x, std::size_t i, WriteContext& ctx);
};

template <class E, std::size_t N>
struct FieldCodec<std::array<E, N>> {
  static void read(std::array<E, N>& f, const Value& v, LoadContext& ctx) {
    if (!v.isArray() || v.asArray().size() > N)
      throwSceneError("expected an array of at most " + std::to_string(N) + " elements, got " + describeValue(v));
    for (std::size_t i = 0; i < v.asArray().size(); ++i)
      FieldCodec<std::vector<E>>::readElement(f[i], v.asArray()[i], i, ctx);
  }
  static Value write(const std::array<E, N>& f, WriteContext& ctx) {
    Value::Array a;
    for (std::size_t i = 0; i < N; ++i) a.push_back(FieldCodec<std::vector<E>>::writeElement(f[i], i, ctx));
    return Value(std::move(a));
  }
};

/// A template is its name.
template <>
struct FieldCodec<TemplateRef> {
  static void read(TemplateRef& f, const Value& v, LoadContext& ctx);
  static Value write(const TemplateRef& f, WriteContext&) { return f ? Value(f->name) : Value(); }
};

/// A wiring is written as the scene gave it, with the path of its target's object.
template <>
struct FieldCodec<OpCall> {
  static void read(OpCall& f, const Value& v, LoadContext& ctx) { ctx.linkCall(f, v, false); }
  static Value write(const OpCall& f, WriteContext& ctx);
};

template <>
struct FieldCodec<ValueCall> {
  static void read(ValueCall& f, const Value& v, LoadContext& ctx) { ctx.linkCall(f, v, true); }
  static Value write(const ValueCall& f, WriteContext& ctx) { return FieldCodec<OpCall>::write(f, ctx); }
};

/// The values a number field takes; others fail the load. `orZero` lets 0
/// through as well, for fields where 0 means "work it out".
struct FieldRange {
  double min = 0;
  double max = 0;
  bool orZero = false;
  bool contains(double d) const { return (d >= min && d <= max) || (orZero && d == 0); }
  /// "a number from 0.02 to 2 (or 0)".
  std::string describe() const;
};

/// Throws "expected a number from MIN to MAX, got X" for a number outside `range`.
void checkRange(const Value& v, const FieldRange& range);

/// Plain structs with a describe(auto&) of their own are objects of fields:
///   static void describe(auto& b) {
///     b.field(VANTOR_FIELD(Settings::radius), FieldRange{0, 5}).field(VANTOR_FIELD(Settings::name));
///   }
template <class S>
class StructBuilder {
 public:
  template <class M, class C>
  StructBuilder& field(std::string name, M C::*member) {
    fields.push_back({std::move(name),
                      [member](S& s, const Value& v, LoadContext& ctx) { FieldCodec<M>::read(s.*member, v, ctx); },
                      [member](const S& s, WriteContext& ctx) { return FieldCodec<M>::write(s.*member, ctx); },
                      {},
                      {}});
    return *this;
  }
  template <class M, class C>
  StructBuilder& field(std::string name, M C::*member, FieldRange range) {
    static_assert(std::is_arithmetic_v<M>, "a range is for number fields");
    field(std::move(name), member);
    auto read = std::move(fields.back().read);
    fields.back().read = [read, range](S& s, const Value& v, LoadContext& ctx) {
      checkRange(v, range);
      read(s, v, ctx);
    };
    fields.back().range = range;
    fields.back().number = [member](const S& s) { return static_cast<double>(s.*member); };
    return *this;
  }
  struct F {
    std::string name;
    std::function<void(S&, const Value&, LoadContext&)> read;
    std::function<Value(const S&, WriteContext&)> write;
    std::optional<FieldRange> range;
    std::function<double(const S&)> number;  // the value, for fields with a range
  };
  std::vector<F> fields;
};

template <class S>
concept DescribedStruct = std::is_class_v<S> && !std::is_base_of_v<Component, S> && requires(StructBuilder<S>& b) {
  S::describe(b);
};

void readStructFields(const Value& v, const std::vector<std::string>& names,
                      const std::function<void(std::size_t, const Value&)>& setField);

/// The first field of `s` outside its range, as "NAME: expected ..., got X";
/// empty when every field is in range (for structs filled in code).
template <DescribedStruct S>
std::string outOfRange(const S& s) {
  StructBuilder<S> b;
  S::describe(b);
  for (auto& f : b.fields)
    if (f.range && !f.range->contains(f.number(s)))
      return f.name + ": expected " + f.range->describe() + ", got " + numberText(Value(f.number(s)));
  return {};
}

template <DescribedStruct S>
struct FieldCodec<S> {
  static void read(S& s, const Value& v, LoadContext& ctx) {
    StructBuilder<S> b;
    S::describe(b);
    std::vector<std::string> names;
    for (auto& f : b.fields) names.push_back(f.name);
    readStructFields(v, names, [&](std::size_t i, const Value& fv) { b.fields[i].read(s, fv, ctx); });
  }
  /// Every field, in registration order.
  static Value write(const S& s, WriteContext& ctx) {
    StructBuilder<S> b;
    S::describe(b);
    Value::Object o;
    for (auto& f : b.fields) o.emplace_back(f.name, writeAtFieldPath("." + f.name, [&] { return f.write(s, ctx); }));
    return Value(std::move(o));
  }
};

/// Runs `read` with ".name" or "[i]" added to the field path of any error.
void withFieldPath(const std::string& part, const std::function<void()>& read);
/// The same for a writer.
Value writeAtFieldPath(const std::string& part, const std::function<Value()>& write);

template <class E>
template <class X>
void FieldCodec<std::vector<E>>::readElement(X& x, const Value& v, std::size_t i, LoadContext& ctx) {
  withFieldPath("[" + std::to_string(i) + "]", [&] { FieldCodec<X>::read(x, v, ctx); });
}

template <class E>
template <class X>
Value FieldCodec<std::vector<E>>::writeElement(const X& x, std::size_t i, WriteContext& ctx) {
  return writeAtFieldPath("[" + std::to_string(i) + "]", [&] { return FieldCodec<X>::write(x, ctx); });
}

}  // namespace vantor
