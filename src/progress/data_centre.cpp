#include "progress/data_centre.h"

#include "progress/prefs_store.h"

namespace vantor {

static_assert(sizeof(int) == 4, "stored ints are 32-bit");

void DataCentre::Save() {
  PrefsStore::SetInt("Coins", Coins);
  PrefsStore::SetInt("SCORE", SCORE);
  PrefsStore::SetInt("NOADS", NOADS);
  PrefsStore::SetInt("equipedGun", equipedGun);
  PrefsStore::SetInt("SelectedWeaponMenu", SelectedWeaponMenu);
  PrefsStore::SetFloat("MUSIC", MUSIC);
  PrefsStore::SetFloat("SOUND", SOUND);
  SaveArray(UnlockLevel1, "UnlockLevel1");
  SaveArray(UnlockLevel2, "UnlockLevel2");
  SaveArray(UnlockLevel3, "UnlockLevel3");
  SaveArray(UnlockBase, "UnlockBase");
  SaveArray(UnlockWeapon, "UnlockWeapon");
  PrefsStore::SetInt("AdsIncrement1000", AdsIncrement1000);
  PrefsStore::SetInt("AdsIncrement2000", AdsIncrement2000);
  PrefsStore::SetInt("AdsIncrement5000", AdsIncrement5000);
  PrefsStore::SetInt("AdsIncrement15000", AdsIncrement15000);
  PrefsStore::SetInt("AdsIncrement50000", AdsIncrement50000);
  PrefsStore::SetInt("LIKEGAMECOUNTER", LIKEGAMECOUNTER);
  PrefsStore::SetBool("LIKEGAME", LIKEGAME);
  PrefsStore::SetBool("RATEGAME", RATEGAME);
  PrefsStore::Flush();
}

void DataCentre::Load() {
  Coins = PrefsStore::GetInt("Coins", Coins);
  SCORE = PrefsStore::GetInt("SCORE", SCORE);
  NOADS = PrefsStore::GetInt("NOADS", NOADS);
  equipedGun = PrefsStore::GetInt("equipedGun", equipedGun);
  SelectedWeaponMenu = PrefsStore::GetInt("SelectedWeaponMenu", SelectedWeaponMenu);
  MUSIC = PrefsStore::GetFloat("MUSIC", MUSIC);
  SOUND = PrefsStore::GetFloat("SOUND", SOUND);
  LoadArray(UnlockLevel1, "UnlockLevel1");
  LoadArray(UnlockLevel2, "UnlockLevel2");
  LoadArray(UnlockLevel3, "UnlockLevel3");
  AdsIncrement1000 = PrefsStore::GetInt("AdsIncrement1000", AdsIncrement1000);
  AdsIncrement2000 = PrefsStore::GetInt("AdsIncrement2000", AdsIncrement2000);
  AdsIncrement5000 = PrefsStore::GetInt("AdsIncrement5000", AdsIncrement5000);
  AdsIncrement15000 = PrefsStore::GetInt("AdsIncrement15000", AdsIncrement15000);
  AdsIncrement50000 = PrefsStore::GetInt("AdsIncrement50000", AdsIncrement50000);
  LIKEGAME = PrefsStore::GetBool("LIKEGAME", LIKEGAME);
  RATEGAME = PrefsStore::GetBool("RATEGAME", RATEGAME);
  LIKEGAMECOUNTER = PrefsStore::GetInt("LIKEGAMECOUNTER", LIKEGAMECOUNTER);
  LoadArray(UnlockBase, "UnlockBase");
  LoadArray(UnlockWeapon, "UnlockWeapon");
}

void DataCentre::SaveArray(std::span<const bool> array, const std::string& tag) {
  for (std::size_t i = 0; i < array.size(); ++i) PrefsStore::SetBool(tag + std::to_string(i), array[i]);
}

void DataCentre::LoadArray(std::span<bool> array, const std::string& tag) {
  for (std::size_t i = 0; i < array.size(); ++i) array[i] = PrefsStore::GetBool(tag + std::to_string(i), array[i]);
}

void DataCentre::ResetForTests() {
  CurrentLevel = 0;
  SelectedWeaponMenu = 0;
  BaseID = 0;
  Coins = 100;
  SCORE = 0;
  NOADS = 0;
  LIKEGAME = false;
  RATEGAME = false;
  LIKEGAMECOUNTER = 0;
  UnlockLevel1 = {true};
  UnlockLevel2 = {true};
  UnlockLevel3 = {true};
  UnlockBase = {true, false, false};
  equipedGun = 5;
  isTutorialWatched = false;
  MUSIC = 1.0f;
  SOUND = 1.0f;
  UnlockWeapon = {true};
  WeaponPrice = {0, 8000, 20000, 43000, 75000};
  AdsIncrement1000 = 0;
  AdsIncrement2000 = 0;
  AdsIncrement5000 = 0;
  AdsIncrement15000 = 0;
  AdsIncrement50000 = 0;
  PrefsStore::reset();
}

}  // namespace vantor
