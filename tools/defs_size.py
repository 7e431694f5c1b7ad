#!/usr/bin/env python3
"""Compute the byte size of the stored definition stream that a JSON definition file makes.

The size follows from the record lengths of the binary format alone, so this check needs
neither the kit nor orrery-defs. It also checks what would silently change the stream:
missing or misordered command fields, glyphs that are not 32x16 24-bit BMP strips, and
group entries that resolve to no command or exceed the stored caption width.

Usage: defs_size.py FILE.json [--expect TOTAL[:CATALOGUE]] ...
"""

import argparse
import base64
import json
import os
import struct
import sys

# Fixed record lengths, tag included.
CATALOGUE_RECORD = {"Cat": 33, "CHd": 3, "Cmd": 76, "Cm2": 102, "Cm3": 35, "Hnt": 35, "Hky": 5,
                    "R/O": 3, "!!!": 3}
BMP_RECORD_OVERHEAD = 3 + 4 + 4  # tag, reserved, byte count
TOOLBAR_RECORD = {"Tbr": 35, "Tb2": 42, "Dok": 7, "CSt": 4, "MMn": 3, "UNC": 3, "Grp": 3,
                  "Cmd": 33, "!!!": 3}
GROUP_ENTRY_WIDTH = 30  # text field; one byte is the NUL

COMMAND_FIELDS = ["IsEdit", "DropDownArrow", "ShowCaption", "EditWidth", "Name", "Caption",
                  "Toggle", "DropDownOnEdit", "Down", "GroupName", "EditText", "SubToolbar",
                  "Hint", "ShortCut", "ReadOnly"]
TOOLBAR_FIELDS = ["Name", "IsMenu", "Visible", "Left", "Top", "AuxFlag", "DockIndex",
                  "CaptionStyle", "IsMainMenu", "UserCannotClose", "groups"]


def glyph_bytes(glyph, base_dir, problems, where):
    if "bmp" in glyph:
        data = base64.b64decode(glyph["bmp"])
    else:
        with open(os.path.join(base_dir, glyph["file"]), "rb") as f:
            data = f.read()
    if data[:2] != b"BM" or len(data) < 54:
        problems.append(f"{where}: glyph is not a BMP file")
        return data
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if (width, height, bits) != (glyph.get("width", width), glyph.get("height", height), 24):
        problems.append(f"{where}: glyph is {width}x{height}x{bits}, not as declared")
    if width != 2 * abs(height):
        problems.append(f"{where}: glyph is not a strip twice as wide as high")
    return data


def measure(path):
    with open(path, encoding="utf-8") as f:
        defs = json.load(f)
    base_dir = os.path.dirname(os.path.abspath(path))
    problems = []
    counts = {"categories": 0, "commands": 0, "glyphs": 0, "read-only": 0, "toolbars": 0}

    catalogue = 0
    captions = []
    for category in defs["categories"]:
        counts["categories"] += 1
        catalogue += CATALOGUE_RECORD["Cat"]
        for index, command in enumerate(category["commands"]):
            where = f"{category['name']}/{index} {command.get('Caption')!r}"
            fields = [k for k in command if k != "glyph"]
            if fields != COMMAND_FIELDS:
                problems.append(f"{where}: fields are {fields}")
            counts["commands"] += 1
            captions.append(command["Caption"])
            catalogue += sum(CATALOGUE_RECORD[t] for t in ("Cmd", "Cm2", "Cm3", "Hnt", "Hky"))
            if command.get("glyph"):
                counts["glyphs"] += 1
                catalogue += BMP_RECORD_OVERHEAD + len(
                    glyph_bytes(command["glyph"], base_dir, problems, where))
            if command["ReadOnly"]:
                counts["read-only"] += 1
                catalogue += CATALOGUE_RECORD["R/O"]
        if category["hidden"]:
            catalogue += CATALOGUE_RECORD["CHd"]
    catalogue += CATALOGUE_RECORD["!!!"]

    toolbars = 0
    for toolbar in defs["toolbars"]:
        counts["toolbars"] += 1
        if list(toolbar) != TOOLBAR_FIELDS:
            problems.append(f"toolbar {toolbar.get('Name')!r}: fields are {list(toolbar)}")
        toolbars += TOOLBAR_RECORD["Tbr"] + TOOLBAR_RECORD["Tb2"] + TOOLBAR_RECORD["CSt"]
        if toolbar["DockIndex"]:
            toolbars += TOOLBAR_RECORD["Dok"]
        if toolbar["IsMainMenu"]:
            toolbars += TOOLBAR_RECORD["MMn"]
        if toolbar["UserCannotClose"]:
            toolbars += TOOLBAR_RECORD["UNC"]
        for group in toolbar["groups"]:
            toolbars += TOOLBAR_RECORD["Grp"] + TOOLBAR_RECORD["Cmd"] * len(group)
            for entry in group:
                if entry not in captions:
                    problems.append(f"toolbar {toolbar['Name']!r}: {entry!r} names no command")
                if len(entry) > GROUP_ENTRY_WIDTH - 1:
                    problems.append(f"toolbar {toolbar['Name']!r}: {entry!r} is too long")
    toolbars += TOOLBAR_RECORD["!!!"]
    return catalogue, toolbars, counts, problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("files", nargs="+", metavar="FILE.json")
    parser.add_argument("--expect", action="append", default=[],
                        help="TOTAL or TOTAL:CATALOGUE, one per file in order")
    args = parser.parse_args(argv)

    failed = False
    for index, path in enumerate(args.files):
        catalogue, toolbars, counts, problems = measure(path)
        total = catalogue + toolbars
        summary = ", ".join(f"{v} {k}" for k, v in counts.items())
        print(f"{path}: {total} bytes (catalogue {catalogue}, toolbars {toolbars}); {summary}")
        for problem in problems:
            print(f"  problem: {problem}")
        failed |= bool(problems)
        if index < len(args.expect):
            expected = [int(v) for v in args.expect[index].split(":")]
            if total != expected[0] or (len(expected) > 1 and catalogue != expected[1]):
                print(f"  expected {args.expect[index]}")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
