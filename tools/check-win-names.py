#!/usr/bin/env python3
"""Fails when a C++ file of ours needs Windows without being named for Windows.

docs/architecture.md promises that what needs Windows is named `_win` (`foo_win.cc`, `foo_win.h`,
`foo_win_test.cc`) or sits in a `win/` folder, and builds only in the Windows configuration; the
rest also builds on the host. A file needs Windows when it includes a Windows-only header (behind
`#if defined(_WIN32)` too) or branches on `_WIN32` or `_WIN64` at all: that branch belongs in a
`_win` binding, with a host one beside it where the host needs its own form.
  check-win-names.py [file ...]   (no files: every tracked or new C++ file of the tree)
"""

import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Not ours to name: third_party/. The identity table is shared by both configurations and spells
# its class ids as the system's GUID on Windows, which the Windows callers (the installer's and the
# VPN programs' COM registrations) take as they are; until they take a conversion, its one guarded
# <guiddef.h> stays.
EXCEPTIONS = ("third_party/", "install_modes/install_modes.h")

SUFFIXES = (".h", ".cc", ".c", ".h.in")

# The Windows SDK's headers and the Windows C runtime's own, lower case. Names starting with
# "win" or "ws2" and the WRL and Windows Runtime folders count as well (WINDOWS_PREFIXES).
WINDOWS_HEADERS = frozenset("""
    aclapi accctrl activation appmodel asyncinfo audioclient authz basetsd basetyps bcrypt bits
    cfgmgr32 combaseapi comdef commctrl commdlg comutil conio consoleapi credentialprovider
    crtdbg cryptuiapi d2d1 d3d11 dbghelp dbt dcomp devguid direct dpapi dshow dwmapi dwrite
    dxgi errhandlingapi evntcons evntprov evntrace eventtoken exdisp fdi fci fileapi fltuser
    fwpmu fwpmtypes fwptypes guiddef handleapi heapapi hstring icmpapi imagehlp in6addr
    initguid inspectable intsafe io iphlpapi ipexport iptypes iptypes ipifcons ivalidator
    knownfolders libloaderapi lm lmaccess lmapibuf lmcons lmerr lmjoin lmserver lmshare lmwksta
    memoryapi mfapi minidumpapiset mmdeviceapi mmreg mmsystem msi msiquery mshtmhst mshtml
    mstcpip mswsock namedpipeapi ncrypt netfw netioapi netlistmgr ntdef ntsecapi ntstatus
    oaidl objbase objidl objidlbase ocidl ole2 oleauto olectl oleidl pathcch pdh powrprof
    processenv processthreadsapi process processsnapshot profileapi propidl propkey propkeydef
    propsys propvarutil psapi ras raserror rasdlg realtimeapiset restartmanager roapi robuffer
    rpc rpcdce rpcndr sal sddl secext security sensapi servprov setupapi share shellapi shellscalingapi
    shlguid shlobj shlobj_core shlwapi shobjidl shobjidl_core shtypes softpub sspi stralign
    strsafe structuredquery synchapi sysinfoapi taskschd tchar threadpoolapiset timezoneapi
    tlhelp32 tpmvscmgr uiautomation unknwn urlmon userenv utilapiset uxtheme versionhelpers
    virtdisk wbemidl wct wincodec wincred wincrypt windns windows windowsx winerror winevt
    wininet winioctl winnls winnt winreg winsafer winsock winsock2 winsvc winternl wintrust
    winuser winver wlanapi wofapi wow64apiset wrl ws2def ws2ipdef ws2tcpip wtsapi32 wtypes
    wtypesbase xmllite
""".split())
WINDOWS_PREFIXES = ("win", "ws2", "wrl/", "winrt/")

INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.MULTILINE)
# A preprocessor condition on the Windows target macros. Names that merely contain them
# (HRESULT_FROM_WIN32, SERVICE_WIN32_OWN_PROCESS, a header guard ending in _WIN32_H_) do not count.
WINDOWS_BRANCH = re.compile(r'^\s*#\s*(?:if|ifdef|ifndef|elif|elifdef|elifndef)\b.*\b(_WIN(?:32|64))\b',
                            re.MULTILINE)


def is_windows_header(name):
    name = name.lower()
    if name.startswith(WINDOWS_PREFIXES):
        return True
    return name.endswith(".h") and "/" not in name and name[:-2] in WINDOWS_HEADERS


def is_win_named(path):
    """`_win` as a part of the file's name (foo_win.h, foo_win_test.cc, win_foo.cc) or a win/ folder."""
    parts = path.split("/")
    if "win" in parts[:-1]:
        return True
    stem = parts[-1].split(".", 1)[0]
    return "win" in stem.split("_")


def is_ours(path):
    return path.endswith(SUFFIXES) and not any(
        path == e or (e.endswith("/") and path.startswith(e)) for e in EXCEPTIONS)


def windows_includes(text):
    return [name for name in INCLUDE.findall(text) if is_windows_header(name)]


def windows_needs(text):
    """What makes `text` need Windows: "<header>" for each Windows header, "_WIN32" and the like
    for each condition on a Windows target macro."""
    return [f"<{name}>" for name in windows_includes(text)] + WINDOWS_BRANCH.findall(text)


def tree_files(root=ROOT):
    """Tracked files and new ones that are not ignored, relative to `root`."""
    out = subprocess.run(["git", "-C", str(root), "ls-files", "-z", "--cached", "--others",
                          "--exclude-standard"], check=True, capture_output=True).stdout
    return sorted({p for p in out.decode().split("\0") if p and (root / p).is_file()})


def offenders(root=ROOT, files=None):
    """(path, [what needs Windows]) of every file of ours that needs it without its name."""
    found = []
    for path in files if files is not None else tree_files(root):
        if not is_ours(path) or is_win_named(path):
            continue
        needs = windows_needs((root / path).read_text(errors="replace"))
        if needs:
            found.append((path, needs))
    return found


def main(argv):
    files = [str(pathlib.Path(p).resolve().relative_to(ROOT)) for p in argv[1:]] or None
    found = offenders(ROOT, files)
    for path, needs in found:
        what = f"includes {needs[0]}" if needs[0].startswith("<") else f"branches on {needs[0]}"
        print(f"check-win-names: {path} {what} but its name has no `_win` "
              "(rename it, or move the Windows branch into a `_win` file)", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
