#include "vpn/tunnelkeep/status_tray/icon_resource_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "vpn/tunnelkeep/status_tray/status_tray_icons.h"

namespace vpn {
namespace {

// One image of an icon group, as the group's directory and the image's own
// resource describe it.
struct GroupImage {
  int size;  // 256 is stored as 0.
  int bit_count;
  std::string data;
  bool is_png() const { return data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }
};

std::string ResourceBytes(const wchar_t* type, int id) {
  HRSRC resource = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
  if (!resource) return {};
  HGLOBAL loaded = ::LoadResource(nullptr, resource);
  const char* data = static_cast<const char*>(::LockResource(loaded));
  return data ? std::string(data, ::SizeofResource(nullptr, resource))
              : std::string();
}

uint16_t Word(const std::string& bytes, size_t offset) {
  uint16_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

// The group's directory: a 6-byte header (reserved, type 1, count), then one
// 14-byte entry per image (width, height, colours, reserved, planes, bit
// count, size, image resource id).
std::vector<GroupImage> ReadGroup(int group_id) {
  const std::string group = ResourceBytes(RT_GROUP_ICON, group_id);
  std::vector<GroupImage> images;
  if (group.size() < 6 || Word(group, 2) != 1) return images;
  const size_t count = Word(group, 4);
  if (group.size() < 6 + 14 * count) return images;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = 6 + 14 * i;
    const int width = static_cast<uint8_t>(group[entry]);
    images.push_back({width == 0 ? 256 : width, Word(group, entry + 6),
                      ResourceBytes(RT_ICON, Word(group, entry + 12))});
  }
  return images;
}

TEST(IconResourceTest, EveryGroupHoldsFiveSizesInFullColourAndAPng) {
  for (int group_id : kStatusTrayIconGroups) {
    SCOPED_TRACE(group_id);
    std::vector<int> bitmaps;
    std::vector<int> pngs;
    for (const GroupImage& image : ReadGroup(group_id)) {
      EXPECT_EQ(image.bit_count, 32);
      (image.is_png() ? pngs : bitmaps).push_back(image.size);
      // Each image makes an icon, the PNG one included.
      HICON decoded = ::CreateIconFromResourceEx(
          reinterpret_cast<BYTE*>(const_cast<char*>(image.data.data())),
          static_cast<DWORD>(image.data.size()), TRUE, 0x00030000, image.size,
          image.size, LR_DEFAULTCOLOR);
      EXPECT_NE(decoded, nullptr) << image.size;
      if (decoded) ::DestroyIcon(decoded);
    }
    EXPECT_EQ(bitmaps, (std::vector<int>{16, 32, 64, 128, 256}));
    EXPECT_EQ(pngs, (std::vector<int>{256}));
  }
}

TEST(IconResourceTest, LoadsEachGroupAt64PixelsFromTheProgramsModule) {
  for (int group_id : kStatusTrayIconGroups) {
    SCOPED_TRACE(group_id);
    OwnedIcon icon = LoadIconFromResource(group_id);
    ASSERT_TRUE(icon);
    ICONINFO info = {};
    ASSERT_TRUE(::GetIconInfo(icon.get(), &info));
    BITMAP bitmap = {};
    ::GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 64);
    EXPECT_EQ(bitmap.bmHeight, 64);
    EXPECT_EQ(bitmap.bmBitsPixel, 32);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
  }
}

// What a 64-pixel image shows: the colour of most of its art, and the hue
// of its badge.
struct Look {
  const char* art;    // "white" or "black".
  const char* badge;  // "none", "green", "blue" or "red".
  bool operator==(const Look& other) const {
    return std::string(art) == other.art && std::string(badge) == other.badge;
  }
};

std::ostream& operator<<(std::ostream& out, const Look& look) {
  return out << look.art << " with " << look.badge;
}

Look LookOf(HICON icon) {
  ICONINFO info = {};
  if (!::GetIconInfo(icon, &info)) return {"?", "?"};
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = 64;
  format.bmiHeader.biHeight = -64;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  std::vector<RGBQUAD> pixels(64 * 64);
  HDC screen = ::GetDC(nullptr);
  ::GetDIBits(screen, info.hbmColor, 0, 64, pixels.data(), &format,
              DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);

  int white = 0;
  int black = 0;
  int hue[3] = {};  // Red, green, blue of the saturated pixels.
  for (const RGBQUAD& pixel : pixels) {
    if (pixel.rgbReserved < 200) continue;
    const int channels[3] = {pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue};
    const int low = std::min({channels[0], channels[1], channels[2]});
    const int high = std::max({channels[0], channels[1], channels[2]});
    if (low > 230) ++white;
    if (high < 25) ++black;
    if (high - low > 60) {
      for (int i = 0; i < 3; ++i) hue[i] += channels[i];
    }
  }
  const char* badge = "none";
  if (hue[0] + hue[1] + hue[2] > 0) {
    const int strongest =
        static_cast<int>(std::max_element(hue, hue + 3) - hue);
    badge = strongest == 0 ? "red" : strongest == 1 ? "green" : "blue";
  }
  return {white > black ? "white" : "black", badge};
}

// The tray picks a group by state and colour scheme: white art for dark task
// bars, black otherwise; green for connected, blue for connecting, red for an
// error.
TEST(IconResourceTest, EachGroupShowsItsStateInItsColourScheme) {
  const struct {
    int group_id;
    int expected_id;
    Look look;
  } kGroups[] = {
      {kStatusTrayIconDisconnected, 101, {"black", "none"}},
      {kStatusTrayIconDisconnectedDark, 102, {"white", "none"}},
      {kStatusTrayIconConnected, 103, {"black", "green"}},
      {kStatusTrayIconConnectedDark, 104, {"white", "green"}},
      {kStatusTrayIconError, 105, {"black", "red"}},
      {kStatusTrayIconErrorDark, 106, {"white", "red"}},
      {kStatusTrayIconConnectingDark, 107, {"white", "blue"}},
      {kStatusTrayIconConnecting, 108, {"black", "blue"}},
  };
  for (const auto& group : kGroups) {
    SCOPED_TRACE(group.expected_id);
    EXPECT_EQ(group.group_id, group.expected_id);
    OwnedIcon icon = LoadIconFromResource(group.group_id);
    ASSERT_TRUE(icon);
    EXPECT_EQ(LookOf(icon.get()), group.look);
  }
}

TEST(IconResourceTest, AMissingGroupGivesNoImage) {
  EXPECT_FALSE(LoadIconFromResource(100));
  EXPECT_FALSE(LoadIconFromResource(109));
}

}  // namespace
}  // namespace vpn
