/*
 * Turns the vector files on disk into plain structs that tests can loop over. prefsVectorDir picks
 * one folder and both loaders read from it: loadFloatRows takes a tab-separated table,
 * loadFileVectors pairs each .prefs file with its .expected.json. Floats travel as hexadecimal bit
 * patterns, so no decimal parsing can blur them. The loaders throw when they find too little,
 * since a test that loops over nothing would pass.
 */
#include "prefs_vectors.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace vantor::test {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings and NULs as they are. A file that cannot be opened gives an empty
// string, which the JSON parser then rejects with an exception.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Handles code points up to 0xFFFF, which is all that four hex digits can give. For example 0xA0
// becomes C2 A0, and 0x2212 becomes E2 88 92.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A "[...]" text cell: brackets around, backslash escapes inside.
std::string cellText(const std::string& cell) {
  if (cell.size() < 2 || cell.front() != '[' || cell.back() != ']') return cell;
  std::string out;
  for (std::size_t i = 1; i + 1 < cell.size(); ++i) {
    char c = cell[i];
    // A backslash directly before the closing bracket has nothing left to escape and is kept as it
    // is.
    if (c != '\\' || i + 2 >= cell.size()) {
      out += c;
      continue;
    }
    char e = cell[++i];
    switch (e) {
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case '0': out += '\0'; break;
      case 'u':
        appendUtf8(out, static_cast<std::uint32_t>(std::stoul(cell.substr(i + 1, 4), nullptr, 16)));
        // Leaves i on the last hex digit; the loop's own step then moves past it.
        i += 4;
        break;
      // Any other escaped character stands for itself, which covers the backslash and the
      // brackets.
      default: out += e; break;
    }
  }
  return out;
}

// Throws if the text does not start with a hex number. "3F000000", for example, gives the bits of
// 0.5f.
std::uint32_t hexBits(const std::string& s) { return static_cast<std::uint32_t>(std::stoul(s, nullptr, 16)); }

// Empty cells in the middle are kept, but an empty one at the end of the line is dropped: "a" and
// a tab give one cell, not two.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream ss(line);
  std::string cell;
  while (std::getline(ss, cell, '\t')) cells.push_back(cell);
  return cells;
}

// bitsField names the float bits to prefer; an entry without that field falls back to "bits". A
// kind other than int, bool or float is taken as text.
PrefValue valueOf(const nlohmann::json& e, const char* bitsField) {
  const std::string kind = e.at("kind");
  if (kind == "int") return PrefValue{e.at("value").get<std::int32_t>()};
  if (kind == "bool") return PrefValue{e.at("value").get<bool>()};
  if (kind == "float") {
    std::string bits = e.contains(bitsField) ? e.at(bitsField) : e.at("bits");
    return PrefValue{std::bit_cast<float>(hexBits(bits))};
  }
  return PrefValue{e.at("text").get<std::string>()};
}

}  // namespace

fs::path prefsVectorDir() {
  // The shared folder beside the checkout holds the newest vectors; a copy
  // in the repository keeps the tests whole in a clone without it.
  fs::path shared = fs::path(VANTOR_SHARED_DIR) / "vectors" / "prefs";
  // With an error code, a shared folder that cannot be looked at leads to the copy in the
  // repository instead of an exception.
  std::error_code ec;
  if (fs::exists(shared / "float-format.tsv", ec)) return shared;
  return fs::path(VANTOR_SOURCE_DIR) / "tests" / "fixtures" / "prefs_vectors";
}

std::vector<FloatRow> loadFloatRows() {
  std::ifstream in(prefsVectorDir() / "float-format.tsv");
  std::string line;
  std::getline(in, line);  // header
  std::vector<FloatRow> rows;
  while (std::getline(in, line)) {
    std::vector<std::string> c = splitTabs(line);
    // Skips blank lines and rows that are cut short; all six cells are needed below.
    if (c.size() < 6) continue;
    rows.push_back({c[0], hexBits(c[1]), cellText(c[2]), cellText(c[3]), hexBits(c[4]), hexBits(c[5])});
  }
  if (rows.size() < 20) throw std::runtime_error("too few float rows in " + prefsVectorDir().string());
  return rows;
}

std::vector<FileVector> loadFileVectors() {
  std::vector<fs::path> paths;
  for (const auto& f : fs::directory_iterator(prefsVectorDir()))
    if (f.path().extension() == ".prefs") paths.push_back(f.path());
  // Directory order is unspecified; sorting gives the same order of vectors on every machine.
  std::sort(paths.begin(), paths.end());
  // Every loop over the vectors would pass on an empty or wrong folder.
  if (paths.size() < 3) throw std::runtime_error("too few .prefs vectors in " + prefsVectorDir().string());
  std::vector<FileVector> out;
  for (const fs::path& p : paths) {
    fs::path jsonPath = p;
    // Only the last extension is replaced, so a.prefs leads to a.expected.json.
    jsonPath.replace_extension(".expected.json");
    nlohmann::json j = nlohmann::json::parse(slurp(jsonPath));
    FileVector v;
    v.name = p.filename().string();
    v.bytes = slurp(p);
    // Only "de-DE" selects the comma; a missing culture or any other one means the point.
    v.format = j.value("culture", "invariant") == "de-DE" ? NumberFormat::comma() : NumberFormat::point();
    v.byteExact = j.value("byte_exact_writer_output", false);
    for (const auto& e : j.at("entries")) {
      // The same entry goes into both lists. They differ only for floats with "source_bits", where
      // the value written is not the one read back from its text.
      v.expected.emplace_back(e.at("key"), valueOf(e, "bits"));
      v.writerInput.emplace_back(e.at("key"), valueOf(e, "source_bits"));
    }
    // Entries may be plain strings or objects; the log lines below allow both forms too.
    for (const auto& k : j.value("not_stored", nlohmann::json::array()))
      v.notStored.push_back(k.is_string() ? k.get<std::string>() : k.value("key", ""));
    for (const auto& l : j.value("log", nlohmann::json::array()))
      v.log.push_back(l.is_string() ? l.get<std::string>() : l.value("text", l.value("message", "")));
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace vantor::test
