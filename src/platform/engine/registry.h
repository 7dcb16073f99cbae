#pragma once
// The class registry: every component class registers its data name, its
// scene-configured fields and its named operations, once:
//
//   class Door : public Component {
//    public:
//     float speed = 2.0f;                 // default lives at the field
//     Ref<SceneObject> target;
//     void Open();
//     void SetSpeed(float s);
//     static void describe(auto& c) {
//       c.field(VANTOR_FIELD(Door::speed)).field(VANTOR_FIELD(Door::target));
//       c.op(VANTOR_OP(Door::Open)).op(VANTOR_OP(Door::SetSpeed));
//     }
//   };
//   registry.add<Door>();
//
// A derived class calls its base's describe first to inherit fields and ops.
// Scene files then set fields by name (field_codec.h) and buttons call
// operations by name with one optional argument.

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/type_name.h"
#include "platform/engine/value.h"

namespace vantor {

struct Template;
class LoadContext;
class WriteContext;

/// An error in scene data. The loader adds the file and object path.
struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
  std::string fieldPath;  // "sounds[2].clip": where inside the field it went wrong
};

/// Argument of an operation call: nothing, a number, a text or an object.
struct OpArg {
  enum class Kind : std::uint8_t { None, Int, Float, String, Object };
  Kind kind = Kind::None;
  int i = 0;
  float f = 0;
  std::string s;
  Ref<SceneObject> object;
};

/// Whether a number becomes an int or a float without leaving the type's
/// range: beyond it the conversion is undefined.
inline bool fitsInt(double d) { return d >= -2147483648.0 && d < 2147483648.0; }
inline bool fitsFloat(double d) { return std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()); }

// How an operation's parameter type maps to a scene argument.
template <class A, class = void>
struct OpArgTraits;
template <>
struct OpArgTraits<int> {
  static constexpr OpArg::Kind kind = OpArg::Kind::Int;
  static int get(const OpArg& a) { return a.i; }
};
template <>
struct OpArgTraits<bool> {
  static constexpr OpArg::Kind kind = OpArg::Kind::Int;
  static bool get(const OpArg& a) { return a.i != 0; }
};
template <>
struct OpArgTraits<float> {
  static constexpr OpArg::Kind kind = OpArg::Kind::Float;
  static float get(const OpArg& a) { return a.f; }
};
template <>
struct OpArgTraits<std::string> {
  static constexpr OpArg::Kind kind = OpArg::Kind::String;
  static const std::string& get(const OpArg& a) { return a.s; }
};
template <>
struct OpArgTraits<SceneObject*> {
  static constexpr OpArg::Kind kind = OpArg::Kind::Object;
  static SceneObject* get(const OpArg& a) { return a.object.get(); }
};
template <>
struct OpArgTraits<Ref<SceneObject>> {
  static constexpr OpArg::Kind kind = OpArg::Kind::Object;
  static Ref<SceneObject> get(const OpArg& a) { return a.object; }
};
/// A component parameter gets the first component of its type on the argument object.
template <class T>
struct OpArgTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr OpArg::Kind kind = OpArg::Kind::Object;
  static T* get(const OpArg& a) { return a.object ? a.object->getComponent<T>() : nullptr; }
};

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Value&, LoadContext&)> read;
  std::function<Value(const Component&, WriteContext&)> write;
};

struct OpInfo {
  std::string name;
  OpArg::Kind arg = OpArg::Kind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> matches;  // is this class or derived from it
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  const FieldInfo* field(std::string_view n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const OpInfo* op(std::string_view n) const {
    for (auto& o : ops)
      if (o.name == n) return &o;
    return nullptr;
  }
};

/// A section of a scene file's "settings" ("navigation"): a plain struct
/// with a describe() of its own, read by the same codecs as fields.
struct SettingsInfo {
  std::string name;
  std::vector<std::string> fields;
  /// Reads the section as the loader does; throws SceneError.
  std::function<void(const Value&, LoadContext&)> check;
};

template <class T>
class ClassBuilder;

class ClassRegistry {
 public:
  template <class T>
  ClassInfo& add(std::string name);
  /// Registers T under its own class name.
  template <class T>
  ClassInfo& add() { return add<T>(std::string(typeName<T>())); }
  /// Registers the settings section `name`, read into S.
  template <class S>
  void addSettings(std::string name);

  const ClassInfo* find(std::string_view name) const;
  const ClassInfo* find(std::type_index type) const;
  std::vector<const ClassInfo*> all() const;
  const SettingsInfo* findSettings(std::string_view name) const;
  const std::vector<SettingsInfo>& allSettings() const { return settings_; }

 private:
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::vector<SettingsInfo> settings_;
};

/// Calls a registered operation on a component. False if there is none of that name.
bool callOperation(Component& c, std::string_view op, const OpArg& arg = {});

}  // namespace vantor

#include "platform/engine/field_codec.h"

namespace vantor {

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class M, class C>
  ClassBuilder& field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    for (auto& f : info_.fields)
      if (f.name == name) throw std::logic_error("field registered twice: " + name);
    info_.fields.push_back(
        {std::move(name),
         [member](Component& c, const Value& v, LoadContext& ctx) {
           FieldCodec<M>::read(static_cast<C&>(static_cast<T&>(c)).*member, v, ctx);
         },
         [member](const Component& c, WriteContext& ctx) {
           return FieldCodec<M>::write(static_cast<const C&>(static_cast<const T&>(c)).*member, ctx);
         }});
    return *this;
  }

  template <class C>
  ClassBuilder& op(std::string name, void (C::*fn)()) {
    addOp(std::move(name), OpArg::Kind::None, [fn](Component& c, const OpArg&) { (static_cast<C&>(static_cast<T&>(c)).*fn)(); });
    return *this;
  }
  template <class C, class A>
  ClassBuilder& op(std::string name, void (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    OpArg::Kind kind = OpArgTraits<Arg>::kind;
    addOp(std::move(name), kind, [fn](Component& c, const OpArg& a) {
      (static_cast<C&>(static_cast<T&>(c)).*fn)(OpArgTraits<Arg>::get(a));
    });
    return *this;
  }

 private:
  void addOp(std::string name, OpArg::Kind kind, std::function<void(Component&, const OpArg&)> call) {
    for (auto& o : info_.ops)
      if (o.name == name) {  // a derived class overrides an inherited operation
        o.arg = kind;
        o.call = std::move(call);
        return;
      }
    info_.ops.push_back({std::move(name), kind, std::move(call)});
  }
  ClassInfo& info_;
};

template <class S>
void ClassRegistry::addSettings(std::string name) {
  if (findSettings(name)) throw std::logic_error("settings section registered twice: " + name);
  StructBuilder<S> b;
  S::describe(b);
  std::vector<std::string> fields;
  for (auto& f : b.fields) fields.push_back(f.name);
  settings_.push_back({std::move(name), std::move(fields), [](const Value& v, LoadContext& ctx) {
                         S s{};
                         FieldCodec<S>::read(s, v, ctx);
                       }});
}

template <class T>
ClassInfo& ClassRegistry::add(std::string name) {
  static_assert(std::is_base_of_v<Component, T>);
  if (find(name) || find(std::type_index(typeid(T))))
    throw std::logic_error("class registered twice: " + name);
  auto info = std::make_unique<ClassInfo>();
  info->name = std::move(name);
  info->type = typeid(T);
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info->create = [] { return std::unique_ptr<Component>(new T()); };
  info->matches = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  ClassBuilder<T> b(*info);
  if constexpr (requires { T::describe(b); }) T::describe(b);
  classes_.push_back(std::move(info));
  return *classes_.back();
}

}  // namespace vantor
