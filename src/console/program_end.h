#pragma once

#include <exception>

namespace zorb {

// Ends the run in order without a fatal report: the end of redirected standard input (exit 0),
// the quit screen (exit 0),
// a read error on it (exit 1, reported once the terminal is restored), the terminal gone
// (exit 129), a terminating signal (re-raised once the terminal is restored). Thrown at a wait
// point of the console services and caught only by the program frame.
class ProgramEnd : public std::exception {
 public:
  static ProgramEnd exit_code(int code) noexcept { return ProgramEnd(code, 0, 0); }
  // The end of redirected standard input: exit 0, and like a signal an end the game did not
  // choose, so the command shell goes on below the picture.
  static ProgramEnd input_ended() noexcept {
    ProgramEnd end(0, 0, 0);
    end.input_ended_ = true;
    return end;
  }
  static ProgramEnd signal(int signal_number) noexcept {
    return ProgramEnd(128 + signal_number, signal_number, 0);
  }
  static ProgramEnd input_error(int error_number) noexcept {
    return ProgramEnd(kInputErrorCode, 0, error_number);
  }

  int code() const noexcept { return code_; }
  int signal_number() const noexcept { return signal_; }      // 0 when no signal ended the run
  int input_error_number() const noexcept { return error_; }  // 0 unless input failed
  bool by_end_of_input() const noexcept { return input_ended_; }
  const char* what() const noexcept override { return "program end"; }

 private:
  static constexpr int kInputErrorCode = 1;
  ProgramEnd(int code, int signal_number, int error_number) noexcept
      : code_(code), signal_(signal_number), error_(error_number) {}
  int code_;
  int signal_;
  int error_;
  bool input_ended_ = false;
};

}  // namespace zorb

namespace zorb {

// The orderly end after the quit screen: the program frame stops sound and input, restores the
// display and exits with 0.
[[noreturn]] inline void end_program() {
  throw ProgramEnd::exit_code(0);
}

}  // namespace zorb
