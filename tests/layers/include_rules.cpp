#include "layers/include_rules.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace zorb::testing {

namespace {

// The core from the bottom up: the ports a front end provides, the machine as the game sees it,
// the game, its screens. Each may include the ones before it; none touches a device.
constexpr std::array<std::string_view, 4> kCore = {"ports", "console", "game", "screens"};

// What the files of a folder and its sub-folders may include besides each other: folders of src/
// (each with its sub-folders), and whether SDL.
struct FolderRule {
  std::string_view folder;
  std::vector<std::string_view> may_include;
  bool sdl;
};

std::vector<std::string_view> with(std::vector<std::string_view> folders,
                                   std::initializer_list<std::string_view> others) {
  folders.insert(folders.end(), others);
  return folders;
}
// The whole core, or the two folders of it that a device needs: the ports it implements and the
// machine it serves.
std::vector<std::string_view> core_and(std::initializer_list<std::string_view> others) {
  return with({kCore.begin(), kCore.end()}, others);
}
std::vector<std::string_view> machine_and(std::initializer_list<std::string_view> others) {
  return with({"ports", "console"}, others);
}

// Above the core: the run frame, which makes no system call; the libraries that several front
// ends share and that need no device (pixels: cells to pixels; synth: the speaker's samples; vt:
// the terminal's encodings); the Linux side's services (system: clock, signals, pipes, standard
// streams; sdl: SDL itself, which audio, gamepad and the window share; pulse: the sound server's
// client library, which audio uses before SDL's); the shells of the front
// ends, none of which includes another's files, the page nothing of the Linux side; the
// Linux program, which wires the terminal or the window to the frame; and the Windows side (its
// system's services, its gamepads, the console's shell, the window's, and the program), which
// takes nothing of the Linux side's; its sound (the speaker's synthesis on the system's sound
// device) beside the system's services.
std::vector<FolderRule> rules_above_the_core() {
  return {
      {"frame", core_and({}), false},
      {"pixels", machine_and({}), false},
      {"synth", machine_and({}), false},
      {"vt", machine_and({}), false},
      {"linux/system", machine_and({}), false},
      {"linux/sdl", machine_and({"linux/system"}), true},
      {"linux/pulse", machine_and({"linux/system"}), false},
      {"linux/audio", machine_and({"linux/system", "synth", "linux/sdl", "linux/pulse"}), true},
      {"linux/gamepad", machine_and({"linux/system", "linux/sdl"}), true},
      {"terminal",
       machine_and({"frame", "vt", "linux/system", "linux/sdl", "linux/audio", "linux/gamepad"}),
       false},
      {"window",
       machine_and(
           {"frame", "pixels", "linux/system", "linux/sdl", "linux/audio", "linux/gamepad"}),
       true},
      {"page", core_and({"frame", "pixels", "synth"}), false},
      {"linux", core_and({"frame", "pixels", "synth", "vt", "terminal", "window"}), true},
      {"windows/system", machine_and({}), false},
      {"windows/audio", machine_and({"synth", "windows/system"}), false},
      {"windows/gamepad", machine_and({}), false},
      {"windows/console", machine_and({"frame", "vt", "windows/system", "windows/gamepad"}), false},
      {"windows/window", machine_and({"frame", "pixels", "windows/system", "windows/gamepad"}),
       false},
      {"windows",
       core_and({"frame", "vt", "windows/system", "windows/audio", "windows/gamepad",
                 "windows/console", "windows/window"}),
       false},
  };
}

std::vector<FolderRule> all_rules() {
  std::vector<FolderRule> rules = rules_above_the_core();
  for (std::size_t rank = 0; rank < kCore.size(); ++rank) {
    rules.push_back({kCore[rank], {kCore.begin(), kCore.begin() + rank}, false});
  }
  return rules;
}

// Whether `path` is `folder` or lies below it.
bool within(std::string_view path, std::string_view folder) {
  return path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
}

std::string_view folder_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

// The rule of the deepest folder that holds `folder`.
std::optional<FolderRule> rule_for(std::string_view folder) {
  std::optional<FolderRule> found;
  for (const FolderRule& rule : all_rules()) {
    if (within(folder, rule.folder) && (!found || rule.folder.size() > found->folder.size())) {
      found = rule;
    }
  }
  return found;
}

struct Include {
  bool quoted;  // "project/header.h" rather than <library header>
  std::string_view header;
};

std::optional<Include> include_in(std::string_view line) {
  const auto skip_blanks = [&line] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  skip_blanks();
  if (!line.starts_with('#')) return std::nullopt;
  line.remove_prefix(1);
  skip_blanks();
  if (!line.starts_with("include")) return std::nullopt;
  line.remove_prefix(7);
  skip_blanks();
  if (line.empty() || (line.front() != '"' && line.front() != '<')) return std::nullopt;
  const char close = line.front() == '"' ? '"' : '>';
  const std::size_t end = line.find(close, 1);
  if (end == std::string_view::npos) return std::nullopt;
  return Include{close == '"', line.substr(1, end - 1)};
}

std::optional<std::string> breach(const FolderRule& rule, const Include& include) {
  if (!include.quoted) {
    if (rule.sdl || !include.header.starts_with("SDL")) return std::nullopt;
    return std::string(rule.folder) + " uses no SDL";
  }
  const std::string_view folder = folder_of(include.header);
  if (within(folder, rule.folder)) return std::nullopt;
  const auto admits = [folder](std::string_view allowed) { return within(folder, allowed); };
  if (std::any_of(rule.may_include.begin(), rule.may_include.end(), admits)) return std::nullopt;
  std::string allowed;
  for (const std::string_view name : rule.may_include) {
    allowed += (allowed.empty() ? "" : ", ") + std::string(name);
  }
  return std::string(rule.folder) + " may include only its own folders" +
         (allowed.empty() ? std::string() : " and " + allowed);
}

}  // namespace

bool may_include(std::string_view folder, std::string_view header_folder) {
  const std::optional<FolderRule> rule = rule_for(folder);
  const std::string header = std::string(header_folder) + "/any.h";
  return rule.has_value() && !breach(*rule, Include{true, header});
}

std::string IncludeViolation::describe() const {
  if (header.empty()) return "src/" + file + ": " + reason;
  return "src/" + file + ":" + std::to_string(line) + ": includes " + header + ": " + reason;
}

std::vector<IncludeViolation> check_includes(std::string_view file, std::string_view text) {
  const std::optional<FolderRule> rule = rule_for(folder_of(file));
  if (!rule) return {{std::string(file), 0, "", "no layer rule names its folder"}};
  std::vector<IncludeViolation> violations;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    const std::optional<Include> include = include_in(line);
    if (!include) continue;
    if (std::optional<std::string> reason = breach(*rule, *include)) {
      violations.push_back({std::string(file), number, std::string(include->header), *reason});
    }
  }
  return violations;
}

}  // namespace zorb::testing
