// The resources of the Windows program beside these tests (build/windows/zorbellion.exe), as the
// system reads them: Explorer's icon and the window's, and the manifest it starts with.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pixels/icon.h"
#include "windows/window/dib_canvas.h"

namespace zorb::windows {
namespace {

// The program is one folder up from the tests' programs.
std::wstring program_path() {
  // The buffer is made at full size first, then cut to the length the system returns, which leaves
  // out the terminating NUL.
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  // The first cut drops the file name and the second its folder, so a test at windows\tests\a.exe
  // leads to windows. The separator goes as well, which is why it is put back below.
  for (int i = 0; i < 2; ++i) path.resize(path.find_last_of(L"\\/"));
  return path + L"\\zorbellion.exe";
}

class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded as data, the program can be searched for resources without any of its code being run.
    program_ = LoadLibraryExW(program_path().c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (program_ == nullptr) GTEST_SKIP() << "no Windows program beside the tests";
  }
  void TearDown() override {
    // TearDown runs after a skipped SetUp too, when there is nothing to free.
    if (program_ != nullptr) FreeLibrary(program_);
  }
  HMODULE program_ = nullptr;
};

// The icon's pixels at a size, as 0xRRGGBB.
std::vector<std::uint32_t> icon_pixels(HICON icon, int size) {
  // GetIconInfo makes new copies of both bitmaps, which the caller has to delete, as is done
  // below.
  ICONINFO info{};
  EXPECT_NE(GetIconInfo(icon, &info), 0);
  BITMAPINFO format = top_down_bitmap_info(size, size);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
  const HDC screen = GetDC(nullptr);
  GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(size), pixels.data(), &format,
            DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // The top byte is cleared because the expected values have no alpha; transparency is not
  // compared.
  for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

TEST_F(ProgramResources, TheIconIsTheCowAtEverySizeTheSystemShows) {
  for (const int size : {16, 32, 48, 256}) {
    // LoadImageW scales another image when the size asked for is absent, so a handle alone proves
    // little and the pixels have to be compared.
    const auto icon = static_cast<HICON>(
        LoadImageW(program_, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr) << size;
    const std::vector<std::uint8_t> cow = host::cow_icon_rgba(size);
    std::vector<std::uint32_t> expected;
    // Four bytes make a pixel, and the fourth, alpha, is skipped: 0x12, 0x34, 0x56 becomes
    // 0x123456.
    for (std::size_t i = 0; i < cow.size(); i += 4) {
      expected.push_back((std::uint32_t{cow[i]} << 16) | (std::uint32_t{cow[i + 1]} << 8) |
                         cow[i + 2]);
    }
    EXPECT_EQ(icon_pixels(icon, size), expected) << "at " << size << " x " << size;
    DestroyIcon(icon);
  }
}

TEST_F(ProgramResources, TheManifestMakesItAwareOfEachMonitorsDpi) {
  // Type 24 is RT_MANIFEST.
  const HRSRC found = FindResourceW(program_, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "a manifest";
  const auto* text = static_cast<const char*>(LockResource(LoadResource(program_, found)));
  // The resource's text has no terminating NUL to rely on, so its size sets the string's length.
  const std::string manifest(text, SizeofResource(program_, found));
  // The search begins at the '>' so that attributes in the opening tag do not matter.
  EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
  EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
}

}  // namespace
}  // namespace zorb::windows
