#!/usr/bin/env bash
# Runs the real desktop build in a window under Xvfb, has it draw for a second and save the window as a PNG,
# then checks that the PNG decodes and is not one flat colour.
# usage: desktop_under_xvfb.sh MERGEARMY_BINARY WORK_DIR
set -euo pipefail
bin="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/data"
shot="$work/window.png"
printf 'wait 1\nshot %s\nquit\n' "$shot" > "$work/window.script"

SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$bin" --data-dir "$work/data" --script "$work/window.script" >"$work/stdout.txt" 2>"$work/stderr.txt" || {
    echo "mergearmy exited with $?"; cat "$work/stderr.txt"; exit 1; }

python3 - "$shot" <<'PY'
import struct, sys, zlib

path = sys.argv[1]
data = open(path, "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit(f"{path}: not a PNG")
pos, idat, width, height, depth, ctype = 8, b"", 0, 0, 0, 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(ctype)
if depth != 8 or channels is None:
    sys.exit(f"{path}: unexpected PNG format (depth {depth}, colour type {ctype})")
raw = zlib.decompress(idat)
stride = width * channels
if len(raw) != height * (stride + 1):
    sys.exit(f"{path}: truncated image data")
# Undo the per-row filters, then count distinct pixels.
rows, prev = [], bytearray(stride)
for y in range(height):
    f = raw[y * (stride + 1)]
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - channels] if i >= channels else 0
        b = prev[i]
        c = prev[i - channels] if i >= channels else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(bytes(line))
    prev = line
colours = {row[i:i + channels] for row in rows[::8] for i in range(0, stride, channels * 8)}
if len(colours) < 2:
    sys.exit(f"{path}: the window is one flat colour ({width}x{height})")
print(f"{path}: {width}x{height}, {len(colours)} colours in the sample")
PY
