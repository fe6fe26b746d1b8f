#!/usr/bin/env python3
"""Print C++ string literals holding the code page 936 bytes of UTF-8 arguments.

The core keeps its Chinese texts as GBK bytes; source files are UTF-8, so each text is
written as escapes with its readable form in a comment beside it: after it on its line, in a
comment right after each piece, or on a comment line of its own just above it.

    gbk_literal.py TEXT...        the literals
    gbk_literal.py --check [FILE...]
                                  proves that every such comment shows the bytes of its literal
                                  (every run of non-ASCII characters, in order); in src/ every
                                  literal with GBK bytes must have one. Without files: the
                                  C++ files of the checkout.
"""
import pathlib
import re
import subprocess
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


TOKEN = re.compile(r'''(?P<lc>//[^\n]*)|(?P<bc>/\*.*?\*/)|(?P<str>(?:u8|u|U|L|R)?"(?:\\.|[^"\\\n])*")|(?P<chr>'(?:\\.|[^'\\\n])*')|(?P<nl>\n)|(?P<other>[^\s"'/]+|/)|(?P<ws>[ \t\r]+)''', re.S)

def unescape(body):
    out = bytearray(); i = 0
    while i < len(body):
        c = body[i]
        if c != '\\':
            out += c.encode('utf-8'); i += 1; continue
        n = body[i+1]
        if n == 'x':
            m = re.match(r'[0-9a-fA-F]+', body[i+2:]); out.append(int(m.group(), 16) & 0xff); i += 2 + len(m.group())
        elif n in '01234567':
            m = re.match(r'[0-7]{1,3}', body[i+1:]); out.append(int(m.group(), 8) & 0xff); i += 1 + len(m.group())
        else:
            out += {'n': b'\n', 'r': b'\r', 't': b'\t', '0': b'\0', '\\': b'\\', '"': b'"', "'": b"'"}.get(n, n.encode()); i += 2
    return bytes(out)

def shows(readable, comments):
    """The comments show every run of non-ASCII characters of the text, in order."""
    text = ' '.join(comments)
    at = 0
    for run in re.findall(r'[^\x00-\x7f]+', readable):
        at = text.find(run, at)
        if at < 0:
            return False
        at += len(run)
    return bool(re.search(r'[^\x00-\x7f]', readable))


def line_comments(toks, line):
    return [t[1] for t in toks if t[0] in ('lc', 'bc') and t[2] == line]


def check(path):
    text = path.read_text(encoding='utf-8')
    toks = []; line = 1
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        if kind not in ('ws',): toks.append((kind, m.group(), line))
        line += m.group().count('\n')
    errors = []
    i = 0
    while i < len(toks):
        if toks[i][0] != 'str' or not toks[i][1].startswith('"'):
            i += 1; continue
        group = []; j = i
        while j < len(toks) and toks[j][0] in ('str', 'nl', 'bc'):
            if toks[j][0] == 'str':
                if not toks[j][1].startswith('"'): break
                group.append(j)
            j += 1
        # trailing tokens back to the last literal or its own block comment
        while toks[j-1][0] == 'nl': j -= 1
        data = b''.join(unescape(toks[k][1][1:-1]) for k in group)
        raw = any(re.search(r'[^\x00-\x7f]', toks[k][1]) for k in group)
        if raw or not any(b >= 0x80 for b in data):
            i = j; continue
        try:
            readable = data.decode('gbk')
        except UnicodeDecodeError:
            readable = None
        first_line = toks[group[0]][2]; last_line = toks[group[-1]][2]
        comments = []
        # a comment after the group on its last line, past punctuation
        k = j
        while k < len(toks) and toks[k][0] not in ('nl', 'lc', 'bc', 'str'): k += 1
        if k < len(toks) and toks[k][0] in ('lc', 'bc') and toks[k][2] == last_line: comments.append(toks[k][1])
        # block comments inside the group, one per literal
        inner = [toks[k][1] for k in range(group[0], j) if toks[k][0] == 'bc']
        # the comment line just above
        above = [t[1] for n, t in enumerate(toks) if t[0] == 'lc' and t[2] == first_line - 1
                 and (n == 0 or toks[n - 1][0] == 'nl')]
        claims = comments + above + inner
        has_claim = any(re.search(r'[^\x00-\x7f]', c) for c in claims)
        ok = readable is not None and (shows(readable, comments + above) or
             (inner and all(shows(unescape(toks[k][1][1:-1]).decode('gbk', 'replace'), inner) for k in group)) or
             all(shows(unescape(toks[k][1][1:-1]).decode('gbk', 'replace'), line_comments(toks, toks[k][2])) for k in group))
        strict = 'src/' in str(path)
        if (has_claim or strict) and not ok:
            errors.append(f"{path}:{first_line}: {readable!r} is not shown by its comment")
        i = j
    return errors


def sources():
    root = pathlib.Path(__file__).resolve().parent.parent
    listed = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=root, capture_output=True,
                            text=True)
    if listed.returncode == 0:
        return [root / n for n in listed.stdout.splitlines()]
    return [p for d in ("src", "tests", "tools", "bench", "fuzz") for p in (root / d).rglob("*")
            if p.suffix in (".cpp", ".h")]


if __name__ == "__main__":
    if sys.argv[1:2] == ["--check"]:
        files = [pathlib.Path(f) for f in sys.argv[2:]] or sources()
        errors = [e for f in files for e in check(f)]
        for e in errors:
            print(e)
        print(f"GBK literals: {len(files) - len({e.split(':')[0] for e in errors})} files passed, "
              f"{len({e.split(':')[0] for e in errors})} failed")
        sys.exit(1 if errors else 0)
    for arg in sys.argv[1:]:
        print(f"{literal(arg)} /* {arg} */")
