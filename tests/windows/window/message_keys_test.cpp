// The window's key messages as the game's keys, as the system sends them to a window: a key
// message for every press, repeat and release, and a character message after a key's press or
// repeat where it types one.
#include "windows/window/message_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/param_names.h"

namespace zorb::windows {
namespace {

// One message as the window gets it: the key's scan code in bits 16-23 of lparam, bit 30 set when
// the key was down already (a repeat, or any release).
struct Message {
  UINT message;
  WPARAM wparam;
  // 0x100 on top of the scan code marks an extended key.
  unsigned scan;
  bool was_down = false;
  // Handed to take as an argument of its own, not packed into lparam.
  unsigned modifiers = 0;
};

constexpr unsigned kScanE = 0x12;
constexpr unsigned kScanX = 0x2D;
constexpr unsigned kScanC = 0x2E;
constexpr unsigned kScan1 = 0x02;
constexpr unsigned kScanEnter = 0x1C;
// 0x4D goes into bits 16-23 and the 0x100 becomes bit 24.
constexpr unsigned kScanRight = 0x14D;  // an extended key
constexpr unsigned kScanF11 = 0x57;

Message down(WPARAM key, unsigned scan, unsigned modifiers = 0) {
  return {WM_KEYDOWN, key, scan, false, modifiers};
}
Message repeat(WPARAM key, unsigned scan) {
  return {WM_KEYDOWN, key, scan, true};
}
// The key was down before any release, so was_down is true.
Message up(WPARAM key, unsigned scan) {
  return {WM_KEYUP, key, scan, true};
}
// Carries no modifiers even after a press with Shift or Ctrl; their effect is already in the
// character, such as 'E' or code 3.
Message typed(wchar_t character, unsigned scan, bool was_down = false) {
  return {WM_CHAR, static_cast<WPARAM>(character), scan, was_down};
}

// The held right arrow, scan 0x14D, gives 0x004D0000 for its low byte, 0x014D0000 with the
// extended bit and 0x414D0000 with bit 30. The repeat count and bit 31 stay zero, so a release is
// known by its message and not by its lparam.
LPARAM lparam_of(const Message& message) {
  LPARAM lparam = static_cast<LPARAM>(message.scan & 0xFF) << 16;
  if ((message.scan & 0x100) != 0) lparam |= LPARAM{1} << 24;
  if (message.was_down) lparam |= LPARAM{1} << 30;
  return lparam;
}

struct MessageCase {
  const char* name;
  std::vector<Message> messages;
  std::vector<KeyEvent> events;
  FrontEndCommand command = FrontEndCommand::kNone;  // what any of them asked of the window
};

class WindowKeyMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(WindowKeyMessages, GiveThePcKeysWithTheirPressesRepeatsAndReleases) {
  // One object takes all the messages of a case, because a digit's release comes without a
  // character message and its text has to be remembered from the press.
  MessageKeys keys;
  std::vector<KeyEvent> events;
  FrontEndCommand command = FrontEndCommand::kNone;
  for (const Message& message : GetParam().messages) {
    const FrontEndCommand asked =
        keys.take(message.message, message.wparam, lparam_of(message), message.modifiers, events);
    // The last command asked for is kept, so a later message that asks for nothing does not wipe
    // it out. Alt and Enter need this: the key message is followed by a character message.
    if (asked != FrontEndCommand::kNone) command = asked;
  }
  EXPECT_EQ(events, GetParam().events);
  EXPECT_EQ(command, GetParam().command);
}

// The length keeps the leading NUL, which would otherwise end the string at once.
const std::string kRight = std::string("\0M", 2);

// A key that types sends two messages for each press or repeat but must give one event: the
// digit's five messages make three events. Enter and Alt with X must likewise not be given again
// by their character messages. Alt and X give a NUL and the scan code 0x2D, which is '-'. Alt and
// Enter switch the screen on the first press alone; with bit 30 set they give neither a command
// nor an event, so holding them does not flip the screen back and forth.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowKeyMessages,
    ::testing::Values(
        MessageCase{
            "AHeldArrowRepeatsUntilItsRelease",
            {down(VK_RIGHT, kScanRight), repeat(VK_RIGHT, kScanRight), up(VK_RIGHT, kScanRight)},
            {{kRight, Arrow::kRight, KeyAction::kPress},
             {kRight, Arrow::kRight, KeyAction::kRepeat},
             {"", Arrow::kRight, KeyAction::kRelease}}},
        MessageCase{"ADigitIsTypedByItsCharacterAndLetGoByItsScanCode",
                    {down('1', kScan1), typed(L'1', kScan1), repeat('1', kScan1),
                     typed(L'1', kScan1, true), up('1', kScan1)},
                    {{"1", Arrow::kNone, KeyAction::kPress},
                     {"1", Arrow::kNone, KeyAction::kRepeat},
                     {"1", Arrow::kNone, KeyAction::kRelease}}},
        MessageCase{"ShiftAndTheLayoutAreInTheCharacter",
                    {down('E', kScanE, key_modifier::kShift), typed(L'E', kScanE)},
                    {{"E", Arrow::kNone, KeyAction::kPress}}},
        MessageCase{"EnterIsReadFromItsKeyAndItsCharacterIsNotTypedAgain",
                    {down(VK_RETURN, kScanEnter), typed(L'\r', kScanEnter)},
                    {{"\r", Arrow::kNone, KeyAction::kPress}}},
        MessageCase{"CtrlCIsTheKeyWithCodeThree",
                    {down('C', kScanC, key_modifier::kCtrl), typed(L'\x03', kScanC)},
                    {{"\x03", Arrow::kNone, KeyAction::kPress}}},
        MessageCase{"AltAndALetterIsItsScanCode",
                    {{WM_SYSKEYDOWN, 'X', kScanX, false, key_modifier::kAlt},
                     {WM_SYSCHAR, 'x', kScanX, false, key_modifier::kAlt}},
                    {{std::string("\0-", 2), Arrow::kNone, KeyAction::kPress}}},
        MessageCase{"F11SwitchesTheWholeScreenAndTheGameSeesNothing",
                    {down(VK_F11, kScanF11)},
                    {},
                    FrontEndCommand::kToggleFullscreen},
        MessageCase{"AltEnterSwitchesTheWholeScreenButNotOnItsRepeats",
                    {{WM_SYSKEYDOWN, VK_RETURN, kScanEnter, true, key_modifier::kAlt}},
                    {}},
        MessageCase{"AltEnterSwitchesTheWholeScreen",
                    {{WM_SYSKEYDOWN, VK_RETURN, kScanEnter, false, key_modifier::kAlt},
                     {WM_SYSCHAR, '\r', kScanEnter, false, key_modifier::kAlt}},
                    {},
                    FrontEndCommand::kToggleFullscreen},
        MessageCase{"ShiftAloneIsNoKey", {down(VK_SHIFT, 0x2A, key_modifier::kShift)}, {}}),
    testing::ByName());

// Keys held when the window loses the keyboard report no release: they are let go then.
TEST(WindowKeyFocus, KeysHeldWhenTheKeyboardGoesAreLetGo) {
  MessageKeys keys;
  std::vector<KeyEvent> events;
  // No release is sent for either key, so both are still held after the loop.
  for (const Message& message :
       {down(VK_RIGHT, kScanRight), down('1', kScan1), typed(L'1', kScan1)}) {
    keys.take(message.message, message.wparam, lparam_of(message), 0, events);
  }
  // Drops the two presses, so that what follows compares just the releases.
  events.clear();
  // Gives a release for each held key in the form its own release would have: no text for the
  // arrow, the typed character for the digit.
  keys.let_go(events);
  EXPECT_EQ(events, (std::vector<KeyEvent>{{"", Arrow::kRight, KeyAction::kRelease},
                                           {"1", Arrow::kNone, KeyAction::kRelease}}));
  events.clear();
  // The system may still send the releases after the focus has gone, so both are played here
  // against keys already let go.
  keys.take(WM_KEYUP, VK_RIGHT, lparam_of(up(VK_RIGHT, kScanRight)), 0, events);
  keys.take(WM_KEYUP, '1', lparam_of(up('1', kScan1)), 0, events);
  EXPECT_EQ(events, (std::vector<KeyEvent>{{"", Arrow::kRight, KeyAction::kRelease}}))
      << "an arrow's late release does no harm; the digit's is not given twice";
}

}  // namespace
}  // namespace zorb::windows
