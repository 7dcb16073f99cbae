#pragma once
// A command line declared as a list of options, each with its help line and
// the code that reads its value, so that adding an option is one call in one
// place. The parsing itself (long names, --name VALUE and --name=VALUE, flags,
// repeats) is CLI11's; what the program says about a wrong option is ours.
//
// Each option's reader runs when the parser meets the option, in command-line
// order, so a repeated option's last value wins and a reader can refuse its
// value with `CommandLine::refuse("--seed needs ...")`, which ends the parse
// with that message.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class CommandLine {
 public:
  CommandLine();
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  /// A flag without a value. `names` is "--log" or "-h,--help".
  void flag(std::string_view names, std::string_view help, std::function<void()> set);

  /// A flag that may carry a value written --name=VALUE (as --autoplay=3):
  /// `read` gets the value (empty for "--name="), or nullptr for the bare flag.
  void flagWithValue(std::string_view name, std::string_view shown, std::string_view help,
                     std::function<void(const std::string*)> read);

  /// An option with one value, --name VALUE or --name=VALUE. `shown` is how
  /// the usage names it ("--seed N"); a missing value is refused with
  /// "--name needs <needs>".
  void option(std::string_view name, std::string_view shown, std::string_view needs, std::string_view help,
              std::function<void(const std::string&)> read);

  /// Help lines with no option of their own (continuations, notes).
  void note(std::string_view text);

  /// Reads `args` (the program's name left out). An argument that is no
  /// declared option is refused with `unknown(argument)`'s message, unless
  /// `rest` is given: then arguments that do not start with '-' are kept
  /// there in order. Returns the first error, or "" when all read.
  std::string parse(std::span<const std::string> args, std::vector<std::string>* rest = nullptr,
                    const std::function<std::string(const std::string&)>& unknown = {});
  std::string parse(int argc, const char* const* argv, std::vector<std::string>* rest = nullptr,
                    const std::function<std::string(const std::string&)>& unknown = {});

  /// The options' help, one per line: "  --seed N          seed of ...".
  std::string usage() const;

  /// Refuses the value being read; called from a reader.
  [[noreturn]] static void refuse(std::string message);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantor
