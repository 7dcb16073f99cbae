#pragma once
// The simulated Kinema video-ad SDK: support and readiness queries,
// initialisation with a game id, and showing a placement with a result
// callback. After initialisation every placement of the game id loads by
// itself (configured latency and fill rate), retries while it gets no fill,
// and loads again after each show. An empty game id fails the
// initialisation, as the real network does, and nothing ever loads. Calls
// are made on the main thread, and results arrive there (see sim_core.h).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/adsdk/ad_event.h"

namespace vantor {
namespace adsdk_detail {
class SimCore;
}

namespace kinema {

enum class ShowResult { Finished, Skipped, Failed };

/// Why an initialisation failed.
enum class InitializationError { InvalidArgument };

/// The message of an initialisation with an empty game id.
inline constexpr const char* kEmptyGameIdMessage = "Kinema Ads failed to initialize: the game id is empty";

struct ShowOptions {
  /// Called on the main thread when the ad ends.
  std::function<void(ShowResult)> resultCallback;
};

class KinemaAds {
 public:
  explicit KinemaAds(std::weak_ptr<adsdk_detail::SimCore> core);
  ~KinemaAds();
  KinemaAds(const KinemaAds&) = delete;
  KinemaAds& operator=(const KinemaAds&) = delete;

  bool isSupported() const;
  bool isInitialized() const { return initialized_; }
  /// Starts the network for a game id; placements begin to load. Ignored
  /// when unsupported or already initialised. An empty game id fails: it
  /// stays uninitialised and onInitializationFailed arrives on the next frame.
  void initialize(const std::string& gameId, bool testMode = false);
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }

  /// An ad is ready for the default placement / for a named one (an empty
  /// name is the default): loaded, and no other full-screen ad is up.
  bool isReady() const { return isReady(std::string()); }
  bool isReady(const std::string& placement) const;

  /// Shows a placement. A loaded placement asked for while another
  /// full-screen ad is up waits its turn, as AdMob's ads do. When it cannot
  /// show (not initialised, not loaded) the callback gets Failed on the next
  /// frame, unless failed shows raise nothing. The result follows the
  /// configured list; a finished video's result comes before, with or after
  /// the close as configured.
  void show() { show(std::string(), ShowOptions{}); }
  void show(const std::string& placement) { show(placement, ShowOptions{}); }
  void show(const ShowOptions& options) { show(std::string(), options); }
  void show(const std::string& placement, const ShowOptions& options);

  /// The default placement's name.
  std::string defaultPlacement() const;
  int showCount() const { return shows_; }

  AdEvent<> onInitializationComplete;
  AdEvent<InitializationError, const std::string&> onInitializationFailed;

 private:
  struct Placement {
    bool ready = false;
    bool loading = false;
  };
  struct Shared {
    std::map<std::string, Placement, std::less<>> placements;
  };
  std::string resolve(const std::string& placement) const;
  bool loaded(const std::string& name) const;
  static void load(const std::shared_ptr<adsdk_detail::SimCore>& core, const std::weak_ptr<Shared>& shared,
                   const std::string& name);

  std::weak_ptr<adsdk_detail::SimCore> core_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  bool initialized_ = false;
  bool testMode_ = false;  // kept for a front-end's "test ad" label
  std::string gameId_;
  int shows_ = 0;
};

}  // namespace kinema
}  // namespace vantor
