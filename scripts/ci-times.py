#!/usr/bin/env python3
"""The time of each stage of the test command and of each part within a stage, from its output
with every line prefixed by the Unix time it was printed at:

    python3 scripts/ci-times.py --run [LOG]    runs `bash .ci/run </dev/null`, writes that log
                                            (ci-times.log by default), then prints the table
    python3 scripts/ci-times.py LOG         the table of a log made that way

A stage starts at its "== NAME" line (the names are read from scripts/test.sh); a part starts
at a line "-- PART" or an inner script's own "== PART" heading, and the seeded faults' part at
the first fault's verdict. Before the first stage: the install of the packages the test
command needs. Prints a Markdown table.
"""
import re
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def stage_names():
    text = (ROOT / "scripts" / "test.sh").read_text(encoding="utf-8")
    return re.findall(r'^stage "([^"]+)"', text, re.M)


def timed_run(log):
    with open(log, "w", encoding="utf-8") as out:
        proc = subprocess.Popen(["bash", ".ci/run"], cwd=ROOT, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        for raw in proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            out.write(f"{int(time.time())} {line}\n")
            out.flush()
            print(line, flush=True)
        return proc.wait()


def table(log):
    names = set(stage_names())
    rows = []  # [stage, part, start]
    stage = "install and set-up"
    first = last = None
    for line in Path(log).read_text(encoding="utf-8", errors="replace").splitlines():
        stamp, _, text = line.partition(" ")
        if not stamp.isdigit():
            continue
        t = int(stamp)
        first = t if first is None else first
        last = t
        if text.startswith("== ") and text[3:] in names:
            stage = text[3:]
            rows.append([stage, "", t])
        elif text.startswith("== ") and ": passed in " not in text and ": FAILED in " not in text:
            rows.append([stage, text[3:].strip(), t])
        elif text.startswith("-- "):
            rows.append([stage, text[3:].strip(), t])
        elif re.match(r"(caught|FAILED) {4}", text) and (not rows or rows[-1][1] != "faults") \
                and stage == "seeded faults" and not any(r[1] == "faults" for r in rows):
            rows.append([stage, "faults", t])
    if first is None:
        print("no timestamped lines in", log)
        return 1
    if not rows or rows[0][2] != first or rows[0][1]:
        rows.insert(0, ["install and set-up", "", first])
    print("| stage | part | seconds |")
    print("|---|---|---:|")
    for i, (name, part, t) in enumerate(rows):
        end = rows[i + 1][2] if i + 1 < len(rows) else last
        if part:
            print(f"| | {part} | {end - t} |")
        else:
            stop = next((r[2] for r in rows[i + 1:] if not r[1]), last)
            print(f"| {name} | | {stop - t} |")
    print(f"| **total** | | **{last - first}** |")
    return 0


def main(argv):
    if argv[:1] == ["--run"]:
        log = argv[1] if len(argv) > 1 else "ci-times.log"
        rc = timed_run(log)
        table(log)
        return rc
    if len(argv) != 1:
        print(__doc__)
        return 2
    return table(argv[0])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
