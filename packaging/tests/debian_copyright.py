# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

"""Checks a Debian copyright file as Debian reads it, with python3-debian's parser in its strict
mode: it is in the machine-readable format 1.0, every path named on the input (one a line, as
the package holds them) is under the licence Expat, and the one Expat text is the MIT licence's,
word for word, as LICENCE (the sources' LICENSES/MIT.txt) has it.

Usage: debian_copyright.py COPYRIGHT LICENCE < PATHS
Says what is wrong and ends with status 1 when anything is.
"""

import re
import sys

try:
    from debian.copyright import Copyright
except ImportError:
    sys.exit("debian_copyright.py: python3-debian is not installed"
             " (scripts/deps.sh test installs it)")

MACHINE_READABLE_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
LICENCE_NAME = "Expat"  # Debian's name for the MIT licence


def words(text):
    """The licence's words, apart from line breaks, spacing and the "." of an empty line."""
    return " ".join(word for word in text.split() if word != ".")


def problems(copyright_path, licence_path, paths):
    with open(copyright_path, encoding="utf-8") as f:
        copyright = Copyright(f, strict=True)
    if copyright.header.format != MACHINE_READABLE_FORMAT:
        yield f"its Format is {copyright.header.format!r}, not {MACHINE_READABLE_FORMAT}"
    others = {}  # the paths under another licence, or none, by licence
    for path in paths:
        files = copyright.find_files_paragraph(path)
        licence = files.license.synopsis if files else None
        if licence != LICENCE_NAME:
            others.setdefault(licence, []).append(path)
    for licence, under in others.items():
        named = repr(licence) if licence else "none (no Files paragraph names them)"
        yield f"under the licence {named}, not {LICENCE_NAME}, are {len(under)} files: " + \
            ", ".join(sorted(under)[:3]) + (", ..." if len(under) > 3 else "")
    texts = [p.license.text for p in copyright.all_license_paragraphs()
             if p.license.synopsis == LICENCE_NAME]
    if len(texts) != 1:
        yield f"it has {len(texts)} paragraphs with the text of {LICENCE_NAME}, not one"
        return
    with open(licence_path, encoding="utf-8") as f:
        # The licence from its first sentence on: LICENSES/MIT.txt starts with a title and a
        # copyright line that Debian's text leaves to the Copyright field.
        mit = re.sub(r"\A.*?(?=Permission is hereby granted)", "", f.read(), flags=re.S)
    if not mit or words(texts[0]) != words(mit):
        yield f"its text of {LICENCE_NAME} is not the MIT licence of {licence_path}"


def main():
    copyright_path, licence_path = sys.argv[1:3]
    try:
        found = list(problems(copyright_path, licence_path, sys.stdin.read().split()))
    except Exception as e:  # the parser's complaints: not machine-readable, a field missing
        found = [f"Debian's parser rejects it: {type(e).__name__}: {e}"]
    for problem in found:
        print(f"{copyright_path}: {problem}", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
