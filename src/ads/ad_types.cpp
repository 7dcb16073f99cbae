/*
 * Turns a network value into log text by a switch that has one case per enumerator and a numeric
 * fallback.
 */
#include "ads/ad_types.h"

namespace vantor {

std::string adNetworkName(AdNetwork n) {
  switch (n) {
    case AdNetwork::EMPTY: return "EMPTY";
    case AdNetwork::ADMOBINTERSTITIAL: return "ADMOBINTERSTITIAL";
    case AdNetwork::KINEMAADS: return "KINEMAADS";
    case AdNetwork::FACEBOOKINTERSTITIAL: return "FACEBOOKINTERSTITIAL";
    case AdNetwork::ADMOBREWARDEDVIDEO: return "ADMOBREWARDEDVIDEO";
    case AdNetwork::KINEMAADSREWARDEDVIDEO: return "KINEMAADSREWARDEDVIDEO";
    case AdNetwork::FACEBOOKREWARDEDVIDEO: return "FACEBOOKREWARDEDVIDEO";
  }
  // Scene data can hold a number without an enumerator; 6, for instance, gives "6".
  return std::to_string(static_cast<std::int32_t>(n));
}

}  // namespace vantor
