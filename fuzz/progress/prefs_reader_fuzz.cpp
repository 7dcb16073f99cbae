// Feeds arbitrary bytes to the preferences-file reader. Besides not crashing,
// what the reader keeps must write out and read back: the written file reads
// without a complaint, and a second round gives the same bytes again.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "progress/prefs_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantor;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  PrefsReadResult first = parsePrefsFile(bytes);
  for (NumberFormat format : {NumberFormat::point(), NumberFormat::comma()}) {
    std::string written = formatPrefsFile(first.entries, format);
    PrefsReadResult again = parsePrefsFile(written);
    // An empty table writes an empty line, which the reader takes for damage.
    FUZZ_CHECK((again.messages.empty() && !again.damaged) || first.entries.empty());
    FUZZ_CHECK(again.entries.size() == first.entries.size());
    for (std::size_t i = 0; i < again.entries.size(); ++i) {
      FUZZ_CHECK(again.entries[i].first == first.entries[i].first);
      FUZZ_CHECK(again.entries[i].second.index() == first.entries[i].second.index());
    }
    // Floats lose digits once (7 significant ones); after that the text is stable.
    std::string second = formatPrefsFile(again.entries, format);
    FUZZ_CHECK(formatPrefsFile(parsePrefsFile(second).entries, format) == second);
  }

  // The value parsers on the raw text, and every float they accept prints back.
  if (auto f = parsePrefFloat(bytes)) {
    FUZZ_CHECK(parsePrefFloat(formatPrefFloat(*f, NumberFormat::comma())).has_value());
  }
  (void)parsePrefInt(bytes);
  (void)parsePrefBool(bytes);
  (void)printablePrefText(bytes);
  FUZZ_CHECK(unescapePrefText(escapePrefText(bytes)) == bytes);
  return 0;
}
