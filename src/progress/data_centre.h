#pragma once
// DataCentre: the player's progress and settings while the game runs: coins,
// score, unlocks, the equipped weapon, the two volume levels, the prompt
// answers and the base and level of the current run. Every field is static
// and public and read directly by any component; game code changes coins,
// score, unlocks and the equipped weapon through Progress (progress.h). Save writes the
// stored ones into the preferences store and flushes it, Load reads them back
// from the store's table (not the file). Every change that must last is
// followed at once by Save.
//
// It is declared a component class so scenes may carry it, but nothing hangs
// on instances.
//
// Stored keys: every stored field is kept under its own name: ints "Coins",
// "SCORE", "NOADS", "equipedGun", "SelectedWeaponMenu", "AdsIncrement1000" ...
// "AdsIncrement50000", "LIKEGAMECOUNTER"; floats "MUSIC", "SOUND"; bools
// "LIKEGAME", "RATEGAME" and one per array element under the array's name
// followed by its index ("UnlockLevel10" is element 0 of UnlockLevel1,
// "UnlockBase2" element 2 of UnlockBase). A save writes 53 entries.
// CurrentLevel, BaseID, isTutorialWatched and WeaponPrice live only for the
// run. One table in data_centre.cpp names every field once and drives Load,
// Save, the test reset and fields().
//
// The program opens the store with Open before any scene runs, so the saved
// progress is in the fields before anything can change or save them; a Save
// on a store whose table was never loaded into the fields loads it first, so
// it never writes the initial values over saved progress. Until the store is
// configured it keeps everything in memory.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/object.h"

namespace vantor {

class Log;
struct NumberFormat;
enum class FolderHold : std::uint8_t;

/// One field of DataCentre as tools see it.
struct DataCentreField {
  std::string_view name;  // also its key in the store, or its elements' tag
  bool stored;
  std::variant<int*, float*, bool*, std::span<bool>, std::span<int>> value;
};

class DataCentre : public Component {
 public:
  DataCentre() {}

  static inline int CurrentLevel = 0;        // level index within the base (level number - 1)
  static inline int SelectedWeaponMenu = 0;  // weapon shown in the shop
  static inline int BaseID = 0;              // base being played: 1, 2 or 3
  static inline int Coins = 100;
  static inline int SCORE = 0;
  static inline int NOADS = 0;  // non-zero: the menus skip their ads
  static inline bool LIKEGAME = false;
  static inline bool RATEGAME = false;
  static inline int LIKEGAMECOUNTER = 0;
  static inline std::array<bool, 10> UnlockLevel1 = {true};
  static inline std::array<bool, 10> UnlockLevel2 = {true};
  static inline std::array<bool, 10> UnlockLevel3 = {true};
  static inline std::array<bool, 3> UnlockBase = {true, false, false};
  static inline int equipedGun = 5;  // index in the player's weapon inventory
  static inline bool isTutorialWatched = false;
  static inline float MUSIC = 1.0f;  // 0 to 1
  static inline float SOUND = 1.0f;  // 0 to 1
  static inline std::array<bool, 5> UnlockWeapon = {true};
  static inline std::array<int, 5> WeaponPrice = {0, 8000, 20000, 43000, 75000};
  // Stored counters that the game reads and writes back unchanged.
  static inline int AdsIncrement1000 = 0;
  static inline int AdsIncrement2000 = 0;
  static inline int AdsIncrement5000 = 0;
  static inline int AdsIncrement15000 = 0;
  static inline int AdsIncrement50000 = 0;

  /// Writes every stored field into the store, then flushes the store to the file.
  static void Save();
  /// Reads every stored field back from the store, the field's value as default.
  static void Load();
  /// SetBool of tag + i for every element.
  static void SaveArray(std::span<const bool> array, const std::string& tag);
  /// array[i] = GetBool(tag + i, array[i]) for every element.
  static void LoadArray(std::span<bool> array, const std::string& tag);

  /// Binds the store to `<dataDirectory>/a.bin`, holds the folder (see
  /// PrefsStore::hold), reads the file and loads every stored field. Empty on
  /// success; otherwise why the folder is refused, and the store is left in
  /// memory only.
  static std::string Open(const std::filesystem::path& dataDirectory, Log* log, const NumberFormat& format,
                          FolderHold hold);

  /// Every field, stored ones first in the order Load reads them.
  static std::span<const DataCentreField> fields();

  /// Test hook: every field back to its initial value, and the store back to
  /// its unconfigured, unread state.
  static void ResetForTests();

  static void describe(auto&) {}

 private:
  // PrefsStore::generation() of the table last loaded into the fields.
  static inline std::uint64_t loadedGeneration_ = UINT64_MAX;
};

}  // namespace vantor
