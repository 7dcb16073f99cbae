#include "platform/engine/routine.h"

#include "platform/engine/engine.h"

namespace vantor {

bool Routine::await_suspend(Handle caller) {
  auto& cp = caller.promise();
  auto& p = handle.promise();
  p.engine = cp.engine;
  p.parent = caller;
  cp.child = handle;
  cp.wait = WaitKind::Child;
  handle.resume();  // the child runs at once, up to its first wait
  if (handle.done()) {
    cp.child = {};
    cp.wait = WaitKind::None;
    return false;  // it ended without waiting: the caller goes on now
  }
  return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  Engine* e = p.engine;
  p.wait = kind;
  p.waitFrame = e ? e->frameCount() : 0;
  switch (kind) {
    case WaitKind::GameTime: p.waitUntil = (e ? e->timeExact() : 0) + seconds; break;
    case WaitKind::RealTime: p.waitUntil = (e ? e->unscaledTimeExact() : 0) + seconds; break;
    case WaitKind::Until: p.predicate = std::move(predicate); break;
    default: break;
  }
}

}  // namespace vantor
