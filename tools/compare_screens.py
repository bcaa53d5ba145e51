#!/usr/bin/env python3
"""Compares the PNG screens of two folders (build/screens of two builds)
pixel by pixel: decodes each image (8-bit grey, RGB or RGBA, not
interlaced, as Qt writes them) and lists every file that differs with the
number of its pixels that differ and the box they lie in.

    compare_screens.py BEFORE_FOLDER AFTER_FOLDER

Exits with 1 when a screen differs or is in one folder only."""
import os, struct, sys, zlib

def decode(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, w = 8, b'', None
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            w, h, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and interlace == 0, (path, depth, interlace)
            bpp = {0: 1, 2: 3, 4: 2, 6: 4}[ctype]
        elif kind == b'IDAT':
            idat += body
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        f = raw[i]; line = bytearray(raw[i + 1:i + 1 + stride]); i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]; c = prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line)); prev = line
    return w, h, bpp, rows

def main(before, after):
    names = sorted(set(os.listdir(before)) | set(os.listdir(after)))
    differing = 0
    for n in names:
        pa, pb = os.path.join(before, n), os.path.join(after, n)
        if not (os.path.isfile(pa) and os.path.isfile(pb)):
            print(f"{n}: only {'before' if os.path.isfile(pa) else 'after'}"); differing += 1; continue
        if open(pa, 'rb').read() == open(pb, 'rb').read():
            print(f"{n}: identical (same bytes)"); continue
        wa, ha, ba, ra = decode(pa); wb, hb, bb, rb = decode(pb)
        if (wa, ha, ba) != (wb, hb, bb):
            print(f"{n}: DIFFERENT size {wa}x{ha} -> {wb}x{hb}"); differing += 1; continue
        pts = [(x, y) for y in range(ha) if ra[y] != rb[y] for x in range(wa)
               if ra[y][x * ba:(x + 1) * ba] != rb[y][x * bb:(x + 1) * bb]]
        if not pts:
            print(f"{n}: identical pixels"); continue
        differing += 1
        xs = [p[0] for p in pts]; ys = [p[1] for p in pts]
        print(f"{n}: DIFFERENT: {len(pts)} pixels in x {min(xs)}-{max(xs)}, y {min(ys)}-{max(ys)}")
    print(f"{differing} of {len(names)} screens differ")
    return 1 if differing else 0

if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:3]))
