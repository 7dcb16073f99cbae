/*
 * Turns the unlock flags in DataCentre into hidden lock overlays and writes the pressed base
 * button back as BaseID, which counts from 1.
 */
#include "menus/mode_selection.h"

#include "menus/screen_helpers.h"
#include "progress/data_centre.h"

namespace vantor {

// Overlays are only ever hidden here; a Locks list shorter than UnlockBase is tolerated.
void ModeSelection::onEnable() {
  // Locked bases keep whatever the scene shows for them.
  for (std::size_t i = 0; i < DataCentre::UnlockBase.size(); ++i)
    if (DataCentre::UnlockBase[i] && i < Locks.size()) setActive(Locks[i], false);
  engine().setSleepTimeout(kNeverSleep);
}

void ModeSelection::Base01() { DataCentre::BaseID = 1; }
void ModeSelection::Base02() { DataCentre::BaseID = 2; }
void ModeSelection::Base03() { DataCentre::BaseID = 3; }

void ModeSelection::RateUs() {
  if (!otherGameLink.empty()) engine().openLink(otherGameLink);
}

}  // namespace vantor
