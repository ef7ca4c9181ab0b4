#!/usr/bin/env python3
"""Checks that an X screen dump (XWD, as Xvfb's -fbdir keeps it) shows the picture of a PNG made by
numora-sim --snap: the window's picture is found as the bounding box of what is not black, and the
centre of each of its 320x200 cells is compared with the simulator's pixel."""
import struct
import sys
import zlib

TOLERANCE = 40       # per channel: the linear filter softens the edges of the pixels
ENOUGH = 0.90        # of the cells that must agree


def read_xwd(path):
    data = open(path, "rb").read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolours = header[7], header[11], header[12], header[19]
    if bits_per_pixel != 32:
        sys.exit(f"unexpected screen dump: {bits_per_pixel} bits per pixel")
    start = header_size + 12 * ncolours
    order = "<" if byte_order == 0 else ">"

    def pixel(x, y):
        value = struct.unpack_from(order + "I", data, start + y * bytes_per_line + x * 4)[0]
        return (value >> 16) & 255, (value >> 8) & 255, value & 255

    return width, height, pixel


def read_png(path):
    data = open(path, "rb").read()
    position, idat, width, height = 8, b"", 0, 0
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour_type != 2:
                sys.exit("unexpected snapshot: not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up, up_left = previous[i], previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append(line)
        previous = line
    return width, height, lambda x, y: tuple(rows[y][x * 3:x * 3 + 3])


def main():
    screen_width, screen_height, screen = read_xwd(sys.argv[1])
    width, height, expected = read_png(sys.argv[2])
    lit = [(x, y) for y in range(0, screen_height, 2) for x in range(0, screen_width, 2) if any(screen(x, y))]
    if not lit:
        sys.exit("the screen is black: no window")
    left, right = min(x for x, _ in lit), max(x for x, _ in lit) + 2
    top, bottom = min(y for _, y in lit), max(y for _, y in lit) + 2
    agree = 0
    for y in range(height):
        for x in range(width):
            seen = screen(left + (2 * x + 1) * (right - left) // (2 * width),
                          top + (2 * y + 1) * (bottom - top) // (2 * height))
            agree += all(abs(a - b) <= TOLERANCE for a, b in zip(seen, expected(x, y)))
    share = agree / (width * height)
    print(f"window at {left},{top} {right - left}x{bottom - top}: {share:.1%} of the picture as simulated")
    if share < ENOUGH:
        sys.exit("the window does not show the simulated picture")


main()
