#!/usr/bin/env python3
# Writes LegacyTables.inc: the upper halves of the single-byte Windows code
# pages, as Python's codecs map them (the published Unicode mappings).
# Bytes a code page leaves undefined map to U+FFFD.
import pathlib

PAGES = [874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258]
lines = ["// Made by make-legacy-tables.py; do not edit.\n"]
for page in PAGES:
    points = []
    for byte in range(0x80, 0x100):
        try:
            points.append(ord(bytes([byte]).decode(f"cp{page}")))
        except UnicodeDecodeError:
            points.append(0xFFFD)
    lines.append(f"{{{page}, {{\n")
    for row in range(0, 128, 8):
        lines.append("    " + ", ".join(f"0x{p:04X}" for p in points[row:row + 8]) + ",\n")
    lines.append("}},\n")
pathlib.Path(__file__).with_name("LegacyTables.inc").write_text("".join(lines))
