#!/usr/bin/env python3
"""Writes the golden table of the 64-bit CityHash (version 1.0.3) for the setup-state tests.

usage: city_hash64_golden.py <output header>

This is a second implementation, written apart from the C++ one and sharing none of its code, so
that the table checks the C++ against the published algorithm rather than against itself. The
inputs cover every length class of the algorithm (0, 1-3, 4-8, 9-16, 17-32, 33-64 and longer,
with one and several 64-byte blocks) and the install directories whose UTF-16LE text names the
setup singleton's objects.
"""
import sys

MASK = (1 << 64) - 1
K0 = 0xC3A5C85C97CB3127
K1 = 0xB492B66FBE98F273
K2 = 0x9AE16A3B2F90404F
K3 = 0xC949D7C7509E6557
MUL = 0x9DDFEA08EB382D69


def u64(data, at):
    return int.from_bytes(data[at:at + 8], "little")


def u32(data, at):
    return int.from_bytes(data[at:at + 4], "little")


def rot(value, shift):
    value &= MASK
    if shift == 0:
        return value
    return ((value >> shift) | (value << (64 - shift))) & MASK


def shift_mix(value):
    return (value ^ (value >> 47)) & MASK


def hash128to64(low, high):
    a = ((low ^ high) * MUL) & MASK
    a ^= a >> 47
    b = ((high ^ a) * MUL) & MASK
    b ^= b >> 47
    return (b * MUL) & MASK


def short_hash(data):
    n = len(data)
    if n > 8:
        first, last = u64(data, 0), u64(data, n - 8)
        return hash128to64(first, rot(last + n, n)) ^ last
    if n >= 4:
        return hash128to64((n + (u32(data, 0) << 3)) & MASK, u32(data, n - 4))
    if n > 0:
        y = (data[0] + (data[n >> 1] << 8)) & 0xFFFFFFFF
        z = (n + (data[n - 1] << 2)) & 0xFFFFFFFF
        return (shift_mix(((y * K2) ^ (z * K3)) & MASK) * K2) & MASK
    return K2


def medium_hash(data):
    n = len(data)
    a = (u64(data, 0) * K1) & MASK
    b = u64(data, 8)
    c = (u64(data, n - 8) * K2) & MASK
    d = (u64(data, n - 16) * K0) & MASK
    return hash128to64((rot(a - b, 43) + rot(c, 30) + d) & MASK,
                       (a + rot(b ^ K3, 20) - c + n) & MASK)


def long_hash_33_to_64(data):
    n = len(data)
    z = u64(data, 24)
    a = (u64(data, 0) + (n + u64(data, n - 16)) * K0) & MASK
    b = rot(a + z, 52)
    c = rot(a, 37)
    a = (a + u64(data, 8)) & MASK
    c = (c + rot(a, 7)) & MASK
    a = (a + u64(data, 16)) & MASK
    vf = (a + z) & MASK
    vs = (b + rot(a, 31) + c) & MASK
    a = (u64(data, 16) + u64(data, n - 32)) & MASK
    z = u64(data, n - 8)
    b = rot(a + z, 52)
    c = rot(a, 37)
    a = (a + u64(data, n - 24)) & MASK
    c = (c + rot(a, 7)) & MASK
    a = (a + u64(data, n - 16)) & MASK
    wf = (a + z) & MASK
    ws = (b + rot(a, 31) + c) & MASK
    r = shift_mix(((vf + ws) * K2 + (wf + vs) * K0) & MASK)
    return (shift_mix((r * K0 + vs) & MASK) * K2) & MASK


def weak32(data, at, a, b):
    w, x, y, z = (u64(data, at + 8 * i) for i in range(4))
    a = (a + w) & MASK
    b = rot(b + a + z, 21)
    c = a
    a = (a + x + y) & MASK
    b = (b + rot(a, 44)) & MASK
    return (a + z) & MASK, (b + c) & MASK


def city_hash64(data):
    n = len(data)
    if n <= 16:
        return short_hash(data)
    if n <= 32:
        return medium_hash(data)
    if n <= 64:
        return long_hash_33_to_64(data)
    x = u64(data, n - 40)
    y = (u64(data, n - 16) + u64(data, n - 56)) & MASK
    z = hash128to64((u64(data, n - 48) + n) & MASK, u64(data, n - 24))
    v = weak32(data, n - 64, n, z)
    w = weak32(data, n - 32, (y + K1) & MASK, x)
    x = (x * K1 + u64(data, 0)) & MASK
    at = 0
    for _ in range((n - 1) // 64):
        x = (rot(x + y + v[0] + u64(data, at + 8), 37) * K1) & MASK
        y = (rot(y + v[1] + u64(data, at + 48), 42) * K1) & MASK
        x ^= w[1]
        y = (y + v[0] + u64(data, at + 40)) & MASK
        z = (rot(z + w[0], 33) * K1) & MASK
        v = weak32(data, at, (v[1] * K1) & MASK, (x + w[0]) & MASK)
        w = weak32(data, at + 32, (z + w[1]) & MASK, (y + u64(data, at + 16)) & MASK)
        x, z = z, x
        at += 64
    return hash128to64((hash128to64(v[0], w[0]) + shift_mix(y) * K1 + z) & MASK,
                       (hash128to64(v[1], w[1]) + x) & MASK)


def pseudo_random_bytes(length, seed):
    # xorshift64*, so that every bit of every byte varies between inputs.
    state = (seed * 0x9E3779B97F4A7C15 + length + 1) & MASK
    out = bytearray()
    for _ in range(length):
        state ^= state >> 12
        state ^= (state << 25) & MASK
        state ^= state >> 27
        out.append(((state * 0x2545F4914F6CDD1D) & MASK) >> 56)
    return bytes(out)


LENGTHS = [0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 20, 24, 31, 32, 33, 40, 48, 56, 63, 64, 65,
           96, 127, 128, 129, 192, 200, 255, 256, 1000]

DIRECTORIES = [
    "",
    "C:",
    "C:\\Program Files\\nimbrook\\Kestrav\\Application",
    "c:\\program files\\nimbrook\\kestrav\\application",
    "C:\\Program Files\\nimbrook\\Kestrav-Beta\\Application",
    "C:\\Users\\Zo\u00eb\\AppData\\Local\\nimbrook\\Kestrav\\Application",
    "C:\\Users\\\u5c71\u7530\\AppData\\Local\\nimbrook\\Kestrav\\Application",
    "D:\\k\\\U0001F600",
]


def c_bytes(data):
    return "{" + ", ".join(f"0x{b:02x}" for b in data) + "}" if data else "{}"


def c_utf16(text):
    units = text.encode("utf-16-le")
    return "u\"" + "".join(f"\\x{int.from_bytes(units[i:i + 2], 'little'):04x}"
                           for i in range(0, len(units), 2)) + "\""


def main():
    lines = [
        "// Generated by tools/city_hash64_golden.py: the 64-bit CityHash 1.0.3 of chosen inputs,",
        "// computed apart from the C++ implementation.",
        "#ifndef INSTALLER_SETUP_STATE_CITY_HASH64_GOLDEN_H_",
        "#define INSTALLER_SETUP_STATE_CITY_HASH64_GOLDEN_H_",
        "",
        "#include <cstdint>",
        "#include <vector>",
        "",
        "namespace installer::test_support {",
        "",
        "struct CityHash64Golden {",
        "  std::vector<uint8_t> input;",
        "  uint64_t hash;",
        "};",
        "",
        "inline const std::vector<CityHash64Golden>& CityHash64GoldenTable() {",
        "  static const std::vector<CityHash64Golden> table = {",
    ]
    for length in LENGTHS:
        for seed in (1, 2) if length else (1,):
            data = pseudo_random_bytes(length, seed)
            lines.append(f"      {{{c_bytes(data)}, 0x{city_hash64(data):016x}ULL}},")
    lines += [
        "  };",
        "  return table;",
        "}",
        "",
        "// Install directories (UTF-16 code units, as Windows holds them) and the hash of their",
        "// UTF-16LE bytes, in decimal as the singleton's names carry it.",
        "struct DirectoryHashGolden {",
        "  const char16_t* directory;",
        "  const char* decimal;",
        "};",
        "",
        "inline constexpr DirectoryHashGolden kDirectoryHashGolden[] = {",
    ]
    for directory in DIRECTORIES:
        value = city_hash64(directory.encode("utf-16-le"))
        lines.append(f"    {{{c_utf16(directory)}, \"{value}\"}},")
    lines += [
        "};",
        "",
        "}  // namespace installer::test_support",
        "",
        "#endif  // INSTALLER_SETUP_STATE_CITY_HASH64_GOLDEN_H_",
    ]
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
