#!/usr/bin/env python3
"""Print C++ string literals holding the code page 936 bytes of UTF-8 arguments.

The core keeps its Chinese texts as GBK bytes; source files are UTF-8, so each text is
written as escapes with its readable form in a comment beside it.
"""
import sys

HEX = set("0123456789abcdefABCDEF")


def literal(text: str) -> str:
    out, escaped = [], False
    for b in text.encode("gbk"):
        c = chr(b)
        if b >= 0x80 or c in '"\\':
            out.append("\\x%02x" % b if b >= 0x80 else "\\" + c)
            escaped = b >= 0x80
        else:
            if escaped and c in HEX:
                out.append('" "')
            out.append(c)
            escaped = False
    return '"' + "".join(out) + '"'


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        print(f"{literal(arg)} /* {arg} */")
