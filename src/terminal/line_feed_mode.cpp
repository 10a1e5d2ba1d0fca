#include "terminal/line_feed_mode.h"

#include <termios.h>

namespace zorb::host {

LineFeed line_feed_of_terminal(int fd) {
  termios modes{};
  if (fd < 0 || tcgetattr(fd, &modes) != 0) return LineFeed::kUnknown;
  if ((modes.c_oflag & OPOST) == 0) return LineFeed::kToNextRowSameColumn;
  if ((modes.c_oflag & (OCRNL | ONOCR)) != 0) return LineFeed::kReturnsTranslated;
  // ONLRET only changes the driver's own count of columns: LF still moves straight down.
  return (modes.c_oflag & ONLCR) != 0 ? LineFeed::kToNextRowStart : LineFeed::kToNextRowSameColumn;
}

}  // namespace zorb::host
