#!/usr/bin/env python3
"""Writes every character the game can show: printable ASCII, for numbers and names made at run time, and
each other character that appears in the given content and source files."""
import sys


def main():
    out, sources = sys.argv[1], sys.argv[2:]
    characters = {chr(c) for c in range(0x20, 0x7F)}
    for name in sources:
        with open(name, encoding="utf-8") as f:
            characters.update(c for c in f.read() if ord(c) > 0x7F)
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(sorted(characters)))


if __name__ == "__main__":
    main()
