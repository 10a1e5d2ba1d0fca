#pragma once

namespace zorb::host {

class RunLog;

// Sends the sound library ALSA's error messages to the run log instead of standard error, where
// they would fill the terminal after every run on a machine without a sound device. ALSA is
// loaded by name, so this is the same library instance SDL uses; when it is not there, nothing
// happens. Make it before SDL's audio starts and destroy it after SDL_Quit().
class AlsaMessages {
 public:
  explicit AlsaMessages(RunLog& log);
  ~AlsaMessages();
  AlsaMessages(const AlsaMessages&) = delete;
  AlsaMessages& operator=(const AlsaMessages&) = delete;

 private:
  void* library_ = nullptr;
};

}  // namespace zorb::host
