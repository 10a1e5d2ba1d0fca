#pragma once

#include <windows.h>

namespace zorb::windows {

// The console as the run takes it over and hands it back: the input's modes (no line editing, no
// echo, Ctrl+C a key, no quick edit, size changes reported), the output's (virtual-terminal
// sequences, no newline's automatic return), both code pages (UTF-8), the colours and the cursor.
// What was there is saved first and put back by restore(), on every way out.
class ConsoleModes {
 public:
  // input: nullptr when the keys come from redirected input, whose console is left alone.
  ConsoleModes(HANDLE input, HANDLE output);
  ~ConsoleModes() { restore(); }
  ConsoleModes(const ConsoleModes&) = delete;
  ConsoleModes& operator=(const ConsoleModes&) = delete;

  // How the picture is drawn: through virtual-terminal sequences where the console acts on them,
  // else as cells of the screen buffer.
  enum class Output { kVtSequences, kCells };
  // False when standard output's console cannot be set up.
  bool take_over();
  Output output() const { return vt_ ? Output::kVtSequences : Output::kCells; }
  void restore() noexcept;

 private:
  HANDLE input_;
  HANDLE output_;
  DWORD input_mode_ = 0;
  DWORD output_mode_ = 0;
  UINT input_code_page_ = 0;
  UINT output_code_page_ = 0;
  CONSOLE_CURSOR_INFO cursor_{};
  WORD attributes_ = 0;
  bool saved_input_ = false;
  bool saved_output_ = false;
  bool taken_ = false;
  bool vt_ = false;
};

}  // namespace zorb::windows
