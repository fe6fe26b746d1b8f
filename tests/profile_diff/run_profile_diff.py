#!/usr/bin/env python3
"""Differential test of our profile-file code against the Windows profile functions.

Random sequences of reads and writes (fixed seed) run through two builds of profiletool under
Wine with code page 936: one on our code, one on GetPrivateProfileStringA and
WritePrivateProfileStringA. Every read must give the same bytes. After every write the two
files must be the same bytes, or differ in formatting only: both must say the same once Wine has
rewritten each of them, every differing line must say the same with blanks and line ends set
aside, and the case is listed with what differs. Formatting may differ only in hand-made files,
or in blanks that the written names and values brought. The known disagreements of
docs/profile-file.md run too, and our side of each must be as written there.

Exit status 0 when nothing else disagrees.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

# ---------------------------------------------------------------------------------------------
# Script and output encoding shared with tools/profiletool.cpp.


def esc(b: bytes) -> str:
    out = []
    for c in b:
        if c == 0x5C:
            out.append("\\\\")
        elif c == 0x09:
            out.append("\\t")
        elif c == 0x0D:
            out.append("\\r")
        elif c == 0x0A:
            out.append("\\n")
        elif 0x20 <= c < 0x7F:
            out.append(chr(c))
        else:
            out.append("\\x%02X" % c)
    return "".join(out)


def unesc(s: str) -> bytes:
    out = bytearray()
    i = 0
    while i < len(s):
        c = s[i]
        if c == "\\" and i + 1 < len(s):
            n = s[i + 1]
            if n == "x":
                out.append(int(s[i + 2:i + 4], 16))
                i += 4
                continue
            out += {"t": b"\t", "r": b"\r", "n": b"\n"}.get(n, n.encode("latin-1"))
            i += 2
            continue
        out += c.encode("latin-1")
        i += 1
    return bytes(out)


def g(text: str) -> bytes:
    return text.encode("gbk")


# ---------------------------------------------------------------------------------------------
# Material for the random cases. Double-byte characters whose trail byte is "]" or "[" (no GBK
# character has "=" as its trail byte: 0x3D is below the trail range), and pairs whose trail
# bytes are an ASCII letter in both cases, which must never be taken for case variants.

TRAIL_CLOSE = [b"\x81\x5d", b"\xfa\x5d", b"\x88\x5d"]  # 乚 鷀 圿
TRAIL_OPEN = [b"\x81\x5b", b"\xfb\x5b", b"\x87\x5b"]  # 乕 鸞 嘯
TRAIL_LETTER = [(b"\x81\x41", b"\x81\x61"), (b"\x95\x4b", b"\x95\x6b")]

SECTIONS = [
    b"Sec", b"Settings", b"a", b"x y", b"a]b",
    g("关机列表"), g("关机时间"), g("提醒时间"), g("关机操作"),
    TRAIL_CLOSE[0], TRAIL_OPEN[0] + b"x", b"S" + TRAIL_CLOSE[1], TRAIL_OPEN[2] + TRAIL_CLOSE[2],
    TRAIL_LETTER[0][0], TRAIL_LETTER[0][1],
]
KEYS = [
    g("星期一"), g("星期日"), g("小时"), g("分钟"), g("秒"), g("关机方式"),
    b"k", b"Key", b"a b", b"k2", b"top",
    TRAIL_CLOSE[0], TRAIL_OPEN[1] + b"=", b"x" + TRAIL_CLOSE[1] + b"y",
    TRAIL_LETTER[1][0], TRAIL_LETTER[1][1],
]


def long_value(rng: random.Random) -> bytes:
    n = rng.choice([10236, 10237, 10238, 10239, 10240, 10241, 10242, 12000])
    kind = rng.randrange(4)
    if kind == 0:
        v = b"x" * n
    else:
        # Double-byte characters after 0 to 2 single bytes, so that the cut falls on each kind of
        # byte; some values are quoted.
        v = b"y" * (kind - 1) + b"\xb0\xa1" * ((n - kind + 1) // 2)
    if rng.random() < 0.25:
        if kind == 0 and len(v) == 10239:
            v = v[:-1]  # a known disagreement, run on its own below
        v = b'"' + v + b'"'
    return v


def value(rng: random.Random) -> bytes:
    r = rng.random()
    if r < 0.08:
        return long_value(rng)
    return rng.choice([
        b"Y", b"N", b"0", b"21", b"10", b"", b"abc", b"  lead", b"trail  ", b"\tx\t", b"a  b",
        b'"abc"', b"'abc'", b'"abc', b'"', b'""', b"'a'b'", b' "q" ', b"'", b"x'",
        g("关闭计算机"), g("　全角空格　"), TRAIL_CLOSE[0] + b"]=[" + TRAIL_OPEN[0],
        b"=x", b"a=b", b"[x]", b";c", TRAIL_CLOSE[1], b'"' + TRAIL_OPEN[1] + b'"',
        TRAIL_LETTER[0][0], b"\x1ax\x1a", b"\x0bv\x0c",
    ])


def default(rng: random.Random) -> bytes:
    r = rng.random()
    if r < 0.04:
        return long_value(rng)
    return rng.choice([
        b"", b"", b"N", b"00", b"30", b"d", b"d  ", b" d", b'"d"', b"'d", b"\t", b"d\t",
        g("默认"), TRAIL_CLOSE[0],
    ])


def vary_case(rng: random.Random, name: bytes) -> bytes:
    out = bytearray()
    i = 0
    while i < len(name):
        c = name[i]
        if 0x81 <= c <= 0xFE and i + 1 < len(name):
            out += name[i:i + 2]
            i += 2
            continue
        ch = bytes([c])
        if ch.isalpha() and rng.random() < 0.5:
            ch = ch.swapcase()
        out += ch
        i += 1
    return bytes(out)


def decorate(rng: random.Random, name: bytes) -> bytes:
    """A name as a caller might pass it: case variants, blanks around it."""
    if rng.random() < 0.3:
        name = vary_case(rng, name)
    if rng.random() < 0.15:
        name = rng.choice([b" ", b"\t", b"  "]) + name
    if rng.random() < 0.15:
        name = name + rng.choice([b" ", b"\t", b"  "])
    return name


class Hand:
    """A hand-made file: lines with their own line ends and blanks, and what they show."""

    def __init__(self, rng: random.Random):
        self.rng = rng
        self.features = set()
        self.eol = rng.choice([b"\r\n"] * 4 + [b"\n", b"\n", b"\r", None, None])
        self.lines = []
        self.names = []  # (section, key) pairs present

    def end(self) -> bytes:
        if self.eol is None:
            return self.rng.choice([b"\r\n", b"\n", b"\r"])
        return self.eol

    def blanks(self, feature: str) -> bytes:
        if self.rng.random() < 0.1:
            self.features.add(feature)
            return self.rng.choice([b" ", b"\t", b"  ", b" \t "])
        return b""

    def add(self, text: bytes):
        self.lines.append(text)

    def build(self) -> bytes:
        rng = self.rng
        if rng.random() < 0.2:
            self.features.add("lines before the first section")
            self.add(b"top=1")
        used = rng.sample(SECTIONS, rng.randint(1, 4))
        if rng.random() < 0.2:
            self.features.add("duplicate sections")
            used.append(vary_case(rng, rng.choice(used)))
        for sec in used:
            header = b"[" + self.blanks("blanks inside brackets") + sec + \
                self.blanks("blanks inside brackets") + b"]"
            if rng.random() < 0.07:
                self.features.add("text after ']'")
                header += b" ; note"
            self.add(self.blanks("indented lines") + header)
            for _ in range(rng.randint(0, 4)):
                r = rng.random()
                if r < 0.06:
                    self.features.add("blank lines")
                    self.add(rng.choice([b"", b"  ", b"\t"]))
                    continue
                if r < 0.17:
                    self.features.add("comment lines")
                    self.add(b"; " + g("注释") + b" = x")
                    continue
                if r < 0.22:
                    self.features.add("lines without '='")
                    self.add(rng.choice([k for k in KEYS if b"=" not in k]))
                    continue
                if r < 0.25:
                    self.features.add("'[' lines that are not sections")
                    self.add(b"[" + TRAIL_CLOSE[0] + b"=v")
                    continue
                key = rng.choice(KEYS)
                if rng.random() < 0.15:
                    self.features.add("case variants of names")
                    key = vary_case(rng, key)
                v = value(rng) if rng.random() < 0.9 else b""
                line = (self.blanks("indented lines") + key +
                        self.blanks("blanks around '='") + b"=" +
                        self.blanks("blanks around '='") + v + self.blanks("trailing blanks"))
                self.add(line)
                self.names.append((sec, key))
        if rng.random() < 0.2:
            self.features.add("blank lines")
            self.add(b"")
        out = b""
        for i, line in enumerate(self.lines):
            last = i == len(self.lines) - 1
            if last and rng.random() < 0.15:
                self.features.add("no line break at the end")
                out += line
            else:
                out += line + self.end()
        ends = {b"\n": "LF line ends", b"\r": "CR line ends", None: "mixed line ends"}
        if self.eol in ends:
            self.features.add(ends[self.eol])
        return out


def canonical(rng: random.Random):
    """A file as the profile functions would have written it."""
    out, names = b"", []
    for sec in rng.sample(SECTIONS, rng.randint(1, 3)):
        out += b"[" + sec + b"]\r\n"
        for key in rng.sample(KEYS, rng.randint(1, 4)):
            out += key + b"=" + value(rng).lstrip(b" \t\x0b\x0c\x1a") + b"\r\n"
            names.append((sec, key))
    return out, names


def random_case(rng: random.Random):
    r = rng.random()
    features = []
    if r < 0.3:
        head, names = "N", []
        kind = "no file"
    elif r < 0.5:
        data, names = canonical(rng)
        head, kind = "F\t" + esc(data), "file as the functions write it"
    else:
        hand = Hand(rng)
        data = hand.build()
        head, names, kind = "F\t" + esc(data), hand.names, "hand-made file"
        features = sorted(hand.features)
    lines = [head]
    for _ in range(rng.randint(3, 14)):
        if names and rng.random() < 0.5:
            sec, key = rng.choice(names)
        else:
            sec, key = rng.choice(SECTIONS), rng.choice(KEYS)
        sec, key = decorate(rng, sec), decorate(rng, key)
        if rng.random() < 0.5:
            lines.append("R\t%s\t%s\t%s" % (esc(sec), esc(key), esc(default(rng))))
        else:
            names.append((sec.strip(b" \t"), key.strip(b" \t")))
            lines.append("W\t%s\t%s\t%s" % (esc(sec), esc(key), esc(value(rng))))
    return {"script": lines, "kind": kind, "features": features}


# Files Notepad saves as "Unicode", "Unicode big endian" or UTF-8 with a byte-order mark: the
# same random files in those encodings, with characters GBK lacks (and two it has that are not
# in ASCII) put after some "=", where reads find them.
ENCODINGS = [("UTF-16 LE", b"\xff\xfe", "utf-16-le"), ("UTF-16 BE", b"\xfe\xff", "utf-16-be"),
             ("UTF-8", b"\xef\xbb\xbf", "utf-8")]
OTHER_CHARACTERS = ["\ud55c", "\u00f6", "\U0001f600", "\u0100", "\u20ac", "\u00e9"]


def unicode_case(rng: random.Random, encoding=None):
    while True:
        case = random_case(rng)
        if case["kind"] != "no file":
            break
    name, bom, codec = encoding or rng.choice(ENCODINGS)
    text = []
    for ch in unesc(case["script"][0][2:]).decode("gbk", errors="replace"):
        text.append(ch)
        if ch == "=" and rng.random() < 0.3:
            text.append(rng.choice(OTHER_CHARACTERS))
    case["script"][0] = "F\t" + esc(bom + "".join(text).encode(codec))
    case["kind"] += ", " + name
    return case


# What Notepad saves a new file as since Windows 10 1903. Windows' (and Wine's) profile functions
# read it as GBK; we read it as UTF-8, as a file with the UTF-8 mark is read. So Wine is given the
# same file with the mark, and the mark is taken off what Wine writes back.
WITHOUT_MARK = ("UTF-8 without a mark", b"", "utf-8")
UTF8_MARK = b"\xef\xbb\xbf"


def utf8_without_mark(data: bytes) -> bool:
    """Strictly well-formed UTF-8 beyond ASCII, without a mark: how our code tells it."""
    if any(data.startswith(bom) for _, bom, _ in ENCODINGS) or all(b < 0x80 for b in data):
        return False
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return True


def as_gbk(data: bytes) -> bytes:
    """A file's text as GBK for telling formatting from content, "?" for what GBK lacks."""
    for _, bom, codec in ENCODINGS:
        if data.startswith(bom):
            return data[len(bom):].decode(codec, errors="replace").encode("gbk", errors="replace")
    return data


# ---------------------------------------------------------------------------------------------
# Known disagreements, each as written down in docs/profile-file.md: the steps, and what our
# code must give at each step.

KNOWN = [
    {
        "title": "A value holding a line break",
        "script": ["N", "W\ts\tk\ta\\r\\nb=2", "R\ts\tk\t", "R\ts\tb\td"],
        "ours": ["W\t1\t[s]\\r\\nk=a\\r\\n", "R\ta", "R\td"],
    },
    {
        "title": "A section or key name holding a line break",
        "script": ["N", "W\ts\\r\\n[t]\tk\tv", "W\ts\tk\\nj\tv"],
        "ours": ["W\t0\t-", "W\t0\t-"],
    },
    {
        "title": "A key name that is only blanks, written",
        "script": ["F\t[s]\\r\\n", "W\ts\t  \tv"],
        "ours": ["W\t0\t[s]\\r\\n"],
    },
    {
        "title": "A stray lead byte before a line break (not GBK)",
        "script": ["F\t[s]\\r\\nk=x\\x81\\r\\nj=2\\r\\n", "R\ts\tk\t", "R\ts\tj\t"],
        "ours": ["R\tx\\x81", "R\t2"],
    },
    {
        "title": "A section header with an empty name",
        "script": ["F\t[s]\\r\\nk=1\\r\\n[]\\r\\nk=2\\r\\n", "W\ts\tj\t3", "R\ts\tk\t"],
        "ours": ["W\t1\t[s]\\r\\nk=1\\r\\nj=3\\r\\n[]\\r\\nk=2\\r\\n", "R\t1"],
    },
    {
        "title": "A quoted value of exactly 10239 bytes inside the quotes",
        "script": ["F\t[s]\\r\\nk=\"" + "x" * 10239 + "\"\\r\\n", "R\ts\tk\t",
                   "R\ts\tj\t'" + "x" * 10239 + "'"],
        "ours": ["R\t" + "x" * 10239, "R\t" + "x" * 10239],
    },
    {
        "title": "NUL bytes before the first section",
        "script": ["F\tData \\x00 before\\r\\n[s]\\r\\nk=1\\r\\n", "W\ts\tk\t2"],
        "ours": ["W\t1\tData \\x00 before\\r\\n[s]\\r\\nk=2\\r\\n"],
    },
]

# ---------------------------------------------------------------------------------------------
# Telling formatting from content. Lines are compared after dropping blank lines; two lines
# that differ must say the same once blanks and line ends are set aside, and the difference is
# named.

BLANKS = b" \t\x0b\x0c\x1a"
# Formatting that can differ in files that only ever held what the functions write: Wine writes
# a new name with its trailing blanks and a value with its trailing blanks, and trims both when
# it next rewrites the file, while we write names trimmed and keep values as written.
WRITTEN_BLANKS = {"ours: trailing blanks", "Wine: trailing blanks",
                  "Wine: blanks inside brackets", "Wine: blanks around '='"}


def lines_of(data: bytes):
    out, i = [], 0
    while i < len(data):
        j = i
        while j < len(data) and data[j] not in b"\r\n":
            j += 1
        k = j + (2 if data[j:j + 2] == b"\r\n" else 1 if j < len(data) else 0)
        out.append((data[i:j], data[j:k]))
        i = k
    return out


def gbk_single_bytes(b: bytes, c: int):
    i = 0
    while i < len(b):
        if 0x81 <= b[i] <= 0xFE and i + 1 < len(b):
            i += 2
            continue
        if b[i] == c:
            yield i
        i += 1


def line_parts(text: bytes):
    """What a line says (kind, name, value) and where it has blanks or extra text."""
    t = text.strip(BLANKS)
    flags = {"indentation": text[:1] in (b" ", b"\t"),
             "trailing blanks": text != text.rstrip(BLANKS)}
    if t.startswith(b"["):
        closes = list(gbk_single_bytes(t[1:], 0x5D))
        if closes:
            inner = t[1:1 + closes[-1]]
            flags["blanks inside brackets"] = inner != inner.strip(BLANKS)
            flags["text after ']'"] = bool(t[2 + closes[-1]:])
            return ("section", inner.strip(BLANKS), None), flags
    eq = next(gbk_single_bytes(t, 0x3D), None)
    if eq is None:
        return ("key", t, None), flags
    flags["blanks around '='"] = t[:eq] != t[:eq].rstrip(BLANKS) or \
        t[eq + 1:] != t[eq + 1:].lstrip(BLANKS)
    return ("key", t[:eq].rstrip(BLANKS), t[eq + 1:].strip(BLANKS)), flags


def formatting_differences(ours: bytes, wine: bytes):
    """Where the files differ in formatting only ("ours: ..." for what our file has and Wine's
    has not, "Wine: ..." the other way round), or None if a line says something else."""
    all_a, all_b = lines_of(ours), lines_of(wine)
    a = [l for l in all_a if l[0].strip(BLANKS)]
    b = [l for l in all_b if l[0].strip(BLANKS)]
    reasons = set()
    if len(a) != len(all_a):
        reasons.add("ours: blank lines")
    if len(b) != len(all_b):
        reasons.add("Wine: blank lines")
    if len(a) != len(b):
        return None
    for (ta, ea), (tb, eb) in zip(a, b):
        if ea != eb:
            reasons.add("ours: no line break at the end" if not ea else "ours: line ends")
        if ta == tb:
            continue
        (sa, fa), (sb, fb) = line_parts(ta), line_parts(tb)
        if sa != sb:
            return None
        named = False
        for f in set(fa) | set(fb):
            if fa.get(f) != fb.get(f):
                reasons.add(("ours: " if fa.get(f) else "Wine: ") + f)
                named = True
        if not named:
            reasons.add("both: different blanks")
    return reasons


# ---------------------------------------------------------------------------------------------


def run(cmd, workdir, script_lines, env):
    os.makedirs(workdir, exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, dir=workdir,
                                     encoding="latin-1", newline="\n") as f:
        f.write("\n".join(script_lines) + "\n")
        script = f.name
    directory = workdir
    if cmd[0].endswith("wine") or cmd[0].endswith("wine64"):
        directory = "Z:" + workdir.replace("/", "\\")
        script = "Z:" + script.replace("/", "\\")
    p = subprocess.run(cmd + [directory, script], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, env=env)
    if p.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(cmd), p.returncode,
                                         p.stderr.decode("latin-1")))
    return p.stdout.decode("latin-1").split("\n")[:-1]


def split_cases(output):
    cases = []
    for line in output:
        if line.startswith("C\t"):
            cases.append([])
        else:
            cases[-1].append(line)
    return cases


def shorten(line: str) -> str:
    """A long output line as its length and ends."""
    if len(line) <= 100:
        return line
    return "%s ... %s (%d bytes)" % (line[:40], line[-20:], len(unesc(line[2:])))


def first_difference(a: bytes, b: bytes) -> str:
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i in range(max(len(la), len(lb))):
        x = la[i] if i < len(la) else b"<end>"
        y = lb[i] if i < len(lb) else b"<end>"
        if x != y:
            return "line %d: ours %s, Wine %s" % (i + 1, esc(x)[:60], esc(y)[:60])
    return "same lines"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--ours", required=True, help="profiletool.exe built on our code")
    ap.add_argument("--windows", required=True, help="profiletool built with USE_WINDOWS_PROFILE")
    ap.add_argument("--native", help="profiletool built natively on our code (optional)")
    ap.add_argument("--wine", default="wine")
    ap.add_argument("--seed", type=int, default=936)
    ap.add_argument("--cases", type=int, default=400)
    ap.add_argument("--unicode-cases", type=int, default=150,
                    help="further cases on files with a byte-order mark")
    ap.add_argument("--utf8-cases", type=int, default=50,
                    help="further cases on UTF-8 files without a byte-order mark")
    ap.add_argument("--work", default=None, help="work directory (default: a new temporary one)")
    args = ap.parse_args()

    env = dict(os.environ)
    env.setdefault("WINEPREFIX", "/tmp/wine-profile")
    env.update({"LANG": "zh_CN.UTF-8", "LC_ALL": "zh_CN.UTF-8", "WINEDEBUG": "-all",
                "DISPLAY": ""})
    work = os.path.abspath(args.work or tempfile.mkdtemp(prefix="profile-diff-"))
    wine = [args.wine]

    rng = random.Random(args.seed)
    cases = [random_case(rng) for _ in range(args.cases)]
    # A generator of their own, so that the cases above stay those of earlier runs of a seed.
    unicode_rng = random.Random(args.seed + 1000003)
    cases += [unicode_case(unicode_rng) for _ in range(args.unicode_cases)]
    utf8_rng = random.Random(args.seed + 2000003)
    cases += [unicode_case(utf8_rng, WITHOUT_MARK) for _ in range(args.utf8_cases)]
    # "[" and a character with "]" as its trail byte: no section header under code page 936, so
    # k stays in s; under a single-byte code page it would open a section of its own.
    cases.insert(0, {"script": ["F\t[s]\\r\\n[\\x81]\\r\\nk=gbk\\r\\n", "R\ts\tk\td"],
                     "kind": "code page check", "features": []})
    script = [line for c in cases for line in c["script"]]
    # Wine reads a file UTF-8 only by its mark: its side gets the mark.
    marked = [c["script"][0].startswith("F\t") and utf8_without_mark(unesc(c["script"][0][2:]))
              for c in cases]
    windows_script = []
    for c, m in zip(cases, marked):
        first = "F\t" + esc(UTF8_MARK + unesc(c["script"][0][2:])) if m else c["script"][0]
        windows_script += [first] + c["script"][1:]

    ours = split_cases(run(wine + [os.path.abspath(args.ours)], work + "/ours", script, env))
    windows = split_cases(run(wine + [os.path.abspath(args.windows)], work + "/windows",
                              windows_script, env))
    if windows[0] != ["R\tgbk"]:
        sys.exit("Wine is not using code page 936 (LANG=zh_CN.UTF-8 needs the zh_CN.UTF-8 "
                 "locale): got %r" % windows[0])
    problems = []
    expected = [len(c["script"]) - 1 for c in cases]
    for name, out in (("ours", ours), ("Windows", windows)):
        if [len(o) for o in out] != expected:
            problems.append("the %s build did not answer every step" % name)
    if args.native:
        native = split_cases(run([os.path.abspath(args.native)], work + "/native", script, env))
        if len(native) != len(ours):
            problems.append("the native build did not answer every case")
        for n, (a, b) in enumerate(zip(native, ours)):
            if a != b:
                problems.append("case %d: the native build and the Windows build of our code "
                                "differ" % n)

    reads = writes = long_reads = 0
    write_kinds = {}  # kind of case: [writes, files the same]
    rewritten = []  # (case, step, our bytes, Wine's bytes)
    # A file begun as GBK whose written names and values happen to make it well-formed UTF-8
    # beyond ASCII ("[s]" and "\xD0\xA1\xCA\xB1", 小时, say) is read as UTF-8 from then on, by
    # design, where Windows goes on reading GBK: the case's later steps are set aside, counted.
    became_utf8 = []  # (case, step of the write)
    for n, (c, o, w) in enumerate(zip(cases, ours, windows)):
        current = unesc(c["script"][0][2:]) if c["script"][0].startswith("F\t") else b""
        for step, (op, a, b) in enumerate(zip(c["script"][1:], o, w), 1):
            if not marked[n] and utf8_without_mark(current):
                became_utf8.append((n, step - 1))
                break
            if op[0] == "R":
                reads += 1
                if len(unesc(a[2:])) >= 10238:
                    long_reads += 1
                if a != b:
                    problems.append("case %d step %d: %s reads differ:\n  ours: %s\n  Wine: %s"
                                    % (n, step, shorten(op), shorten(a), shorten(b)))
                continue
            writes += 1
            fa, fb = a.split("\t"), b.split("\t")
            current = unesc(fa[2]) if fa[2] != "-" else b""
            if marked[n] and fb[2] != "-" and unesc(fb[2]).startswith(UTF8_MARK):
                fb[2] = esc(unesc(fb[2])[len(UTF8_MARK):])
            if fa[1] != fb[1]:
                problems.append("case %d step %d: write results differ (%s / %s)"
                                % (n, step, fa[1], fb[1]))
            counts = write_kinds.setdefault(c["kind"], [0, 0])
            counts[0] += 1
            if fa[2] == fb[2]:
                counts[1] += 1
            else:
                mark = UTF8_MARK if marked[n] else b""
                rewritten.append((n, step, mark + unesc(fa[2]), mark + unesc(fb[2])))

    # Files that differ must say the same once Wine has stored both its own way, and each
    # difference is put down to the formatting that one side kept.
    kept = []
    if rewritten:
        norm_script = []
        for _, _, mine, theirs in rewritten:
            norm_script += ["F\t" + esc(mine), "X", "F\t" + esc(theirs), "X"]
        normalized = split_cases(run(wine + [os.path.abspath(args.windows)], work + "/rewrite",
                                     norm_script, env))
        for i, (n, step, mine, theirs) in enumerate(rewritten):
            a = unesc(normalized[2 * i][0].split("\t")[1])
            b = unesc(normalized[2 * i + 1][0].split("\t")[1])
            reasons = formatting_differences(as_gbk(mine), as_gbk(theirs))
            hand_made = cases[n]["kind"].startswith("hand-made file")
            if a != b or reasons is None or not (hand_made or reasons <= WRITTEN_BLANKS):
                problems.append("case %d step %d (%s): files differ beyond formatting: %s"
                                % (n, step, cases[n]["kind"], first_difference(mine, theirs)))
            else:
                kept.append((n, step, cases[n]["kind"], reasons))

    print("profile diff: seed %d, %d cases, %d reads, %d writes" % (args.seed, len(cases) - 1,
                                                                   reads, writes))
    print("  reads that agree: %d of %d (%d of them cut to the buffer)" % (
        reads - sum("reads differ" in p for p in problems), reads, long_reads))
    for kind in sorted(write_kinds):
        total, same = write_kinds[kind]
        print("  files byte for byte the same after a write, %s: %d of %d" % (kind, same, total))
    print("  cases set aside after a write made their GBK file well-formed UTF-8: %d%s" % (
        len(became_utf8), " (" + ", ".join("case %d step %d" % b for b in became_utf8) + ")"
        if became_utf8 else ""))
    print("  files with the same content and different formatting: %d, in %d cases" % (
        len(kept), len({k[0] for k in kept})))
    by_reason = {}
    for _, _, _, reasons in kept:
        for r in reasons:
            by_reason[r] = by_reason.get(r, 0) + 1
    for r in sorted(by_reason):
        print("    %s: %d" % (r, by_reason[r]))
    print("  case by case (\"ours:\" formatting our file keeps and Wine's rewrite drops; "
          "\"Wine:\" blanks Wine writes and drops at its next rewrite):")
    by_case = {}
    for n, step, kind, reasons in kept:
        entry = by_case.setdefault(n, [kind, [], set()])
        entry[1].append(step)
        entry[2] |= reasons
    for n in sorted(by_case):
        kind, steps, reasons = by_case[n]
        features = cases[n]["features"]
        print("    case %d (%s%s), steps %s: %s" % (
            n, kind, ": " + ", ".join(features) if features else "",
            ",".join(map(str, steps)), "; ".join(sorted(reasons))))

    # Known disagreements.
    known_script = [line for k in KNOWN for line in k["script"]]
    k_ours = split_cases(run(wine + [os.path.abspath(args.ours)], work + "/known-ours",
                             known_script, env))
    k_win = split_cases(run(wine + [os.path.abspath(args.windows)], work + "/known-windows",
                            known_script, env))
    print("  known disagreements (docs/profile-file.md):")
    for k, o, w in zip(KNOWN, k_ours, k_win):
        state = "differs" if o != w else "now agrees"
        print("    %s: %s" % (k["title"], state))
        for step, (a, b) in enumerate(zip(o, w), 1):
            if a != b:
                print("      step %d ours: %s\n      step %d Wine: %s" % (
                    step, shorten(a), step, shorten(b)))
        if o != k["ours"]:
            problems.append("known case '%s': ours gave %s, expected %s"
                            % (k["title"], o, k["ours"]))

    if problems:
        print("UNEXPLAINED DISAGREEMENTS: %d" % len(problems))
        for p in problems[:50]:
            print("  " + p)
        return 1
    print("no unexplained disagreement")
    return 0


if __name__ == "__main__":
    sys.exit(main())
