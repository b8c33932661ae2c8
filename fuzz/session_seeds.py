#!/usr/bin/env python3
"""Writes the seed sessions of the session target to fuzz/corpus/session/: for every calculator of
both programs, the menu keys that reach it and then answers its tests type (the string lists of
tests/<program>/<module>_test.cpp), each answer ended by Enter. Run from the repository root."""
import pathlib
import re

root = pathlib.Path(__file__).resolve().parent.parent
out = root / "fuzz" / "corpus" / "session"
out.mkdir(parents=True, exist_ok=True)
DOWN = b"\x1b[B"

for byte, program in ((0, "circuits"), (1, "lines")):
    header = (root / program / "calculators.hpp").read_text()
    for name, line in re.findall(r"void (\w+)\(Console& con\);\s*// menu line (\d+)", header):
        prefix = bytes([byte]) + DOWN * int(line) + b"\r"
        test = root / "tests" / program / f"{name}_test.cpp"
        lists = []
        if test.exists():
            for body in re.findall(r"\{((?:\s*\"[^\"\n]*\"\s*,){2,}\s*\"[^\"\n]*\"\s*)\}", test.read_text()):
                lists.append(re.findall(r"\"([^\"\n]*)\"", body))
        if not lists:
            lists = [["1"] * 8 + ["0"] * 4]
        for n, answers in enumerate(lists[:3]):
            keys = b"".join(a.encode() + b"\r" for a in answers)
            (out / f"{program}-{line:0>2}-{n}").write_bytes(prefix + keys + b" \x1b")
    # the menu alone, and "Выход"
    (out / f"{program}-menu").write_bytes(bytes([byte]) + b"\x1b[B\x1b[A\x1b[5~\x1b[6~\x1b[B\r")
