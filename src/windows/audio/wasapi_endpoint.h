#pragma once

#include <memory>
#include <string>

#include "windows/audio/audio_endpoint.h"

namespace zorb::windows {

// The default sound device through WASAPI: a shared-mode, event-driven stream of 48 kHz float
// mono, which the system's audio engine converts to the device's own format. On a thread that
// has joined COM's multithreaded apartment. nullptr without a device, `why` saying what failed.
std::unique_ptr<AudioEndpoint> open_default_endpoint(std::string& why);

}  // namespace zorb::windows
