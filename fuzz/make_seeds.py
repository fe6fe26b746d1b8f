#!/usr/bin/env python3
"""Write the seed corpora under fuzz/corpus/<target>/ (committed; rerun after changing a
target's input layout).

Inputs are an operation byte and fields; a field ends with the bytes 0xFF 0x00 and a data byte
0xFF is written twice (fuzz/fuzz_input.h).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def g(text):
    return text.encode("gbk")


def field(b):
    return b.replace(b"\xff", b"\xff\xff") + b"\xff\x00"


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


# ---- profile: flags, file, then (op, section, key, value)... ----
WRITE, LONG, FAILING, UNREADABLE, READ = 0, 4, 5, 6, 7
DAYS = ["星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"]


def profile(flags, file, ops):
    out = bytes([flags]) + field(file)
    for op, section, key, value in ops:
        out += bytes([op]) + field(section) + field(key) + field(value)
    return out


def save(days, hour, minute, second, lead, action):
    ops = [(WRITE, g("关机列表"), g(d), b"Y" if on else b"N") for d, on in zip(DAYS, days)]
    if action:
        ops.append((WRITE, g("关机操作"), g("关机方式"), action))
    ops += [(WRITE, g("关机时间"), g("小时"), hour), (WRITE, g("关机时间"), g("分钟"), minute),
            (WRITE, g("关机时间"), g("秒"), second), (WRITE, g("提醒时间"), g("秒"), lead)]
    return ops


FIRST_SAVE_FILE = g("[关机列表]\r\n星期一=Y\r\n星期二=Y\r\n星期三=Y\r\n星期四=Y\r\n星期五=Y\r\n"
                    "星期六=N\r\n星期日=N\r\n[关机操作]\r\n关机方式=1\r\n[关机时间]\r\n小时=21\r\n"
                    "分钟=0\r\n秒=0\r\n[提醒时间]\r\n秒=10\r\n")
write("profile", "first-save", profile(0, b"", save([1] * 5 + [0] * 2, b"21", b"0", b"0", b"10", b"1")))
write("profile", "later-save", profile(1, FIRST_SAVE_FILE,
                                       save([0, 1, 0, 1, 0, 1, 1], b"7", b"30", b"5", b"abc", b"3")
                                       + [(READ, g("提醒时间"), g("秒"), b"30"),
                                          (READ, g("关机操作"), g("关机方式"), b"")]))
# Odd but legal files: blanks around everything, other line ends, comments, a key without "=",
# quotes, a repeated section, a name differing in case, trail bytes "]" (0x5D) and "\" (0x5C).
ODD = (b"; comment\r\n  [ Main ]  \r\n  Key  =  value  \r\nNoValue\nquoted=\"a b\"\r"
       b"single='x'\r\nwrapped=\"\x81\"\r\n\r\n[main]\r\nKey=second section\r\n[" + g("運") + b"]]\r\n"
       b"k\x81]=trail\r\n\x81\\=x\r\n[\x1a]\r\nz=\x00nul\r\n[last]\r\nend=no line break")
write("profile", "odd-file", profile(1, ODD, [
    (READ, b"main", b"key", b"d"), (READ, b" MAIN", b"KEY ", b""),
    (READ, b"main", b"NoValue", b"\"def\"   "), (READ, b"main", b"quoted", b""),
    (READ, b"main", b"wrapped", b""),
    (READ, g("運") + b"]", b"k\x81]", b""), (WRITE, b"main", b"novalue", b"now"),
    (WRITE, b"Main", b"new", b"added"), (WRITE, b"last", b"end", b"x"),
    (WRITE, b"fresh", b"k", b"v"), (WRITE, b"main", b"key", b" \"lead blank\r\ncut")]))
# The same settings saved by Notepad as "Unicode", "Unicode big endian", UTF-8 and UTF-8 without a
# mark, with a character GBK lacks in a value and an odd last byte in one of them.
UNICODE_FILE = ("[关机列表]\r\n星期一=Y\r\n[提醒时间]\r\n秒=3\ud55c0\r\n; \U0001f600\r\n")
for name, bom, codec, tail in [("utf16le-file", b"\xff\xfe", "utf-16-le", b"A"),
                               ("utf16be-file", b"\xfe\xff", "utf-16-be", b""),
                               ("utf8-file", b"\xef\xbb\xbf", "utf-8", b"\xff"),
                               ("utf8-without-mark-file", b"", "utf-8", b"")]:
    write("profile", name, profile(1, bom + UNICODE_FILE.encode(codec) + tail, [
        (READ, g("关机列表"), g("星期一"), b"N"), (READ, g("提醒时间"), g("秒"), b"30"),
        (WRITE, g("关机列表"), g("星期二"), b"N"), (WRITE, g("提醒时间"), g("秒"), b"10"),
        (WRITE, g("关机操作"), g("关机方式"), b"1"), (WRITE, b"x", b"y", b"\x81")]))
write("profile", "long-and-failing", profile(1, b"[a]\r\nb=c\r\n", [
    (LONG, b"a", b"b", g("秒") + b"x"), (READ, b"a", b"b", b""),
    (FAILING, b"a", b"b", b"lost"), (FAILING, b"a", b"new", b"lost"),
    (UNREADABLE, b"a", b"b", b"lost"),
    (WRITE, b"a", b"b", b"c"), (WRITE, b"a=b", b"[x]", b"bad names"),
    (WRITE, b"", b"k", b"empty section"), (WRITE, b"a", b"k\r\nx", b"line break")]))
# A GBK section name that is well-formed UTF-8 ("[时" is 5B CA B1): the file reads as UTF-8 after
# the write, and the run stops there.
write("profile", "gbk-write-makes-utf8", profile(1, b"[a]\r\nb=c\r\n", [
    (WRITE, b"[" + g("时"), b"k", b"v"), (READ, b"a", b"b", b"")]))
# A value that is well-formed UTF-8: a save of the next key keeps GBK, a write of it alone does
# not.
write("profile", "gbk-value-makes-utf8", profile(1, b"[a]\r\nb=c\r\n", [
    (WRITE, b"x", b"k", b"\xe8\xa1\xa8"), (WRITE, g("关机列表"), g("星期二"), b"N")]))

# ---- text: op % 3 == 0 conversions, 1 dates from fields, 2 any date-time value ----


def conv(text, i, d, other):
    return bytes([0]) + field(text) + struct.pack("<i", i) + struct.pack("<d", d) + field(other)


for n, (text, i, d) in enumerate([
        (b"30", 8, 14.0), (b"  30", 0, 0.0), (g("３０"), -1, -5.0), (g("　7"), 2147483647, 2.5),
        (g("＋5"), -2147483648, -15.0), (b"2.7", 12, 3.9), (b"4294967297", 1, -3.9),
        (b"2147483648", 0, 1e13), (b"- 5", 0, 0.0001), (g("－１２分"), 0, float("nan")),
        (b"\t\v\f\r\n-0012abc", 0, float("-inf")), (b"\xa3", 0, 2.0 ** 63)]):
    write("text", "conversion-%02d" % n, conv(text, i, d, b"30" if n % 2 else g("秒")))


def date(y, mo, d, h, mi, s, jitter=0):
    return bytes([1]) + struct.pack("<HbhhhiB", y, mo, d, h, mi, s, jitter & 0xFF)


for n, fields in enumerate([(2012, 10, 30, 14, 5, 9), (2012, 10, 30, 14, 0, 0), (2012, 10, 30, 0, 0, 0),
                            (2012, 3, 1, 0, 0, 7), (2012, 3, 1, 0, 20, 0), (1899, 12, 29, 6, 0, 0),
                            (100, 1, 1, 0, 0, 0), (9999, 12, 31, 23, 59, 59), (2012, 13, 0, 24, 60, 61),
                            (1900, 2, 29, -1, -1, -1)]):
    write("text", "date-%02d" % n, date(*fields, jitter=n * 25 - 120))
for n, v in enumerate([41212.587, -1.25, 0.0, 2958465.9999999, -657434.5, 1e300]):
    write("text", "value-%02d" % n, bytes([2]) + struct.pack("<d", v))

# ---- ico: whole files ----


def bitmap(w, h):
    # BITMAPINFOHEADER, 32 bits per pixel, colour rows then a 1-bit AND mask padded to 4 bytes
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"\x80\x40\x20\xff" * (w * h) + b"\x00\x00\x00\x00" * h


def ico(entries):
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    images = b""
    for w, colours, image in entries:
        out += struct.pack("<BBBBHHII", w % 256, w % 256, colours, 0, 1, 32, len(image), offset)
        offset += len(image)
        images += image
    return out + images


write("ico", "two-sizes", ico([(4, 0, bitmap(4, 4)), (2, 0, bitmap(2, 2))]))
write("ico", "sixteen-colours", ico([(16, 16, bitmap(1, 1)), (32, 0, bitmap(1, 1))]))
write("ico", "broken-entry", ico([(16, 0, b"\x28" + b"\x00" * 20), (16, 0, bitmap(1, 1))]))
write("ico", "width-256", ico([(256, 0, bitmap(1, 1))]))

# ---- gbk: op byte, a text, another text (or a case mask) ----
for n, (op, a, b) in enumerate([
        (0x00, b"C:\\Tools\\app.exe", b"c:\\tools\\APP.EXE"),
        (0x5C, b"D:\\" + g("運行") + b"\\kestrune.exe", g("運行")),
        (0x01, b"\\\\server\\share\\dir\\app.exe", b"\\\\SERVER\\share\\dir\\app.exe"),
        (0x02, b"C:\\app.exe", b"\x01"),
        (0x03, g("運A.exe"), g("運a.EXE")),
        (0x04, b"a\x81Ab\xdf\\\\", b"\x01\x01\x01\x01"),
        (0x07, g("迅雷") + b"\xfe", g("迅电")),
        (0x5D, b"[\xdf]]x\x81", b"\x80\xff"),
        # b as a path's shape: a backslash, a four-byte character, a GBK character whose trail
        # is 0x5C, a backslash, "k"
        (0x06, b"C:\\x", b"\x01\x03\x00\x00\x00\x00\x02\x30\x1c\x01\x00k")]):
    write("gbk", "walk-%02d" % n, bytes([op]) + field(a) + field(b))
