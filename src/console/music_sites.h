/*
 * Numbers the sound service's failures and raises them. A failing check passes its offset to fail,
 * which pairs it with the music module in an ErrorSite and raises an illegal function call.
 */
#pragma once

#include <cstdint>

#include "console/runtime_error.h"

namespace zorb::music_site {

// Call sites of the sound service's failures, fixed so that a report names the same place in
// every build.
inline constexpr std::uint16_t kNoSuchCommand = 0x0001;
inline constexpr std::uint16_t kMissingNumber = 0x0002;
inline constexpr std::uint16_t kFifthDigit = 0x0003;
inline constexpr std::uint16_t kTempoRange = 0x0004;
inline constexpr std::uint16_t kLengthRange = 0x0005;
inline constexpr std::uint16_t kOctaveRange = 0x0006;
inline constexpr std::uint16_t kNoteNumberRange = 0x0007;
inline constexpr std::uint16_t kPauseRange = 0x0008;
inline constexpr std::uint16_t kNoteLengthRange = 0x0009;
inline constexpr std::uint16_t kNoSuchSharpOrFlat = 0x000A;
inline constexpr std::uint16_t kDottedTooLong = 0x000B;
inline constexpr std::uint16_t kNoSuchMode = 0x000C;
// Failures of single tones start at 0x0010, apart from those of music texts.
inline constexpr std::uint16_t kToneNegativeDuration = 0x0010;
inline constexpr std::uint16_t kToneTooLong = 0x0011;
inline constexpr std::uint16_t kToneFrequency = 0x0012;

// Never returns, so callers can use a checked value straight after the check without an else
// branch.
[[noreturn]] inline void fail(std::uint16_t offset) {
  raise_illegal_function_call(ErrorSite{site_module::kMusic, offset});
}

}  // namespace zorb::music_site
