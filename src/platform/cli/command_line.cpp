#include "platform/cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>

namespace vantor {

namespace {

// What a reader throws to refuse its value; it passes through CLI11 untouched.
struct Refusal {
  std::string message;
};

// The width of the option column of the help.
constexpr std::size_t kShownWidth = 18;

}  // namespace

struct CommandLine::Impl {
  CLI::App app;
  std::string help;
  std::map<std::string, std::string, std::less<>> needs;  // option name -> what its missing value needed
  // "--name=" of each flag with a value -> its reader
  std::map<std::string, std::function<void(const std::string*)>, std::less<>> emptyValue;

  void addHelp(std::string_view shown, std::string_view text) {
    std::string line = "  " + std::string(shown);
    line += line.size() < kShownWidth + 2 ? std::string(kShownWidth + 2 - line.size(), ' ') : "  ";
    // Continuation lines of the text line up under its start.
    for (std::size_t at = 0;;) {
      std::size_t nl = text.find('\n', at);
      line += text.substr(at, nl - at);
      line += '\n';
      if (nl == std::string_view::npos) break;
      at = nl + 1;
      line += std::string(kShownWidth + 2, ' ');
    }
    help += line;
  }
};

CommandLine::CommandLine() : impl_(std::make_unique<Impl>()) {
  impl_->app.set_help_flag();  // help is an option like the others
  impl_->app.allow_extras();   // so that we say what is wrong with an unknown one
}

CommandLine::~CommandLine() = default;

void CommandLine::flag(std::string_view names, std::string_view help, std::function<void()> set) {
  impl_->app.add_flag_callback(std::string(names), std::move(set))->disable_flag_override()->trigger_on_parse();
  impl_->addHelp(names.substr(names.rfind(',') == std::string_view::npos ? 0 : names.rfind(',') + 1), help);
}

void CommandLine::flagWithValue(std::string_view name, std::string_view shown, std::string_view help,
                                std::function<void(const std::string*)> read) {
  CLI::callback_t callback = [read](const CLI::results_t& values) {
    if (values.empty() || values.back().empty()) read(nullptr);
    else read(&values.back());
    return true;
  };
  // CLI11 reads "--name=" as the bare flag: that one is ours to read.
  impl_->emptyValue.emplace(std::string(name) + "=", std::move(read));
  // Zero values by range (not expected(0)), so that a bare flag reads as ""
  // rather than "true".
  impl_->app.add_option(std::string(name), callback)->expected(0, 0)->trigger_on_parse()->multi_option_policy(
      CLI::MultiOptionPolicy::TakeLast);
  impl_->addHelp(shown, help);
}

void CommandLine::option(std::string_view name, std::string_view shown, std::string_view needs, std::string_view help,
                         std::function<void(const std::string&)> read) {
  CLI::callback_t callback = [read = std::move(read)](const CLI::results_t& values) {
    for (const std::string& v : values) read(v);
    return true;
  };
  impl_->app.add_option(std::string(name), callback)->trigger_on_parse()->multi_option_policy(
      CLI::MultiOptionPolicy::TakeAll);
  impl_->needs.emplace(std::string(name), std::string(name) + " needs " + std::string(needs));
  impl_->addHelp(shown, help);
}

void CommandLine::note(std::string_view text) {
  impl_->help += text;
  if (!text.ends_with('\n')) impl_->help += '\n';
}

std::string CommandLine::parse(std::span<const std::string> args, std::vector<std::string>* rest,
                               const std::function<std::string(const std::string&)>& unknown) {
  std::vector<std::string> reversed;  // CLI11 takes them last first
  try {
    for (const std::string& a : args) {
      if (auto e = impl_->emptyValue.find(a); e != impl_->emptyValue.end()) {
        const std::string empty;
        e->second(&empty);
      } else {
        reversed.push_back(a);
      }
    }
    std::reverse(reversed.begin(), reversed.end());
    impl_->app.parse(reversed);
  } catch (const Refusal& r) {
    return r.message;
  } catch (const CLI::ArgumentMismatch& e) {
    // The parser's message starts with the option's name: say what it needs.
    std::string_view what = e.what();
    for (const auto& [name, message] : impl_->needs)
      if (what.starts_with(name + ":")) return message;
    std::string name(what.substr(0, what.find(' ')));
    if (!name.starts_with('-')) name = (name.size() == 1 ? "-" : "--") + name;
    if (what.find("flag override") != std::string_view::npos) return name + " takes no value";
    return std::string(what);
  } catch (const CLI::ParseError& e) {
    return e.what();
  }
  for (const std::string& a : impl_->app.remaining()) {
    if (rest && !a.starts_with('-')) rest->push_back(a);
    else return unknown ? unknown(a) : "unknown option '" + a + "'";
  }
  return {};
}

std::string CommandLine::parse(int argc, const char* const* argv, std::vector<std::string>* rest,
                               const std::function<std::string(const std::string&)>& unknown) {
  std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  return parse(args, rest, unknown);
}

std::string CommandLine::usage() const { return impl_->help; }

void CommandLine::refuse(std::string message) { throw Refusal{std::move(message)}; }

}  // namespace vantor
