#include "screens/quit_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/program_end.h"
#include "support/file_text.h"
#include "support/manual_clock.h"
#include "support/recording_sound.h"
#include "support/screen_text.h"
#include "support/scripted_controls.h"

namespace zorb {
namespace {

using testing::glyph_utf8;
using testing::row_attrs;
using testing::row_text;

// Keeps every picture the display was asked to show.
class RecordingDisplay final : public Display {
 public:
  // The picture is copied, so later drawing can't alter what was recorded.
  void show(const Picture& picture) override { shown.push_back(picture); }
  void release(int, int) override {}
  std::vector<Picture> shown;
};

// Width and cursor are left out, so a picture that differs only in its cursor still counts as the
// same.
bool same_cells(const Picture& a, const Picture& b) {
  return a.cells == b.cells;
}

// The screen, sound and controls are built on the display and the log, and the console on all of
// them, so the order of the members matters.
struct QuitRun {
  testing::EventLog log;
  RecordingDisplay display;
  TextScreen screen{display};
  testing::RecordingSound sound{log};
  testing::ScriptedControls controls{log};
  RandomSource random;
  testing::ManualClock clock;
  Console console{screen, sound, controls, random, clock};
  Picture game_picture;
  // Stays -1 if the quit screen returns without ending the program, which no expected exit code
  // matches.
  int exit_code = -1;

  // Leaves a game on page 0 and stray drawing on pages 1 and 2, in colours the box never uses.
  QuitRun() {
    screen.init_screen();
    // Page 0 comes last so that it is the active page when the quit screen starts, as it would be
    // in a game. Page 0 is also the visible one throughout.
    for (int page : {2, 1, 0}) {
      screen.select_pages(page, 0);
      screen.set_colors(14, 4);
      screen.clear_screen();
      screen.set_cursor(page + 1, 3);
      screen.write_text("game " + std::to_string(page));
    }
    screen.set_cursor(25, 1);
    // The refresh sends the finished page to the display, so the last recorded picture is the game
    // as the player saw it. It is the baseline for telling when the box appears.
    screen.refresh();
    game_picture = display.shown.back();
  }
  void run() {
    // Only ProgramEnd is caught; anything else that is thrown reaches GoogleTest and fails the
    // test.
    try {
      run_quit_screen(console);
    } catch (const ProgramEnd& end) {
      exit_code = end.code();
    }
  }
};

std::string glyphs(unsigned char code, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph_utf8(code);
  return text;
}

// A row inside the borders: the content in UTF-8, blanks up to the right border.
std::string inner_row(const std::string& content) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so leaving them out counts characters,
  // not bytes. A border or arrow glyph of three bytes counts once.
  const auto glyphs = std::count_if(content.begin(), content.end(),
                                    [](char byte) { return (byte & 0xC0) != 0x80; });
  // The content may have at most 78 characters, since the count is subtracted before the cast to
  // an unsigned size. The banner has 59 and gets 19 blanks.
  return glyph_utf8(186) + content + std::string(static_cast<std::size_t>(78 - glyphs), ' ') +
         glyph_utf8(186);
}

const std::string kBanner = std::string(15, ' ') + ">>>-----" + glyph_utf8(16) +
                            std::string(6, ' ') + "F R E E W A R E" + std::string(5, ' ') +
                            glyph_utf8(17) + "-----<<<";

TEST(QuitScreen, TheBoxHasDoubleBordersInWhiteOnBlueWithOnlyTheBannerBlinking) {
  QuitRun run;
  run.run();
  const TextScreen& screen = run.screen;
  EXPECT_EQ(row_text(screen, 2), glyph_utf8(201) + glyphs(205, 78) + glyph_utf8(187));
  EXPECT_EQ(row_text(screen, 19), glyph_utf8(200) + glyphs(205, 78) + glyph_utf8(188));
  for (int row = 2; row <= 19; ++row) {
    // 31 is 0x1F, white on blue, and 159 is the same with the blink bit, 128, added. On row 6 the
    // two border cells must stay steady.
    EXPECT_EQ(row_attrs(screen, row), row == 6 ? "31 159*78 31" : "31*80") << row;
  }
  for (int row = 3; row <= 18; ++row) {
    EXPECT_EQ(row_text(screen, row, 1, 1), glyph_utf8(186)) << row;
    EXPECT_EQ(row_text(screen, row, 80, 80), glyph_utf8(186)) << row;
  }
}

TEST(QuitScreen, TheFixedRowsReadAsTheProgramWordsThem) {
  QuitRun run;
  run.run();
  for (int row : {5, 7, 12, 16}) EXPECT_EQ(row_text(run.screen, row), inner_row("")) << row;
  EXPECT_EQ(row_text(run.screen, 6), inner_row(kBanner));
  // The two blanks at the end make no difference here, as the row is filled up with blanks anyway.
  EXPECT_EQ(row_text(run.screen, 13), inner_row("       Send comments to:   Quillfen  "));
}

// The blanks that open each row of notices, whatever its words.
struct RowIndent {
  int row;
  int blanks;
};

TEST(QuitScreen, EveryRowOfNoticesKeepsItsIndentAndEndsBeforeTheRightBorder) {
  QuitRun run;
  run.run();
  const std::vector<RowIndent> rows = {
      {3, 4},  {4, 10},  {8, 2},   {9, 2},  {10, 2}, {11, 2},
      {13, 7}, {14, 27}, {15, 27}, {17, 1}, {18, 3},
  };
  for (const RowIndent& indent : rows) {
    SCOPED_TRACE(indent.row);
    // Columns 2 to 79 leave out the borders, so the position of the first other character equals
    // the number of blanks. A row with no text gives npos and fails.
    const std::string text = row_text(run.screen, indent.row, 2, 79);
    const auto blanks = static_cast<std::size_t>(indent.blanks);
    EXPECT_EQ(text.find_first_not_of(' '), blanks) << text;
    // Content of at most 76 characters leaves the two cells before the border blank.
    EXPECT_EQ(row_text(run.screen, indent.row, 78, 79), "  ");
  }
  // The advertisement opens with a pointer between blanks.
  EXPECT_EQ(row_text(run.screen, 17, 2, 4), " " + glyph_utf8(16) + " ");
}

TEST(QuitScreen, TheRowsAroundTheBoxAreBlankWhateverTheGameShowed) {
  QuitRun run;
  run.run();
  for (int row : {1, 20, 21, 22, 23, 24, 25}) {
    EXPECT_EQ(row_text(run.screen, row), std::string(80, ' ')) << row;
    // Attribute 7 is grey on black. The game's yellow on red must be gone from the whole row, not
    // only its letters.
    EXPECT_EQ(row_attrs(run.screen, row), "7*80") << row;
  }
}

TEST(QuitScreen, TheBoxComesIntoViewOnlyWhenItIsComplete) {
  QuitRun run;
  run.run();
  // One picture comes from the fixture's refresh and at least one from the quit screen; with
  // fewer, the checks below would prove nothing.
  ASSERT_GE(run.display.shown.size(), 2u);
  const Picture& box = run.display.shown.back();
  // This covers every picture but the last, those shown during the fixture's setup included. A
  // half-drawn box sent to the display would differ from the game and fail here.
  for (std::size_t i = 0; i + 1 < run.display.shown.size(); ++i) {
    EXPECT_TRUE(same_cells(run.display.shown[i], run.game_picture)) << "picture " << i;
  }
  EXPECT_EQ(box.at(2, 1).code, 201);
  EXPECT_EQ(box.at(19, 80).code, 188);
  EXPECT_EQ(box.cursor_row, 20);
  EXPECT_EQ(box.cursor_col, 1);
}

TEST(QuitScreen, LeavesPagesOneAndTwoBlankInGreyOnBlack) {
  QuitRun run;
  run.run();
  for (int page : {1, 2}) {
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        // An ASSERT stops at the first wrong cell; an EXPECT could report up to 2 * 25 * 80 = 4000
        // of them.
        ASSERT_EQ(run.screen.cell(page, row, col), (Cell{' ', 7}))
            << "page " << page << " row " << row << " col " << col;
      }
    }
  }
}

TEST(QuitScreen, EndsTheProgramWithExitCode0ShowingPage0WithTheCursorBelowTheBox) {
  QuitRun run;
  run.run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.screen.active_page(), 0);
  EXPECT_EQ(run.screen.visible_page(), 0);
  // The box's bottom border is on row 19, so whatever is printed next starts on the row below it.
  EXPECT_EQ(run.screen.cursor_row(), 20);
  EXPECT_EQ(run.screen.cursor_col(), 1);
}

// The words of a text, one blank between each two.
std::string words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

std::string source_file(const std::string& name) {
  return testing::file_text(std::string(ZORBELLION_SOURCE_DIR) + "/" + name);
}

// The paragraphs of a machine-readable copyright file, each field's value with its continuation
// lines (a line of " ." stands for an empty one).
using Dep5Paragraph = std::map<std::string, std::string>;

std::vector<Dep5Paragraph> dep5_paragraphs(const std::string& text) {
  // Starting with one empty paragraph keeps back() valid from the first line on, even for an empty
  // text.
  std::vector<Dep5Paragraph> paragraphs(1);
  std::istringstream lines(text);
  std::string line, field;
  while (std::getline(lines, line)) {
    if (line.empty()) {
      // Several blank lines in a row add no empty paragraphs between the others.
      if (!paragraphs.back().empty()) paragraphs.emplace_back();
    } else if (line[0] == ' ') {
      // The line belongs to the field read last. Its leading blank is dropped, and the newline
      // keeps the first line of the value apart from the rest, which the lookups below depend on.
      paragraphs.back()[field] += "\n" + (line == " ." ? std::string() : line.substr(1));
    } else {
      const std::size_t colon = line.find(':');
      field = line.substr(0, colon);
      // Skips the colon and the blank after it: "Files: *" gives "*". A field with nothing after
      // the colon gets "", and its value then begins with a newline if lines follow.
      paragraphs.back()[field] = colon + 1 < line.size() ? line.substr(colon + 2) : "";
    }
  }
  return paragraphs;
}

// Compares only the first line of the field's value and returns the first paragraph that matches,
// or null. The pointer leads into the caller's vector, which must outlive it and stay unchanged.
const Dep5Paragraph* paragraph_with(const std::vector<Dep5Paragraph>& paragraphs,
                                    const std::string& field, const std::string& value) {
  for (const Dep5Paragraph& paragraph : paragraphs) {
    const auto found = paragraph.find(field);
    if (found != paragraph.end() && found->second.substr(0, found->second.find('\n')) == value) {
      return &paragraph;
    }
  }
  return nullptr;
}

// The text of a licence that the file states in full, in a paragraph of its own; "" if none.
std::string licence_text(const std::vector<Dep5Paragraph>& paragraphs, const std::string& name) {
  for (const Dep5Paragraph& paragraph : paragraphs) {
    const auto licence = paragraph.find("License");
    // A paragraph with Files only says which licence applies to those files, so it is passed over.
    if (paragraph.count("Files") != 0 || licence == paragraph.end()) continue;
    const std::size_t text = licence->second.find('\n');
    if (text != std::string::npos && licence->second.substr(0, text) == name) {
      // The result starts with the newline after the name; the callers either split it into words
      // or only check that it isn't empty.
      return licence->second.substr(text);
    }
  }
  return "";
}

// What the quit screen says of who owns the game and on what terms it is passed on is what the
// package's copyright file and the licence beside the sources say.
TEST(QuitScreen, ItsNoticesAreThoseOfThePackagesCopyrightFileAndTheLicence) {
  QuitRun run;
  run.run();
  const std::string ownership = words(row_text(run.screen, 3, 2, 79));
  const std::string others = words(row_text(run.screen, 4, 2, 79));
  std::string terms_rows;
  // The blank added after each row keeps its last word apart from the first word of the next,
  // whatever the padding.
  for (int row = 8; row <= 11; ++row) terms_rows += row_text(run.screen, row, 2, 79) + " ";
  const std::string terms = words(terms_rows);

  const std::vector<Dep5Paragraph> copyright = dep5_paragraphs(source_file("debian/copyright"));
  // This reference and the pointer below lead into the parsed vector, so it has to stay alive for
  // the whole test.
  const Dep5Paragraph& header = copyright.front();
  const Dep5Paragraph* program = paragraph_with(copyright, "Files", "*");
  // Must be an ASSERT, because the pointer is used right after.
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(ownership,
            header.at("Upstream-Name") + " is copyright (C) " + program->at("Copyright") + ".");
  EXPECT_EQ(program->at("License"), "Zorbellion-freeware");
  EXPECT_EQ(words(licence_text(copyright, "Zorbellion-freeware")), terms);

  ASSERT_NE(others.find("SDL2 (zlib licence)"), std::string::npos) << others;
  EXPECT_NE(licence_text(copyright, "Zlib"), "");
  EXPECT_NE(header.at("License").find("Zlib"), std::string::npos);
  EXPECT_NE(header.at("Comment").find("SDL2"), std::string::npos);

  // Reduced to single blanks, the licence file may break its lines anywhere and still contain the
  // screen's sentences.
  const std::string licence_file = words(source_file("LICENSE"));
  EXPECT_NE(licence_file.find(ownership), std::string::npos);
  EXPECT_NE(licence_file.find(terms), std::string::npos);
}

}  // namespace
}  // namespace zorb
