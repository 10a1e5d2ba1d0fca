#include "vt/size_notice.h"

#include <array>
#include <string_view>

namespace zorb::host {

namespace {

// Words, and the groups that stay on one line.
constexpr std::array<std::string_view, 9> kSentence{
    "Please", "enlarge", "the", "terminal", "to", "at", "least", "80 x 25", "(Esc or E: quit)"};
constexpr std::array<std::string_view, 4> kShort{"Enlarge", "to", "80 x 25", "(Esc or E: quit)"};
constexpr std::string_view kSizeAlone = "80x25";
constexpr int kNarrowestWrap = 20;

// Greedy wrapping; empty when some word is wider than the line or the lines outnumber the rows.
template <std::size_t N>
std::vector<std::string> wrapped(const std::array<std::string_view, N>& words, int rows, int cols) {
  const auto width = static_cast<std::size_t>(cols);
  std::vector<std::string> lines;
  for (std::string_view word : words) {
    if (word.size() > width) return {};
    if (!lines.empty() && lines.back().size() + 1 + word.size() <= width) {
      lines.back() += ' ';
      lines.back() += word;
    } else {
      lines.emplace_back(word);
    }
  }
  if (lines.size() > static_cast<std::size_t>(rows)) return {};
  return lines;
}

}  // namespace

std::vector<std::string> size_notice_lines(int rows, int cols) {
  if (cols >= kNarrowestWrap) {
    if (auto lines = wrapped(kSentence, rows, cols); !lines.empty()) return lines;
    if (auto lines = wrapped(kShort, rows, cols); !lines.empty()) return lines;
  }
  const auto width = static_cast<std::size_t>(cols > 0 ? cols : 0);
  return {std::string(kSizeAlone.substr(0, width))};
}

}  // namespace zorb::host
