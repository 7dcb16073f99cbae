/*
 * Validates calendar dates and reads the local time, letting a fixed value take precedence over
 * the system clock.
 */
#include "platform/adsdk/local_clock.h"

#include <ctime>

namespace vantor {

std::optional<LocalDateTime> LocalDateTime::midnight(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 and 2024 are leap years but 1900 is not, so 1900-02-29 gives nothing.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > last) return std::nullopt;
  return LocalDateTime{year, month, day, 0, 0, 0};
}

LocalDateTime LocalClock::now() const {
  if (fixed_) return *fixed_;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // `tm` counts years from 1900 and months from 0: 126 and 11 become 2026 and 12.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace vantor
