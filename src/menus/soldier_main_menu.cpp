/*
 * Keeps one clip playing on this object's own ClipPlayer by polling it each frame.
 */
#include "menus/soldier_main_menu.h"

#include "platform/anim/anim.h"
#include "platform/engine/engine.h"

namespace vantor {

void SoldierMainMenu::onCreate() {
  if (ClipPlayer* own = object().getComponent<ClipPlayer>()) own->Play(kClip);
  // The speed is set on the linked player, which need not be this object's own.
  if (ClipPlayer* a = anim.get())
    if (ClipState* s = a->state(kClip)) s->speed = kClipSpeed;
}

void SoldierMainMenu::onFrame() {
  engine().setTimeScale(1);
  ClipPlayer* own = object().getComponent<ClipPlayer>();
  if (own && !own->IsPlaying(kClip)) own->Play(kClip);
}

}  // namespace vantor
