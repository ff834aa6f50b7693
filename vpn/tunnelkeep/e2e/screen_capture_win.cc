#include "vpn/tunnelkeep/e2e/screen_capture_win.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

namespace vpn::test_support {
namespace {

void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xff));
  }
}

// Length, type, data and the CRC of type and data.
void AppendChunk(std::string& out, const char* type, const std::string& data) {
  AppendBigEndian(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  AppendBigEndian(out, static_cast<uint32_t>(
                           crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                 static_cast<uInt>(body.size()))));
}

}  // namespace

size_t ScreenCapture::CountColours() const {
  return std::set<uint32_t>(pixels.begin(), pixels.end()).size();
}

ScreenCapture CaptureScreen(const RECT& rect) {
  ScreenCapture capture;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return capture;
  HDC screen = ::GetDC(nullptr);
  if (!screen) return capture;
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = ::SelectObject(memory, bitmap);
  const bool copied = ::BitBlt(memory, 0, 0, width, height, screen, rect.left,
                               rect.top, SRCCOPY) != FALSE;
  ::SelectObject(memory, previous);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // Top row first.
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  const bool read =
      copied && ::GetDIBits(memory, bitmap, 0, height, pixels.data(), &info,
                            DIB_RGB_COLORS) == height;
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  if (!read) return capture;
  for (uint32_t& pixel : pixels) pixel &= 0x00ffffff;
  capture.width = width;
  capture.height = height;
  capture.pixels = std::move(pixels);
  return capture;
}

bool WritePng(const ScreenCapture& capture, const kit::PathName& path) {
  std::string raw;
  raw.reserve(capture.pixels.size() * 3 + capture.height);
  for (int y = 0; y < capture.height; ++y) {
    raw.push_back('\0');  // No filter.
    for (int x = 0; x < capture.width; ++x) {
      const uint32_t pixel = capture.pixels[y * capture.width + x];
      raw.push_back(static_cast<char>((pixel >> 16) & 0xff));
      raw.push_back(static_cast<char>((pixel >> 8) & 0xff));
      raw.push_back(static_cast<char>(pixel & 0xff));
    }
  }
  uLongf compressed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string compressed(compressed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressed_size,
                reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
    return false;
  }
  compressed.resize(compressed_size);

  std::string header;
  AppendBigEndian(header, static_cast<uint32_t>(capture.width));
  AppendBigEndian(header, static_cast<uint32_t>(capture.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB.
  std::string png("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", compressed);
  AppendChunk(png, "IEND", "");
  std::ofstream file(std::filesystem::path(path.value()), std::ios::binary);
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}

}  // namespace vpn::test_support
