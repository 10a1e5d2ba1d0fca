#include "console/utf8.h"

namespace zorb {

namespace {

struct LeadByte {
  std::size_t length;  // 0: no character starts with it
  std::uint32_t bits;  // its share of the code
  // The range of the byte after it, narrower than 0x80 to 0xBF where that keeps out overlong
  // forms, surrogates and codes beyond U+10FFFF.
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
};

LeadByte lead_byte(unsigned char lead) {
  if (lead < 0x80) return {1, lead};
  if (lead < 0xC2) return {0, 0};  // a continuation byte, or an overlong two-byte lead
  if (lead < 0xE0) return {2, lead & 0x1Fu};
  if (lead < 0xF0) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return {3, lead & 0x0Fu, low, high};
  }
  if (lead < 0xF5) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return {4, lead & 0x07u, low, high};
  }
  return {0, 0};
}

}  // namespace

Utf8Character read_utf8(std::string_view bytes) {
  if (bytes.empty()) return {kReplacementCharacter, 0};
  const LeadByte lead = lead_byte(static_cast<unsigned char>(bytes[0]));
  if (lead.length == 0) return {kReplacementCharacter, 1};
  std::uint32_t code = lead.bits;
  for (std::size_t k = 1; k < lead.length; ++k) {
    if (k == bytes.size()) return {kReplacementCharacter, 0};
    const auto next = static_cast<unsigned char>(bytes[k]);
    const unsigned char low = k == 1 ? lead.second_low : 0x80;
    const unsigned char high = k == 1 ? lead.second_high : 0xBF;
    if (next < low || next > high) return {kReplacementCharacter, k};
    code = (code << 6) | (next & 0x3Fu);
  }
  return {code, lead.length};
}

}  // namespace zorb
