#include "progress/data_centre.h"

#include <tuple>
#include <vector>

#include "progress/prefs_store.h"

namespace vantor {

static_assert(sizeof(int) == 4, "stored ints are 32-bit");

namespace {

// A field kept in the store under its own name, and its value at start-up.
template <class T>
struct Stored {
  const char* name;
  T* field;
  T initial;
};

// A field that lives only for the run.
template <class T>
struct RunOnly {
  const char* name;
  T* field;
  T initial;
};

// Spelt out for compilers without deduction for aggregates (clang before 17,
// which the fuzz build uses).
template <class T>
Stored(const char*, T*, T) -> Stored<T>;
template <class T>
RunOnly(const char*, T*, T) -> RunOnly<T>;

// A row takes the field's value as the static initialisation left it (the
// default written at the field), before any code can have changed it.
#define STORED(name) Stored{#name, &DataCentre::name, DataCentre::name}
#define RUN_ONLY(name) RunOnly{#name, &DataCentre::name, DataCentre::name}

// Every field of DataCentre, each named once. The stored ones come in the
// order Load reads them, which is the key order of a file written after a
// first Load without a file. Save sets the same keys in the same order; since
// Save always comes after a Load of the same table, every key is in place by
// then and keeps its place, so the order in which Save sets them cannot show.
const auto kFields = std::tuple{
    STORED(Coins), STORED(SCORE), STORED(NOADS), STORED(equipedGun), STORED(SelectedWeaponMenu),
    STORED(MUSIC), STORED(SOUND),
    STORED(UnlockLevel1), STORED(UnlockLevel2), STORED(UnlockLevel3),
    STORED(AdsIncrement1000), STORED(AdsIncrement2000), STORED(AdsIncrement5000), STORED(AdsIncrement15000),
    STORED(AdsIncrement50000),
    STORED(LIKEGAME), STORED(RATEGAME), STORED(LIKEGAMECOUNTER),
    STORED(UnlockBase), STORED(UnlockWeapon),
    RUN_ONLY(CurrentLevel), RUN_ONLY(BaseID), RUN_ONLY(isTutorialWatched), RUN_ONLY(WeaponPrice)};

#undef STORED
#undef RUN_ONLY

template <class F>
void forEachField(F&& f) {
  std::apply([&](const auto&... row) { (f(row), ...); }, kFields);
}

void save(const Stored<int>& r) { PrefsStore::SetInt(r.name, *r.field); }
void save(const Stored<float>& r) { PrefsStore::SetFloat(r.name, *r.field); }
void save(const Stored<bool>& r) { PrefsStore::SetBool(r.name, *r.field); }
template <std::size_t N>
void save(const Stored<std::array<bool, N>>& r) {
  DataCentre::SaveArray(*r.field, r.name);
}
template <class T>
void save(const RunOnly<T>&) {}

void load(const Stored<int>& r) { *r.field = PrefsStore::GetInt(r.name, *r.field); }
void load(const Stored<float>& r) { *r.field = PrefsStore::GetFloat(r.name, *r.field); }
void load(const Stored<bool>& r) { *r.field = PrefsStore::GetBool(r.name, *r.field); }
template <std::size_t N>
void load(const Stored<std::array<bool, N>>& r) {
  DataCentre::LoadArray(*r.field, r.name);
}
template <class T>
void load(const RunOnly<T>&) {}

template <class T>
constexpr bool isStored(const Stored<T>&) {
  return true;
}
template <class T>
constexpr bool isStored(const RunOnly<T>&) {
  return false;
}

template <class T>
auto where(T* field) {
  return field;
}
template <class T, std::size_t N>
std::span<T> where(std::array<T, N>* field) {
  return *field;
}

}  // namespace

void DataCentre::Save() {
  // The fields must hold the saved progress before they can be saved: a
  // table never loaded into them would be overwritten by the initial values.
  if (loadedGeneration_ != PrefsStore::generation()) Load();
  forEachField([](const auto& row) { save(row); });
  PrefsStore::Flush();
}

void DataCentre::Load() {
  forEachField([](const auto& row) { load(row); });
  loadedGeneration_ = PrefsStore::generation();
}

void DataCentre::SaveArray(std::span<const bool> array, const std::string& tag) {
  for (std::size_t i = 0; i < array.size(); ++i) PrefsStore::SetBool(tag + std::to_string(i), array[i]);
}

void DataCentre::LoadArray(std::span<bool> array, const std::string& tag) {
  for (std::size_t i = 0; i < array.size(); ++i) array[i] = PrefsStore::GetBool(tag + std::to_string(i), array[i]);
}

std::string DataCentre::Open(const std::filesystem::path& dataDirectory, Log* log, const NumberFormat& format,
                             FolderHold hold) {
  PrefsStore::configure(dataDirectory, log, format);
  HoldResult held = PrefsStore::hold(hold);
  if (held == HoldResult::GameRunning || held == HoldResult::Busy) {
    std::string why = PrefsStore::holdProblem(held, hold);
    PrefsStore::reset();
    return why;
  }
  Load();
  return {};
}

std::span<const DataCentreField> DataCentre::fields() {
  static const std::vector<DataCentreField> all = [] {
    std::vector<DataCentreField> v;
    forEachField([&v](const auto& row) { v.push_back({row.name, isStored(row), where(row.field)}); });
    return v;
  }();
  return all;
}

void DataCentre::ResetForTests() {
  forEachField([](const auto& row) { *row.field = row.initial; });
  PrefsStore::reset();
}

}  // namespace vantor
