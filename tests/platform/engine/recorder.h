/*
 * Writes the lifecycle callbacks of a component into a list the test owns, so that the order
 * across several components can be compared. Where a callback has a hook, the entry goes in first,
 * so anything the hook sets off is listed after it.
 */
#pragma once
// A component that records its callbacks as "Name.onCreate", ... into a shared list.

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace vantor::test {

using Calls = std::vector<std::string>;

class Recorder : public Component {
 public:
  Recorder() = default;
  Recorder(std::string n, Calls* c, bool frames = false) : name(std::move(n)), calls(c), perFrame(frames) {}
  std::string name;
  // Not owned, and must outlive the component, as onDestroy may still write to it. Null turns
  // recording off; the hooks still run.
  Calls* calls = nullptr;
  bool perFrame = false;
  std::function<void(Recorder&)> onFrameHook;
  std::function<void(Recorder&)> onCreateHook;
  std::function<void(Recorder&)> onEnableHook;

  void rec(const char* what) {
    if (calls) calls->push_back(name + "." + what);
  }
  void onCreate() override {
    rec("onCreate");
    if (onCreateHook) onCreateHook(*this);
  }
  void onEnable() override {
    rec("onEnable");
    if (onEnableHook) onEnableHook(*this);
  }
  void onStart() override { rec("onStart"); }
  void onFrame() override {
    if (perFrame) rec("onFrame");
    if (onFrameHook) onFrameHook(*this);
  }
  void onDisable() override { rec("onDisable"); }
  void onDestroy() override { rec("onDestroy"); }
};

}  // namespace vantor::test
