#pragma once
// Where the components' own work goes, by class: each onFrame, onPhysicsStep,
// routine step and delayed call timed and summed under its component's class.
// A profiler's view for benchmarks, off unless asked for
// (Engine::setClassTiming): it reads the clock twice a call.

#include <chrono>
#include <cstdint>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace vantor {

class Component;
class ClassRegistry;

/// One class's share: nanoseconds and calls, summed since timing was turned on.
struct ClassTime {
  std::string name;
  std::uint64_t nanos = 0;
  std::uint64_t calls = 0;
};

class ClassTiming {
 public:
  /// Runs f (a callback of `c`), timing it under c's class.
  template <class F>
  void time(const Component& c, F&& f) {
    const std::type_index type = typeOf(c);  // before f, which may end c
    const auto start = std::chrono::steady_clock::now();
    f();
    add(type, static_cast<std::uint64_t>(
                  std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()));
  }
  /// Every class timed, most time first, named by the registry where it knows them.
  std::vector<ClassTime> times(const ClassRegistry& registry) const;

 private:
  static std::type_index typeOf(const Component& c);
  void add(std::type_index type, std::uint64_t nanos);

  std::unordered_map<std::type_index, ClassTime> byType_;
};

}  // namespace vantor
