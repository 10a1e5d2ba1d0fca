#include "console/polled_pads.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorb {
namespace {

class RecordingPort final : public JoystickPort {
 public:
  void post(const JoystickEvent& event) override { events.push_back(event); }
  std::uint64_t reads() const override { return 0; }
  std::vector<JoystickEvent> events;
};

PadReading reading(std::int32_t index, std::int32_t x = 0, std::int32_t button1 = 0) {
  PadReading pad{index};
  pad[JoystickControl::kStickX] = x;
  pad[JoystickControl::kButton1] = button1;
  return pad;
}

// A host polls its pads often: only what changed since the last look reaches the port, and a pad
// beyond the four kept is heard once a place is free.
TEST(PolledPads, SendsOnlyWhatChangedAndAFifthPadWaitsForAFreePlace) {
  RecordingPort port;
  PolledPads pads;
  pads.attach(port);
  const std::vector<PadReading> first{reading(7, 5000)};
  pads.update(first);
  ASSERT_EQ(port.events.size(), 2u);
  EXPECT_EQ(port.events[0].type, JoystickEvent::Type::kPlugged);
  EXPECT_EQ(port.events[1].control, JoystickControl::kStickX);
  pads.update(first);
  EXPECT_EQ(port.events.size(), 2u) << "nothing changed";
  pads.update(std::vector<PadReading>{reading(7, 5000, 1)});
  ASSERT_EQ(port.events.size(), 3u);
  EXPECT_EQ(port.events[2].control, JoystickControl::kButton1);

  port.events.clear();
  const std::vector<PadReading> five{reading(1), reading(2), reading(3), reading(4), reading(5)};
  pads.update(five);
  EXPECT_EQ(port.events[0].type, JoystickEvent::Type::kUnplugged);
  EXPECT_EQ(pads.plugged(), 4u);
  pads.update(std::vector<PadReading>{reading(2), reading(3), reading(4), reading(5)});
  EXPECT_EQ(pads.plugged(), 4u);
  EXPECT_EQ(port.events.back().source.device, 5);
  EXPECT_EQ(port.events.back().type, JoystickEvent::Type::kPlugged);
}

}  // namespace
}  // namespace zorb
