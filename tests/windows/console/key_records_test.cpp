// The console's key records as the game's keys: what a real Windows console reports for presses,
// repeats and releases, which Wine's console in a terminal cannot show (a terminal tells it of no
// release, so it reports every key let go at once after its press).
#include "windows/console/key_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/param_names.h"

namespace zorb::windows {
namespace {

// The scan code stays zero from the empty initialiser, so every case has to come out right from
// the virtual key, the character and the control state. Alt and X, for instance, must give the
// scan code 0x2D without the record carrying it.
KEY_EVENT_RECORD record(bool down, WORD virtual_key, wchar_t character, DWORD state = 0) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = down ? TRUE : FALSE;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = virtual_key;
  key.uChar.UnicodeChar = character;
  key.dwControlKeyState = state;
  return key;
}

struct KeyCase {
  const char* name;
  std::vector<KEY_EVENT_RECORD> records;
  // May be shorter than the records, since a modifier pressed alone gives no event.
  std::vector<KeyEvent> events;
};

class KeyRecords : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyRecords, GiveThePcKeysWithTheirPressesRepeatsAndReleases) {
  // One reader takes the whole case, because a press and its repeat arrive as identical key-down
  // records and differ just in what came before them. It is made afresh for each case, so no key
  // stays held from one case to the next.
  KeyRecordReader reader;
  std::vector<KeyEvent> events;
  for (const KEY_EVENT_RECORD& key : GetParam().records) {
    if (std::optional<KeyEvent> event = reader.event_of(key)) events.push_back(*event);
  }
  EXPECT_EQ(events, GetParam().events);
}

// The length is given because the text begins with a NUL, at which the plain constructor would
// stop and leave an empty string.
const std::string kLeft = std::string("\0K", 2);
const std::string kRight = std::string("\0M", 2);

// A key without a character is a NUL and then its scan code: Alt and X give 0x2D, which is '-',
// and F1 gives 0x3B, which is ';'. An arrow's release carries no text, while a digit's repeats its
// character. AltGr arrives as right Alt with left Ctrl, and must give the typed '@' rather than be
// taken for Alt and a letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyRecords,
    ::testing::Values(
        KeyCase{"AHeldArrowRepeatsUntilItsRelease",
                {record(true, VK_LEFT, 0), record(true, VK_LEFT, 0), record(false, VK_LEFT, 0)},
                {{kLeft, Arrow::kLeft, KeyAction::kPress},
                 {kLeft, Arrow::kLeft, KeyAction::kRepeat},
                 {"", Arrow::kLeft, KeyAction::kRelease}}},
        KeyCase{"TwoArrowsHeldTogetherAreLetGoEachOnItsOwn",
                {record(true, VK_LEFT, 0), record(true, VK_RIGHT, 0), record(false, VK_LEFT, 0),
                 record(true, VK_RIGHT, 0), record(false, VK_RIGHT, 0)},
                {{kLeft, Arrow::kLeft, KeyAction::kPress},
                 {kRight, Arrow::kRight, KeyAction::kPress},
                 {"", Arrow::kLeft, KeyAction::kRelease},
                 {kRight, Arrow::kRight, KeyAction::kRepeat},
                 {"", Arrow::kRight, KeyAction::kRelease}}},
        KeyCase{"ADigitHeldAndLetGo",
                {record(true, '1', L'1'), record(true, '1', L'1'), record(false, '1', L'1')},
                {{"1", Arrow::kNone, KeyAction::kPress},
                 {"1", Arrow::kNone, KeyAction::kRepeat},
                 {"1", Arrow::kNone, KeyAction::kRelease}}},
        KeyCase{"CtrlCIsTheKeyWithCodeThree",
                {record(true, VK_CONTROL, 0, LEFT_CTRL_PRESSED),
                 record(true, 'C', L'\x03', LEFT_CTRL_PRESSED)},
                {{"\x03", Arrow::kNone, KeyAction::kPress}}},
        KeyCase{"AltGrTypesTheLayoutsCharacter",
                {record(true, 'Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED)},
                {{"@", Arrow::kNone, KeyAction::kPress}}},
        KeyCase{"AltAndALetterIsItsScanCode",
                {record(true, 'X', L'x', LEFT_ALT_PRESSED)},
                {{std::string("\0-", 2), Arrow::kNone, KeyAction::kPress}}},
        KeyCase{"EnterEscapeAndAFunctionKey",
                {record(true, VK_RETURN, L'\r'), record(true, VK_ESCAPE, L'\x1b'),
                 record(true, VK_F1, 0)},
                {{"\r", Arrow::kNone, KeyAction::kPress},
                 {"\x1b", Arrow::kNone, KeyAction::kPress},
                 {std::string("\0;", 2), Arrow::kNone, KeyAction::kPress}}},
        KeyCase{"ShiftAloneIsNoKey", {record(true, VK_SHIFT, 0, SHIFT_PRESSED)}, {}}),
    testing::ByName());

}  // namespace
}  // namespace zorb::windows
