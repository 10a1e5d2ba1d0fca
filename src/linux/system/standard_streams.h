#pragma once

#include <string_view>

namespace zorb {

// Which of the standard descriptors 0 to 2 were closed when the program started.
struct ClosedStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens /dev/null on each of descriptors 0 to 2 that is closed, so that no file the program or a
// library opens later lands there (a device socket on 0 would be read as keys). Closed standard
// input then reads as empty input. Call it first, before anything opens a file.
ClosedStreams open_missing_standard_streams();

// Writes all of text to standard output; false, with errno set, when it could not be written
// (standard output was closed at start, a full disk, a closed pipe).
bool write_standard_output(std::string_view text, const ClosedStreams& closed);

// The fatal report's console output on standard output, written in full; given up when the
// output takes no more while a signal asks the run to end.
void write_report_output(std::string_view text) noexcept;

// One line on standard error: "zorbellion: what: the error's text".
void report_error(std::string_view what, int error_number);
// One line on standard error: "zorbellion: message".
void report_line(std::string_view message);

}  // namespace zorb
