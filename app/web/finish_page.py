#!/usr/bin/env python3
"""Finishes the page in the web build's folder after the link: the files a host serves beside index.html.

    finish_page.py BUILD_DIR WEB_DIR DEPLOYMENT_TEMPLATE

- the home-screen icons (icon-192.png, icon-512.png, apple-touch-icon.png), drawn here;
- manifest.webmanifest, copied from WEB_DIR;
- deployment.json, a copy of the template, written only when missing: the site's own file to edit;
- sw.js, the service worker of WEB_DIR with the build's files and a hash of them, so that a new build is a
  new worker and replaces the cached files;
- a .gz of each of the page's files, and a .br when Debian's brotli is installed, for a server that sends
  what the browser accepts (tools/web/serve.py). A copy is made again only when its file is newer.

Standard library only (and the brotli program when there).
"""

import gzip
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib

# What the service worker caches: everything the page loads. deployment.json is the site's and is asked for
# afresh on every load (sw.js keeps the last answer for offline loads).
PAGE_FILES = ["index.html", "index.js", "index.wasm", "index.data", "manifest.webmanifest",
              "icon-192.png", "icon-512.png", "apple-touch-icon.png"]
COMPRESSED = ["index.html", "index.js", "index.wasm", "index.data", "manifest.webmanifest", "sw.js"]
ICONS = {"icon-192.png": 192, "icon-512.png": 512, "apple-touch-icon.png": 180}

# ---- the icon: a gold shield with two white chevrons (a fighter merged up a rank) on the page's blue ----

BACKGROUND_TOP = (45, 68, 112)
BACKGROUND_BOTTOM = (29, 43, 69)  # the page's own background
GOLD = (245, 184, 46)
BLUE = (47, 111, 214)
WHITE = (255, 255, 255)


def bezier(p0, p1, p2, steps=24):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])
            for t in (i / steps for i in range(steps + 1))]


def shield(inset):
    """The shield's outline in unit coordinates (0..1 across the icon), shrunk by inset."""
    left, right, top, shoulder, tip = 0.22 + inset, 0.78 - inset, 0.2 + inset, 0.5, 0.84 - inset * 1.4
    return (bezier((left, top), (0.5, top - 0.07), (right, top)) +
            bezier((right, top), (right, shoulder + 0.04), (right, shoulder)) +
            bezier((right, shoulder), (right, tip - 0.12), (0.5, tip)) +
            bezier((0.5, tip), (left, tip - 0.12), (left, shoulder)) +
            bezier((left, shoulder), (left, shoulder + 0.04), (left, top)))


def chevron(y, half_width=0.17, height=0.11, thickness=0.065):
    """An upward chevron whose point is at (0.5, y)."""
    return [(0.5, y), (0.5 + half_width, y + height), (0.5 + half_width, y + height + thickness),
            (0.5, y + thickness), (0.5 - half_width, y + height + thickness), (0.5 - half_width, y + height)]


def coverage(polygon, size, samples=4):
    """How much of each pixel the polygon covers (0..1), by scanlines through `samples` rows a pixel."""
    cover = [0.0] * (size * size)
    points = [(x * size, y * size) for x, y in polygon]
    edges = list(zip(points, points[1:] + points[:1]))
    weight = 1.0 / samples
    for row in range(size * samples):
        y = (row + 0.5) / samples
        crossings = sorted(x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                           for (x0, y0), (x1, y1) in edges if (y0 <= y < y1) or (y1 <= y < y0))
        base = int(y) * size
        for start, end in zip(crossings[::2], crossings[1::2]):
            start, end = max(start, 0.0), min(end, float(size))
            if end <= start:
                continue
            first, last = int(start), min(int(end), size - 1)
            if first == last:
                cover[base + first] += (end - start) * weight
                continue
            cover[base + first] += (first + 1 - start) * weight
            for x in range(first + 1, last):
                cover[base + x] += weight
            cover[base + last] += (end - last) * weight
    return cover


def draw_icon(size):
    """The icon as RGB rows. It fills its square, its picture within the middle 80% (a maskable icon's
    safe zone), so a launcher may cut it to any shape."""
    pixels = []
    for y in range(size):
        t = y / max(size - 1, 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(BACKGROUND_TOP, BACKGROUND_BOTTOM))
        pixels.extend([colour] * size)
    layers = [(shield(0.0), GOLD), (shield(0.035), BLUE), (chevron(0.36), WHITE), (chevron(0.52), WHITE)]
    for polygon, colour in layers:
        for i, amount in enumerate(coverage(polygon, size)):
            if amount > 0:
                a = min(amount, 1.0)
                pixels[i] = tuple(round(p + (c - p) * a) for p, c in zip(pixels[i], colour))
    return [pixels[y * size:(y + 1) * size] for y in range(size)]


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


# ---- the folder ----

def write_if_changed(path, data):
    try:
        with open(path, "rb") as old:
            if old.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path, "wb") as out:
        out.write(data)


def build_hash(build_dir, names):
    digest = hashlib.sha256()
    for name in names:
        with open(os.path.join(build_dir, name), "rb") as f:
            data = f.read()
        digest.update(name.encode() + b"\0" + str(len(data)).encode() + b"\0" + data)
    return digest.hexdigest()[:16]


def write_service_worker(build_dir, web_dir):
    with open(os.path.join(web_dir, "sw.js"), encoding="utf-8") as f:
        template = f.read()
    # The worker's own code counts too: a changed worker is a new build even for the same page.
    build = build_hash(build_dir, PAGE_FILES) + hashlib.sha256(template.encode()).hexdigest()[:4]
    text = template.replace("'@BUILD@'", json.dumps(build)).replace("['@FILES@']", json.dumps(PAGE_FILES))
    write_if_changed(os.path.join(build_dir, "sw.js"), text.encode())
    return build


def is_newer(path, than):
    return not os.path.exists(than) or os.stat(path).st_mtime_ns > os.stat(than).st_mtime_ns


def compress(build_dir):
    brotli = shutil.which("brotli")
    for name in COMPRESSED:
        path = os.path.join(build_dir, name)
        if is_newer(path, path + ".gz"):
            with open(path, "rb") as f, open(path + ".gz.partial", "wb") as out:
                with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=out, mtime=0) as z:
                    shutil.copyfileobj(f, z)
            os.replace(path + ".gz.partial", path + ".gz")
        if brotli and is_newer(path, path + ".br"):
            subprocess.run([brotli, "--quality=11", "--force", "--no-copy-stat", "--output=" + path + ".br.partial", path], check=True)
            os.replace(path + ".br.partial", path + ".br")
        elif not brotli and os.path.exists(path + ".br"):
            os.remove(path + ".br")  # an old copy; without brotli nothing would renew it


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build_dir, web_dir, deployment = sys.argv[1:]
    for name, size in ICONS.items():
        write_if_changed(os.path.join(build_dir, name), png(draw_icon(size)))
    with open(os.path.join(web_dir, "manifest.webmanifest"), "rb") as f:
        write_if_changed(os.path.join(build_dir, "manifest.webmanifest"), f.read())
    if not os.path.exists(os.path.join(build_dir, "deployment.json")):
        shutil.copyfile(deployment, os.path.join(build_dir, "deployment.json"))
    build = write_service_worker(build_dir, web_dir)
    compress(build_dir)
    sizes = []
    for name in ("index.wasm", "index.js", "index.data", "index.html"):
        path = os.path.join(build_dir, name)
        best = min((p for p in (path + ".br", path + ".gz", path) if os.path.exists(p)), key=os.path.getsize)
        sizes.append(f"{name} {os.path.getsize(path) / 1000:.0f} KB ({os.path.getsize(best) / 1000:.0f} KB "
                     f"{os.path.splitext(best)[1][1:] if best != path else 'raw'})")
    print(f"web page: build {build}; " + ", ".join(sizes))


if __name__ == "__main__":
    main()
