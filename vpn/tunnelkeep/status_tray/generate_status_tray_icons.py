#!/usr/bin/env python3
"""Draws tunnelkeep's status tray icons and writes their resource script, at build time.

usage: generate_status_tray_icons.py --out-dir DIR --rc OUT --header OUT

Every icon is a shield outline holding a wireless symbol that stands on a network line, with a
badge for the connection state: none, a disc with a check mark, a disc with three dots, or a
triangle with an exclamation mark. The shield is white with light badges for the dark colour
scheme (dark task bars) and black with dark badges otherwise.

Outputs:
  --out-dir  one .ico file per icon group: 16, 32, 64, 128 and 256 pixel images in 32-bit colour
             with alpha, and the 256 pixel image once more as PNG;
  --rc       the resource script naming those files under their group ids;
  --header   C++ constants: the id of each group.

The shapes are signed distance fields in a 64 x 64 unit square, so every size is drawn from the
same geometry with edges anti-aliased over one pixel; strokes never get thinner than a legible
part of a pixel.
"""
import argparse
import math
import os
import struct
import zlib

SIZES = (16, 32, 64, 128, 256)
PNG_SIZE = 256
UNITS = 64.0

# Group id, C++ name, art colour, badge. The dark scheme's icons are white for dark task bars.
GROUPS = (
    (101, "kStatusTrayIconDisconnected", "light", None),
    (102, "kStatusTrayIconDisconnectedDark", "dark", None),
    (103, "kStatusTrayIconConnected", "light", "check"),
    (104, "kStatusTrayIconConnectedDark", "dark", "check"),
    (105, "kStatusTrayIconError", "light", "error"),
    (106, "kStatusTrayIconErrorDark", "dark", "error"),
    (107, "kStatusTrayIconConnectingDark", "dark", "dots"),
    (108, "kStatusTrayIconConnecting", "light", "dots"),
)

# Per scheme: the shield, then each badge's fill and the colour of the mark on it.
COLOURS = {
    "light": {
        "art": (0x00, 0x00, 0x00),
        "check": ((0x13, 0x73, 0x33), (0xFF, 0xFF, 0xFF)),
        "dots": ((0x17, 0x4E, 0xA6), (0xFF, 0xFF, 0xFF)),
        "error": ((0xB3, 0x26, 0x1E), (0xFF, 0xFF, 0xFF)),
    },
    "dark": {
        "art": (0xFF, 0xFF, 0xFF),
        "check": ((0x81, 0xC9, 0x95), (0x20, 0x21, 0x24)),
        "dots": ((0x8A, 0xB4, 0xF8), (0x20, 0x21, 0x24)),
        "error": ((0xF2, 0x8B, 0x82), (0x20, 0x21, 0x24)),
    },
}

# The shield: straight sides down to its waist, then two arcs that meet at its point, and a top
# with rounded corners.
SHIELD_LEFT, SHIELD_RIGHT, SHIELD_TOP, SHIELD_WAIST, SHIELD_POINT = 12.0, 52.0, 6.0, 18.0, 60.0
CORNER = 4.0
CENTRE_X = (SHIELD_LEFT + SHIELD_RIGHT) / 2
# Each arc's circle is centred level with the waist, so the side meets it without a kink, and
# passes through the point.
_HALF = (SHIELD_RIGHT - SHIELD_LEFT) / 2
SIDE_RADIUS = (_HALF**2 + (SHIELD_POINT - SHIELD_WAIST) ** 2) / (2 * _HALF)

# The wireless symbol stands on its line; the badge sits in the lower right corner, with a gap
# that keeps it apart from the shield.
WIFI_Y = 36.0
LINE_Y = 41.0
LINE_HALF = 11.0
BADGE_X, BADGE_Y, BADGE_RADIUS, BADGE_GAP = 51.0, 51.0, 11.5, 2.5
# Every badge, its gap and their blurred edge lie where both coordinates are at least this.
BADGE_AREA = 30.0


def clamp(value):
    return 0.0 if value < 0.0 else 1.0 if value > 1.0 else value


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def capsule(x, y, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) - r


def rounded_box(x, y, left, top, right, bottom, r):
    qx = abs(x - (left + right) / 2) - ((right - left) / 2 - r)
    qy = abs(y - (top + bottom) / 2) - ((bottom - top) / 2 - r)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def arc(x, y, cx, cy, radius, half_angle, r):
    """A stroke of half width `r` along a circle, opening upwards, with round ends."""
    angle = math.atan2(x - cx, cy - y)
    if abs(angle) <= half_angle:
        return abs(math.hypot(x - cx, y - cy) - radius) - r
    end = math.copysign(half_angle, angle)
    return circle(x, y, cx + radius * math.sin(end), cy - radius * math.cos(end), r)


def triangle(x, y, points):
    """Signed distance to a triangle given clockwise on screen (y down)."""
    distance = float("inf")
    inside = True
    for i in range(3):
        ax, ay = points[i]
        bx, by = points[(i + 1) % 3]
        distance = min(distance, capsule(x, y, ax, ay, bx, by, 0.0))
        if (bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0:
            inside = False
    return -distance if inside else distance


def shield_side(x, y, side_x, centre_x):
    """Outside positive, for the side at `side_x` whose arc is centred at `centre_x`."""
    if y <= SHIELD_WAIST:
        return (x - side_x) if side_x > centre_x else (side_x - x)
    return circle(x, y, centre_x, SHIELD_WAIST, SIDE_RADIUS)


def shield(x, y):
    # An intersection of shapes, each exact inside, so the outline keeps its width everywhere.
    return max(
        rounded_box(x, y, SHIELD_LEFT, SHIELD_TOP, SHIELD_RIGHT, SHIELD_POINT + CORNER, CORNER),
        shield_side(x, y, SHIELD_RIGHT, SHIELD_RIGHT - SIDE_RADIUS),
        shield_side(x, y, SHIELD_LEFT, SHIELD_LEFT + SIDE_RADIUS),
    )


class Geometry:
    """The shapes at one pixel size: strokes widen at small sizes, where detail merges."""

    def __init__(self, size):
        self.unit = UNITS / size  # Units per pixel.
        small = size <= 16

        def stroke(units, min_pixels):
            return max(units, min_pixels * self.unit) / 2

        self.outline = 2 * stroke(4.5, 1.4)
        self.arc_half = stroke(4.0, 1.4)
        self.line_half = stroke(3.5, 1.3)
        self.dot = 3.5 if small else 3.0
        self.arcs = (12.0,) if small else (8.5, 16.0)
        self.mark_half = stroke(3.2, 1.1)

    def art(self, x, y):
        s = shield(x, y)
        d = max(s, -s - self.outline)
        d = min(d, circle(x, y, CENTRE_X, WIFI_Y, self.dot))
        for radius in self.arcs:
            d = min(d, arc(x, y, CENTRE_X, WIFI_Y, radius, math.radians(45), self.arc_half))
        return min(d, capsule(x, y, CENTRE_X - LINE_HALF, LINE_Y, CENTRE_X + LINE_HALF, LINE_Y,
                              self.line_half))

    def badge(self, kind, x, y):
        """The badge's shape and its mark, in units from the badge's centre."""
        u, v = x - BADGE_X, y - BADGE_Y
        if kind == "error":
            r = 1.5
            points = ((0.0, -13.0 + r), (12.0 - r, 11.0 - r), (-12.0 + r, 11.0 - r))
            shape = triangle(u, v, points) - r
            mark = min(capsule(u, v, 0.0, -5.5, 0.0, 1.5, self.mark_half),
                       circle(u, v, 0.0, 6.0, max(self.mark_half * 1.15, 1.8)))
            return shape, mark
        shape = circle(u, v, 0.0, 0.0, BADGE_RADIUS)
        if kind == "check":
            mark = min(capsule(u, v, -5.5, 0.5, -1.5, 4.5, self.mark_half),
                       capsule(u, v, -1.5, 4.5, 5.5, -4.5, self.mark_half))
        else:
            dot = max(1.9, 0.7 * self.unit)
            mark = min(circle(u, v, du, 0.0, dot) for du in (-5.0, 0.0, 5.0))
        return shape, mark

    def coverage(self, distance):
        return clamp(0.5 - distance / self.unit)


def layers(size):
    """Coverage per pixel, row by row: the art, and for each badge its shape, the gap around it
    and its mark. Every scheme shares them."""
    geometry = Geometry(size)
    centres = [(i + 0.5) * geometry.unit for i in range(size)]
    art = [geometry.coverage(geometry.art(x, y)) for y in centres for x in centres]
    badges = {}
    for kind in ("check", "dots", "error"):
        shape, gap, mark = [0.0] * (size * size), [0.0] * (size * size), [0.0] * (size * size)
        for py, y in enumerate(centres):
            if y < BADGE_AREA:
                continue
            for px, x in enumerate(centres):
                if x < BADGE_AREA:
                    continue
                i = py * size + px
                d, m = geometry.badge(kind, x, y)
                shape[i] = geometry.coverage(d)
                gap[i] = geometry.coverage(d - BADGE_GAP)
                mark[i] = geometry.coverage(m)
        badges[kind] = (shape, gap, mark)
    return art, badges


def compose(size, layer_set, scheme, badge):
    """Straight-alpha RGBA rows, top row first."""
    art_cover, badges = layer_set
    colours = COLOURS[scheme]
    art = colours["art"]
    pixels = []
    for i, art_alpha in enumerate(art_cover):
        colour, alpha = art, art_alpha
        if badge:
            shape, gap, mark = (layer[i] for layer in badges[badge])
            art_alpha *= 1.0 - gap
            alpha = shape + art_alpha * (1.0 - shape)
            if shape > 0.0:
                fill, ink = colours[badge]
                colour = tuple(
                    ((f + (k - f) * mark) * shape + a * art_alpha * (1.0 - shape)) / alpha
                    for f, k, a in zip(fill, ink, art))
        pixels.append(tuple(int(round(c)) for c in colour) + (int(round(alpha * 255)),))
    return [pixels[row * size:(row + 1) * size] for row in range(size)]


def png(rows):
    size = len(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA.
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def dib(rows):
    """An icon image: a bottom-up 32-bit bitmap of twice the height, then the AND mask."""
    size = len(rows)
    mask_stride = ((size + 31) // 32) * 4
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        pixels += bytes(v for r, g, b, a in row for v in (b, g, r, a))
        bits = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(pixels) + len(mask),
                         0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def ico(images):
    """`images`: (size, image bytes) in directory order."""
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    data = b""
    for size, image in images:
        side = 0 if size >= 256 else size  # 0 stands for 256.
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        data += image
    return directory + data


def icon_file(layer_sets, scheme, badge):
    drawn = {size: compose(size, layer_sets[size], scheme, badge) for size in SIZES}
    images = [(size, dib(drawn[size])) for size in SIZES]
    images.append((PNG_SIZE, png(drawn[PNG_SIZE])))
    return ico(images)


def write(path, data):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--rc", required=True)
    parser.add_argument("--header", required=True)
    args = parser.parse_args()

    rc = ["// Generated by generate_status_tray_icons.py: tunnelkeep's status tray icons.", ""]
    header = [
        "// Generated by generate_status_tray_icons.py: the ids of tunnelkeep's status tray",
        "// icon groups. \"Dark\" ones are drawn white for the dark colour scheme's task bars.",
        "#ifndef VPN_TUNNELKEEP_STATUS_TRAY_STATUS_TRAY_ICONS_H_",
        "#define VPN_TUNNELKEEP_STATUS_TRAY_STATUS_TRAY_ICONS_H_",
        "",
        "namespace vpn {",
        "",
    ]
    layer_sets = {size: layers(size) for size in SIZES}
    for group_id, name, scheme, badge in GROUPS:
        path = os.path.join(os.path.abspath(args.out_dir), f"status_tray_{group_id}.ico")
        write(path, icon_file(layer_sets, scheme, badge))
        rc.append(f'{group_id} ICON "{path}"')
        header.append(f"inline constexpr int {name} = {group_id};")
    header += ["", "inline constexpr int kStatusTrayIconGroups[] = {"]
    header += [f"    {name}," for _, name, _, _ in GROUPS]
    header += [
        "};",
        "",
        "}  // namespace vpn",
        "",
        "#endif  // VPN_TUNNELKEEP_STATUS_TRAY_STATUS_TRAY_ICONS_H_",
    ]
    write(args.rc, ("\n".join(rc) + "\n").encode())
    write(args.header, ("\n".join(header) + "\n").encode())


if __name__ == "__main__":
    main()
