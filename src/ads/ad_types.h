#pragma once
// The ad networks by number, the banner sizes, and one configured ad
// sequence: the networks that take turns, with one fall-back.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/field_name.h"

namespace vantor {

/// The values are fixed: scenes store them as numbers (1 and 6 are unassigned).
enum class AdNetwork : std::int32_t {
  EMPTY = -1,
  ADMOBINTERSTITIAL = 0,
  KINEMAADS = 2,
  FACEBOOKINTERSTITIAL = 3,
  ADMOBREWARDEDVIDEO = 4,
  KINEMAADSREWARDEDVIDEO = 5,
  FACEBOOKREWARDEDVIDEO = 7,
};

/// The network's name as logged ("ADMOBINTERSTITIAL"); an unassigned value logs its number.
std::string adNetworkName(AdNetwork n);

/// Selects the AdMob standard size of the same name.
enum class BannerSize : std::int32_t { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };

class AdSequence {
 public:
  std::vector<AdNetwork> adSequence;       // the networks in the order they take turns
  AdNetwork failOver = AdNetwork::EMPTY;   // tried once when the chosen one cannot show
  bool skipFirst = true;                   // the first request of a run shows nothing

  /// Index in adSequence of the network to use next.
  int Count() const { return count; }
  void setCount(int c) { count = c; }
  /// Whether no request has been skipped yet; reading it clears it.
  bool IsFirst() {
    bool was = isFirst;
    isFirst = false;
    return was;
  }

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(AdSequence::adSequence))
        .field(VANTOR_FIELD(AdSequence::failOver))
        .field(VANTOR_FIELD(AdSequence::skipFirst));
  }

 private:
  int count = 0;
  bool isFirst = true;
};

}  // namespace vantor
