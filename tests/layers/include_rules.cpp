#include "layers/include_rules.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zorb::testing {

namespace {

// The layers from the bottom up. Each may include the ones before it; the first three are the
// core, which never touches a device.
constexpr std::array<std::string_view, 4> kLayerOrder = {"console", "game", "screens", "main"};
constexpr std::size_t kCoreLayers = 3;

// What the files of a folder and its sub-folders may include besides each other: folders of src/
// (each with its sub-folders), and whether SDL.
struct FolderRule {
  std::string_view folder;
  std::vector<std::string_view> may_include;
  bool sdl;
};

// The real machine beside the layers, linked only by the program frames. Each folder serves one
// front end or concern: system (clock, signals, pipes, standard streams) lies under all of them;
// raster (cells to pixels) and synth (the speaker's samples) need no device, so the browser page,
// which has no SDL, shares them; sdl is SDL itself, which audio, gamepad and window share; pulse is
// the sound server's client library, which audio uses before SDL's. The
// window's event loop is the one taker of SDL's events on the main thread, so it hands the
// gamepads theirs. No file stands directly in host/.
std::vector<FolderRule> host_rules() {
  return {
      {"host/system", {"console"}, false},
      {"host/raster", {"console"}, false},
      {"host/synth", {"console"}, false},
      {"host/terminal", {"console", "host/system"}, false},
      {"host/sdl", {"console", "host/system"}, true},
      {"host/pulse", {"console", "host/system"}, false},
      {"host/audio", {"console", "host/system", "host/synth", "host/sdl", "host/pulse"}, true},
      {"host/gamepad", {"console", "host/system", "host/sdl"}, true},
      {"host/window", {"console", "host/system", "host/raster", "host/sdl", "host/gamepad"}, true},
  };
}

std::vector<FolderRule> all_rules() {
  std::vector<FolderRule> rules = host_rules();
  for (std::size_t rank = 0; rank < kLayerOrder.size(); ++rank) {
    FolderRule rule{kLayerOrder[rank], {kLayerOrder.begin(), kLayerOrder.begin() + rank}, false};
    if (rank >= kCoreLayers) {
      rule.may_include.push_back("host");
      rule.sdl = true;
    }
    rules.push_back(rule);
  }
  // The browser page's program frame, beside main: the same layers and the host code that needs no
  // device of this machine, and no SDL.
  rules.push_back(
      {"web", {"console", "game", "screens", "main", "host/raster", "host/synth"}, false});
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
