// The command-line reader: options met in order, our own messages for
// missing values and unknown options, and a flag that may carry a value.

#include <gtest/gtest.h>

#include "platform/cli/command_line.h"

namespace vantor {
namespace {

struct Read {
  std::vector<std::string> seen;  // "name=value" in the order the readers ran
  std::vector<std::string> rest;
  std::string error;
};

Read parse(std::vector<std::string> args, bool keepRest = false) {
  Read r;
  CommandLine cl;
  cl.flag("-q,--quiet", "say less", [&r] { r.seen.push_back("quiet"); });
  cl.option("--size", "--size N", "a number", "how big", [&r](const std::string& v) {
    if (v == "bad") CommandLine::refuse("--size needs a number, got 'bad'");
    r.seen.push_back("size=" + v);
  });
  cl.flagWithValue("--auto", "--auto[=N]", "by itself",
                   [&r](const std::string* v) { r.seen.push_back(v ? "auto=" + *v : "auto"); });
  r.error = cl.parse(args, keepRest ? &r.rest : nullptr);
  return r;
}

TEST(CommandLine, ReadsOptionsInTheirOrderInBothSpellings) {
  Read r = parse({"--size", "3", "-q", "--size=-4", "--auto", "--auto=7", "--size", ""});
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.seen, (std::vector<std::string>{"size=3", "quiet", "size=-4", "auto", "auto=7", "size="}));
  // An empty value is a value, not the bare flag.
  EXPECT_EQ(parse({"--auto="}).seen, std::vector<std::string>{"auto="});
  // A value that looks like an option is still the value.
  EXPECT_EQ(parse({"--size", "--quiet"}).seen, std::vector<std::string>{"size=--quiet"});
}

TEST(CommandLine, SaysWhatIsWrongInItsOwnWords) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--size"}, "--size needs a number"},
      {{"--size", "bad"}, "--size needs a number, got 'bad'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"loose"}, "unknown option 'loose'"},
      {{"--quiet=yes"}, "--quiet takes no value"},
  };
  for (const auto& [args, message] : cases) EXPECT_EQ(parse(args).error, message) << args[0];
}

TEST(CommandLine, KeepsLooseWordsWhenAsked) {
  Read r = parse({"set", "--size", "2", "A=1", "B=2"}, true);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.rest, (std::vector<std::string>{"set", "A=1", "B=2"}));
  EXPECT_EQ(parse({"set", "--what"}, true).error, "unknown option '--what'");
}

TEST(CommandLine, UsageListsEveryOptionWithItsHelp) {
  CommandLine cl;
  cl.option("--size", "--size N", "a number", "how big\nand how wide", [](const std::string&) {});
  cl.flag("-q,--quiet", "say less", [] {});
  EXPECT_EQ(cl.usage(),
            "  --size N          how big\n"
            "                    and how wide\n"
            "  --quiet           say less\n");
}

}  // namespace
}  // namespace vantor
