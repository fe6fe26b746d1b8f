#!/usr/bin/env python3
"""Turns the lines scripts/bench.sh collected into the benchmark table (Markdown).

Usage: report.py RESULTS [TIMING_JSON] > benchmarks.md

RESULTS holds one measurement per line, "kind key=value ...", as bench_driver.exe, core_cost
and scripts/bench.sh print them, and "machine<TAB>label<TAB>value" lines about the machine; TIMING_JSON is GoogleTest's
JSON report of the timing tests (tests/timing_test.cpp), whose delays are test properties.
Timings are only ever shown as ratios against the baseline measured in the same run (each
kestrune.exe run divided by the baseline run next to it), except the delay of the weekly
schedule under Wine, whose target is itself a time.
"""

import json
import statistics
import sys


def parse(path):
    machine, rows = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("machine\t"):
                _, label, value = line.split("\t", 2)
                machine.append((label, value))
            elif line.strip():
                kind, *pairs = line.split()
                row = {"kind": kind}
                for p in pairs:
                    key, _, value = p.partition("=")
                    row[key] = value
                rows.append(row)
    return machine, rows


def timing_rows(path):
    """The timing tests as rows: schedule, disturbance, delay and outcome."""
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
    rows = []
    for suite in report.get("testsuites", []):
        for test in suite.get("testsuite", []):
            name, _, case = test["name"].partition("/")
            schedule = ("countdown" if name.startswith("SeventyTwoHour") else
                        "weekly" if name.startswith("Weekly") else
                        "alarm" if name.startswith("Alarm") else None)
            if schedule:
                rows.append({"kind": "timing", "schedule": schedule, "case": case,
                             "delay_ms": test.get("delay_ms", "?"),
                             "passed": "0" if test.get("failures") else "1"})
    return rows


def spread(values, fmt):
    if not values:
        return "no result"
    return "{} ({}–{})".format(
        fmt(statistics.median(values)), fmt(min(values)), fmt(max(values)))


def ratio(v):
    return "{:.2f}".format(v)


def paired(rows, kind, key, where=lambda r: True, against="baseline"):
    """Ratios kestrune / baseline (or the program named) of consecutive runs of the same kind."""
    a = [float(r[key]) for r in rows if r["kind"] == kind and r["program"] == "kestrune" and where(r)]
    b = [float(r[key]) for r in rows if r["kind"] == kind and r["program"] == against and where(r)]
    return [x / y for x, y in zip(a, b) if y > 0]


def verdict(ok):
    return "yes" if ok else "**no**"


def main():
    machine, rows = parse(sys.argv[1])
    if len(sys.argv) > 2:
        rows += timing_rows(sys.argv[2])
    table = []  # (figure, target, result, met)
    notes = []

    startup = paired(rows, "startup", "shown_ms")
    table.append((
        "Start-up under Wine: process start to MainWindow shown and painted, then closed by "
        "its \"退出\" button; ratio to the baseline ({} pairs, alternating)".format(len(startup)),
        "≤ 1.2", spread(startup, ratio),
        verdict(bool(startup) and statistics.median(startup) <= 1.2)))

    styled = paired(rows, "startup", "shown_ms", against="styled")
    styled_peak = paired(rows, "startup", "peak_kb", against="styled")
    plain_peak = paired(rows, "startup", "peak_kb")
    if styled:
        table.append((
            "For reference: start-up as above, ratio to the baseline built with visual styles "
            "(kestrune.exe's manifest and common controls; {} runs after the pairs)".format(len(styled)),
            "–", spread(styled, ratio), "–"))
        table.append((
            "For reference: peak working set at the end of a start-up run; ratio to the baseline, "
            "and to the baseline with visual styles",
            "–", "{}; {}".format(spread(plain_peak, ratio), spread(styled_peak, ratio)), "–"))

    for state, label in (("shown", "MainWindow shown"), ("hidden", "hidden in the notification area")):
        where = lambda r, s=state: r["state"] == s
        memory = paired(rows, "idle", "peak_kb", where)
        peak = [float(r["peak_kb"]) for r in rows
                if r["kind"] == "idle" and r["program"] == "kestrune" and where(r)]
        base = [float(r["peak_kb"]) for r in rows
                if r["kind"] == "idle" and r["program"] == "baseline" and where(r)]
        table.append((
            "Peak memory (peak working set) under Wine after a minute, {}; ratio to the "
            "baseline ({} pairs)".format(label, len(memory)),
            "≤ 1.3",
            "{}: {:,.0f} KB against {:,.0f} KB (medians)".format(
                spread(memory, ratio), statistics.median(peak) if peak else 0,
                statistics.median(base) if base else 0),
            verdict(bool(memory) and statistics.median(memory) <= 1.3)))
        # The same less the resident pages of the mapped font files: the glyphs of the Chinese
        # text on the screen, shared file pages that grow with the characters shown.
        def with_fonts(program, s=state):
            return [r for r in rows if r["kind"] == "idle" and r["program"] == program
                    and r["state"] == s and float(r.get("font_kb", -1)) >= 0]
        ka, kb = with_fonts("kestrune"), with_fonts("baseline")
        font_a = [float(r["font_kb"]) for r in ka]
        font_b = [float(r["font_kb"]) for r in kb]
        a = [float(r["peak_kb"]) - f for r, f in zip(ka, font_a)]
        b = [float(r["peak_kb"]) - f for r, f in zip(kb, font_b)]
        if font_a and font_b and a and b:
            table.append((
                "For reference: as above, {}, less the resident pages of the font files (the "
                "glyphs of the Chinese text shown: {:,.0f} KB against {:,.0f} KB, medians)".format(
                    label, statistics.median(font_a), statistics.median(font_b)),
                "–", spread([x / y for x, y in zip(a, b) if y > 0], ratio), "–"))

    size = next((r for r in rows if r["kind"] == "size"), None)
    if size:
        b = int(size["bytes"])
        table.append((
            "kestrune.exe size (stripped release build; the two icons are embedded three times, "
            "{} bytes each)".format(size.get("icon_bytes", "?")),
            "≤ 600 KB (614,400 bytes)",
            "{:,} bytes ({:.1f} KB)".format(b, b / 1024), verdict(b <= 600 * 1024)))
        table.append((
            "kestrune.exe statically linked, importing only Windows' own DLLs "
            "(x86_64-w64-mingw32-objdump -p)",
            "only Windows DLLs", size["imports"].replace(",", ", "),
            verdict(size.get("only_windows") == "1")))

    for state, label in (("shown", "MainWindow shown, its clock line ticking"),
                         ("hidden", "MainWindow hidden in the notification area")):
        idle = paired(rows, "idle", "cpu_ms", lambda r, s=state: r["state"] == s)
        seconds = next((int(float(r["wall_ms"]) / 1000 + 0.5) for r in rows
                        if r["kind"] == "idle" and r["state"] == state), 0)
        table.append((
            "Idle CPU time over {} s, {}; ratio to the baseline in the same state over the "
            "same {} s ({} pairs)".format(seconds, label, seconds, len(idle)),
            "≤ 1.5", spread(idle, ratio),
            verdict(bool(idle) and statistics.median(idle) <= 1.5)))

    core = next((r for r in rows if r["kind"] == "callgrind"), None)
    if core:
        per = float(core["per_second"])
        table.append((
            "The core's instructions per second of program time on the simulated platform "
            "(clock line, running shutdown tick, running alarm tick, counting warning; "
            "callgrind, {} ticks a second)".format(core["ticks_per_second"]),
            "< 50,000", "{:,.0f}".format(per), verdict(per < 50000)))

    timing = [r for r in rows if r["kind"] == "timing"]
    for schedule, label in (
            ("countdown", "71:59:59 countdown opens its warning at the first tick at or after "
                          "59 s before its deadline"),
            ("weekly", "Weekly schedule opens its warning on the first tick at or after the set second"),
            ("alarm", "Alarm fires on the first tick at or after its second")):
        cases = [r for r in timing if r["schedule"] == schedule]
        detail = "; ".join("{}: {} ms".format(r["case"], r["delay_ms"]) for r in cases)
        table.append((
            "Simulated platform, ticks 16 ms late, a 5-s stall, a 2-h sleep: " + label +
            " (delay after the moment, per disturbance)",
            "first tick at or after; undisturbed within one tick", detail or "not run",
            verdict(bool(cases) and all(r["passed"] == "1" for r in cases))))

    saves = paired(rows, "save", "us", against="perkey")
    table.append((
        "For reference: a \"保存设置\" under Wine (fourteen keys, each changed): close.ini "
        "replaced once; ratio to a replace per key, as saves were made before "
        "({} pairs, alternating)".format(len(saves)),
        "–", spread(saves, ratio), "–"))

    weekly = [float(r["delay_ms"]) / 1000 for r in rows if r["kind"] == "weekly"]
    table.append((
        "Weekly schedule under Wine: from its set second to the warning visible "
        "({} runs), seconds".format(len(weekly)),
        "median ≤ 1.1 s", spread(weekly, lambda v: "{:.3f}".format(v)),
        verdict(len(weekly) >= 5 and statistics.median(weekly) <= 1.1)))

    out = ["# Benchmarks", "",
           "Written by `bash scripts/bench.sh`; the latest run replaces this file.", ""]
    out += ["| Machine | |", "|---|---|"]
    out += ["| {} | {} |".format(label, value) for label, value in machine]
    out += ["", "| Figure | Target | Result: median (min–max) | Met |", "|---|---|---|---|"]
    out += ["| {} | {} | {} | {} |".format(*row) for row in table]
    unclean = [r for r in rows if r.get("clean_exit") == "0"]
    if unclean:
        notes.append("{} run(s) did not end through their \"退出\" button and were ended by "
                     "the driver.".format(len(unclean)))
    out += ["", "How it is measured:", "",
            "- The baseline (bench/baseline.cpp) is a bare Win32 program of ours built with "
            "kestrune.exe's toolchain and flags: a 387 x 272 window, one label rewritten by a "
            "1-second timer, and a \"退出\" button so both programs are ended the same way.",
            "- Under Wine both run in one warm prefix on one virtual desktop, driven from "
            "outside by bench/bench_driver.cpp; the pointer rests in the screen's corner (a "
            "themed control under it is hot-tracked, which Wine does by polling every 10 ms).",
            "- Start-up: from CreateProcess until the window is visible with no update region "
            "left on it or its shown controls, by the performance counter; the two programs "
            "alternate. The driver waits for the program's first input idleness "
            "(WaitForInputIdle) before it starts looking, so that its looking (a wineserver "
            "request per window) cannot slow the start it times. Memory: the peak working set "
            "(GetProcessMemoryInfo) after the idle minute; the font files' resident pages are "
            "read from the process's memory map (/proc/PID/smaps). Idle CPU: both programs side "
            "by side over the same minute; CPU time is the kernel's per-thread count for the Wine process (GetProcessTimes has 10 ms "
            "ticks under Wine). Hidden: kestrune.exe through its close box, which puts it in "
            "the notification area; the baseline's window hidden.",
            "- The baseline with visual styles is the same source built with kestrune.exe's "
            "manifest (common controls 6) and a call registering the common control classes "
            "kestrune.exe uses; it is not a target, only a measure of what the visual styles "
            "cost alone.",
            "- Ratios are kestrune.exe / baseline of each pair, as median (minimum–maximum). "
            "Side by side, the program started first uses measurably more CPU even when both "
            "are the baseline, so the order alternates from pair to pair.",
            "- The core's cost: bench/core_cost.cpp on the simulated platform under callgrind, "
            "counting only inside the model's tick dispatch, for two lengths of program time; "
            "the difference divided by the seconds between them.",
            "- The timing tests are tests/timing_test.cpp, also part of the native suite.",
            "- A save of the settings: bench/save_time.cpp writes the fourteen keys of a "
            "\"保存设置\" to close.ini in a folder with a Chinese name through the program's own "
            "Win32 platform and settings code, once as the program saves (the file replaced "
            "once) and once with a replace per key; every save changes every key; the two "
            "alternate in order from pair to pair, after four saves to warm up."]
    out += ["- " + n for n in notes]
    print("\n".join(out))


if __name__ == "__main__":
    main()
