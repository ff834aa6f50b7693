#include "installer/launchling/cabinet_expansion_win.h"

#include <windows.h>

#include "installer/launchling/bounded_text.h"
#include "installer/launchling/cabinet_library_win.h"
#include "installer/launchling/destination_file_win.h"
#include "installer/launchling/file_calls_win.h"

namespace launchling {
namespace {

// The open flags the library passes, as the C run-time defines them.
constexpr int kOpenAccessMask = 3;
constexpr int kOpenWriteOnly = 1;
constexpr int kOpenReadWrite = 2;
constexpr int kOpenCreate = 0x100;

// Read-only, hidden, system and archive: the attributes an entry may give the
// file it becomes.
constexpr USHORT kKeptAttributes = 0x27;

// The file every entry is written to, and whether the last entry was
// completed without a failed write.
struct Destination {
  const wchar_t* path;
  HANDLE file;
  bool completed;
  bool write_failed;
};

// The expansion in progress. The library hands the write callback no context
// of its own, and some versions of it go on after a failed write as if the
// data had been written, so the callback records the failure here.
Destination* g_expanding = nullptr;

void* Allocate(size_t size) { return ::HeapAlloc(::GetProcessHeap(), 0, size); }
void Free(void* memory) {
  if (memory) ::HeapFree(::GetProcessHeap(), 0, memory);
}

// `count` characters of `text` (all of it, NUL included, for -1) as UTF-8 on
// the process heap, NUL-terminated; null when the conversion yields nothing.
char* ToUtf8(const wchar_t* text, int count) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, count, nullptr, 0,
                                         nullptr, nullptr);
  if (size <= 0) return nullptr;
  char* utf8 = static_cast<char*>(Allocate(size + 1));
  if (!utf8) return nullptr;
  const int written = ::WideCharToMultiByte(CP_UTF8, 0, text, count, utf8, size,
                                            nullptr, nullptr);
  if (written <= 0) {
    Free(utf8);
    return nullptr;
  }
  utf8[written] = '\0';
  return utf8;
}

wchar_t* ToWide(const char* utf8) {
  const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (count <= 0) return nullptr;
  wchar_t* wide = static_cast<wchar_t*>(Allocate(count * sizeof(wchar_t)));
  if (wide && ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, count) <= 0) {
    Free(wide);
    return nullptr;
  }
  return wide;
}

HANDLE AsHandle(INT_PTR file) { return reinterpret_cast<HANDLE>(file); }

void* DIAMONDAPI AllocateForLibrary(ULONG size) { return Allocate(size); }
void DIAMONDAPI FreeForLibrary(void* memory) { Free(memory); }

INT_PTR DIAMONDAPI OpenForLibrary(char* name, int flags, int mode) {
  wchar_t* path = ToWide(name);
  if (!path) return -1;
  const int access_flags = flags & kOpenAccessMask;
  const DWORD access = access_flags == kOpenReadWrite
                           ? GENERIC_READ | GENERIC_WRITE
                       : access_flags == kOpenWriteOnly ? GENERIC_WRITE
                                                        : GENERIC_READ;
  const HANDLE file =
      ::CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    (flags & kOpenCreate) ? CREATE_ALWAYS : OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  Free(path);
  return reinterpret_cast<INT_PTR>(file);
}

UINT DIAMONDAPI ReadForLibrary(INT_PTR file, void* buffer, UINT size) {
  DWORD read = 0;
  return ::ReadFile(AsHandle(file), buffer, size, &read, nullptr)
             ? read
             : static_cast<UINT>(-1);
}

UINT DIAMONDAPI WriteForLibrary(INT_PTR file, void* data, UINT size) {
  DWORD written = 0;
  if (!CurrentFileCalls().write_file(AsHandle(file), data, size, &written,
                                     nullptr) ||
      written != size) {
    if (g_expanding) g_expanding->write_failed = true;
    return static_cast<UINT>(-1);
  }
  return written;
}

int DIAMONDAPI CloseForLibrary(INT_PTR file) {
  return ::CloseHandle(AsHandle(file)) ? 0 : -1;
}

long DIAMONDAPI SeekForLibrary(INT_PTR file, long distance, int method) {
  return static_cast<long>(
      ::SetFilePointer(AsHandle(file), distance, nullptr, method));
}

// (Re)creates the destination for the next entry and hands the library a
// duplicate of its handle, keeping the original to flush or discard the file.
INT_PTR OpenEntryDestination(Destination* destination) {
  if (destination->file != INVALID_HANDLE_VALUE) {
    // The entry before may have made the file read-only, and a read-only file
    // cannot be created anew.
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    CurrentFileCalls().set_file_information(destination->file, FileBasicInfo,
                                            &basic, sizeof(basic));
    ::CloseHandle(destination->file);
  }
  destination->completed = false;
  destination->write_failed = false;
  destination->file = CreateDestinationFile(destination->path);
  if (destination->file == INVALID_HANDLE_VALUE) return -1;
  HANDLE duplicate;
  if (!::DuplicateHandle(::GetCurrentProcess(), destination->file,
                         ::GetCurrentProcess(), &duplicate, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    return -1;
  }
  return reinterpret_cast<INT_PTR>(duplicate);
}

// Gives the written entry its creation time (a local DOS date and time) and
// attributes, then closes the library's handle.
void CloseEntry(const FDINOTIFICATION& entry) {
  FILE_BASIC_INFO basic = {};
  FILETIME local;
  FILETIME utc;
  if (::DosDateTimeToFileTime(entry.date, entry.time, &local) &&
      ::LocalFileTimeToFileTime(&local, &utc)) {
    basic.CreationTime.LowPart = utc.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(utc.dwHighDateTime);
  }
  // No attributes at all would mean "leave them unchanged".
  basic.FileAttributes = entry.attribs & kKeptAttributes;
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  CurrentFileCalls().set_file_information(AsHandle(entry.hf), FileBasicInfo,
                                          &basic, sizeof(basic));
  ::CloseHandle(AsHandle(entry.hf));
}

INT_PTR DIAMONDAPI Notify(FDINOTIFICATIONTYPE type, PFDINOTIFICATION entry) {
  Destination* destination = static_cast<Destination*>(entry->pv);
  switch (type) {
    case fdintCABINET_INFO:
    case fdintENUMERATE:
      return 0;
    case fdintCOPY_FILE:
      return OpenEntryDestination(destination);
    case fdintCLOSE_FILE_INFO:
      CloseEntry(*entry);
      destination->completed = true;
      return TRUE;
    default:
      // A file continued from or into another cabinet cannot be whole.
      return -1;
  }
}

}  // namespace

bool ExpandCabinet(const wchar_t* cabinet_path,
                   const wchar_t* destination_path) {
  const CabinetLibrary* library = LoadCabinetLibrary();
  if (!library) return false;
  const wchar_t* name = AfterLastBackslash(cabinet_path);
  if (name == cabinet_path) return false;
  char* directory = ToUtf8(cabinet_path, static_cast<int>(name - cabinet_path));
  char* file_name = directory ? ToUtf8(name, -1) : nullptr;
  if (!file_name) {
    Free(directory);
    return false;
  }

  Destination destination = {destination_path, INVALID_HANDLE_VALUE, false,
                             false};
  g_expanding = &destination;
  bool copied = false;
  ERF error = {};
  if (HFDI context = library->fdi_create(AllocateForLibrary, FreeForLibrary,
                                         OpenForLibrary, ReadForLibrary,
                                         WriteForLibrary, CloseForLibrary,
                                         SeekForLibrary, cpuUNKNOWN, &error)) {
    copied = library->fdi_copy(context, file_name, directory, 0, Notify,
                               nullptr, &destination) != FALSE;
    library->fdi_destroy(context);
  }
  g_expanding = nullptr;
  // A damaged cabinet may have its broken entry reported as closed before the
  // library fails, so a completed entry counts only when the copy succeeded.
  const bool expanded =
      copied && destination.completed && !destination.write_failed;
  if (destination.file != INVALID_HANDLE_VALUE) {
    if (expanded) {
      ::FlushFileBuffers(destination.file);
      ::CloseHandle(destination.file);
    } else {
      DiscardDestinationFile(destination.file);
    }
  }
  Free(file_name);
  Free(directory);
  return expanded;
}

}  // namespace launchling
