// The cost of saving progress (53 entries, written to a temporary file,
// flushed to disk and renamed over a.bin, under the data folder's lock) and of the first read of the file.
// A save happens on every NPC kill, so it must stay a small part of a 16.6 ms
// frame. Each benchmark reports the median and the 99th percentile of single
// calls as counters (p50_us, p99_us). The files go to $VANTOR_BENCH_DIR, or to
// the system temp folder.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/engine/log.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path benchDir() {
  const char* env = std::getenv("VANTOR_BENCH_DIR");
  fs::path dir = (env && *env) ? fs::path(env) : fs::temp_directory_path();
  dir /= "vantor-bench-progress";
  fs::create_directories(dir);
  return dir;
}

void reportPercentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// A save as the game makes it, with the data folder held for the run (arg 1),
// and as a flush without a hold makes it, taking the edit lock for each write (arg 0).
void BM_DataCentreSave(benchmark::State& state) {
  vantor::Log log;
  fs::path dir = benchDir();
  fs::remove(dir / "a.bin");
  vantor::DataCentre::ResetForTests();
  if (state.range(0) == 1) {
    if (!vantor::DataCentre::Open(dir, &log, vantor::NumberFormat::point(), vantor::FolderHold::Run).empty()) {
      state.SkipWithError("the bench folder is held by another process");
      return;
    }
  } else {
    vantor::PrefsStore::configure(dir, &log);
    vantor::DataCentre::Load();
  }
  std::vector<double> us;
  for (auto _ : state) {
    ++vantor::DataCentre::SCORE;
    auto t0 = Clock::now();
    vantor::DataCentre::Save();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  if (!vantor::PrefsStore::lastWriteError().empty()) state.SkipWithError(vantor::PrefsStore::lastWriteError().c_str());
  reportPercentiles(state, us);
  vantor::DataCentre::ResetForTests();
}
BENCHMARK(BM_DataCentreSave)->ArgName("held")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A fresh store reads the file at its first use; Load then takes 53 keys.
void BM_FirstReadAndLoad(benchmark::State& state) {
  vantor::Log log;
  fs::path dir = benchDir();
  vantor::DataCentre::ResetForTests();
  vantor::PrefsStore::configure(dir, &log);
  vantor::DataCentre::Load();
  vantor::DataCentre::Save();  // a full file of 53 entries
  std::vector<double> us;
  for (auto _ : state) {
    vantor::PrefsStore::configure(dir, &log);
    auto t0 = Clock::now();
    vantor::DataCentre::Load();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  reportPercentiles(state, us);
  vantor::DataCentre::ResetForTests();
}
BENCHMARK(BM_FirstReadAndLoad)->Unit(benchmark::kMicrosecond);

// The text work alone, without the disk.
void BM_ParseAndFormatLine(benchmark::State& state) {
  vantor::DataCentre::ResetForTests();
  vantor::DataCentre::Load();
  std::string line = vantor::formatPrefsFile(vantor::PrefsStore::entries(), {});
  for (auto _ : state) {
    vantor::PrefsReadResult read = vantor::parsePrefsFile(line);
    benchmark::DoNotOptimize(vantor::formatPrefsFile(read.entries, {}));
  }
  vantor::DataCentre::ResetForTests();
}
BENCHMARK(BM_ParseAndFormatLine)->Unit(benchmark::kMicrosecond);

}  // namespace
