// Prints a libFuzzer dictionary of what scene files (or, with --script,
// input scripts) are made of: the keys of the format and every registered
// class, field, operation and settings name of the game.

#include <cstdio>
#include <set>
#include <string>

#include "app/game.h"

namespace {

// A dictionary entry: "text" with quotes, backslashes and bytes outside
// printable ASCII escaped.
void entry(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    // Where char is signed, a byte such as 0xC3 would be negative and print as FFFFFFC3 below; as
    // unsigned it gives \xC3.
    auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7e) {
      // An escape needs five bytes with its terminator: backslash, x, two digits and the null.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  // A null byte has become \x00 by now, so c_str() can't cut the entry short.
  std::printf("%s\"\n", out.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Any other first argument, or none, selects the scene file words.
  const bool script = argc > 1 && std::string(argv[1]) == "--script";
  vantor::ClassRegistry registry;
  vantor::registerAllClasses(registry);
  // Sets print each word once and in sorted order, even when several classes share a field name.
  std::set<std::string> names;
  for (const vantor::ClassInfo* c : registry.all()) {
    names.insert(c->name);
    for (auto& f : c->fields) names.insert(f.name);
    for (auto& o : c->ops) names.insert(o.name);
  }
  for (auto& s : registry.allSettings()) {
    names.insert(s.name);
    for (auto& f : s.fields) names.insert(f);
  }
  std::set<std::string> words;
  if (script) {
    for (const char* w : {"key", "axis", "move", "click", "call", "set", "quit", "finger", "mouse", "ad", "down", "up",
                          "tap", "close", "skip", "return", "banner", "interstitial", "escape", "back", "space", "enter",
                          "tab", "backspace", "shift", "control", "mouse0", "mouse1", "mouse2", "Horizontal", "Vertical",
                          "Mouse_X", "Mouse_Y", "Mouse\\ X", "Canvas", "GameManager", "\n", " ", "#", "0.5", "1e300", "nan",
                          "inf", "-1", "[0, 1, 0]", "{\"x\": 1}"})
      words.insert(w);
    words.insert(names.begin(), names.end());
  } else {
    // Keys carry their quotes and colon, so one insertion yields a usable start of a member: name
    // becomes "name": with a trailing space.
    for (const char* w : {"objects", "templates", "imports", "settings", "name", "tag", "layer", "active", "position",
                          "rotation", "scale", "template", "components", "children", "type", "enabled", "object", "op",
                          "component", "arg"})
      words.insert(std::string("\"") + w + "\": ");
    // Registered names get quotes but no colon, which lets them stand as a value as well as a key.
    for (const std::string& n : names) words.insert("\"" + n + "\"");
    // Whole JSON values, with the string ones already quoted; entry() escapes those quotes for the
    // dictionary.
    for (const char* w : {"true", "false", "null", "[0, 1, 0]", "{}", "[]", "1e300", "-1", "0.5", "65536",
                          "\"prefabs/npcs.json\"", "\"../x.json\"", "\"Player/Weapons\""})
      words.insert(w);
  }
  for (const std::string& w : words) entry(w);
  return 0;
}
