#!/usr/bin/env python3
"""Runs one scripted session through qvhost and checks the transcript against the
expectations written in the script itself, as comment lines:

    #expect {"event": "hostcmd", "args": ["_.ZOOM", "_EXTENTS"]}
        an event whose fields include these values must follow the previous expected one
    #expect-none {"event": "leak"}
        no event of the whole session may include these values
    #expect-count 33 {"event": "layer-made"}
        exactly N events include these values
    #option --set DWGNAME=planta.dwg
        extra qvhost arguments
    #audit
        write the drawing and check it with ezdxf's audit
    #exit N
        qvhost must end with this status (default 0)
    #expect-file-end Quintavelo/Resultados/x.txt "text"
        the file, read from the session's drive C: (Windows-1252, CR LF kept as they are), must
        end with this JSON string

Every session runs on its own copy of the drive given, so a session never changes the
installed tree and sessions may run side by side.
"""
import argparse
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile


def includes(event, want):
    """Every field of `want` is in `event` with the same value; {"$contains": "x"} matches a
    text holding x."""
    for key, value in want.items():
        if key not in event:
            return False
        have = event[key]
        if isinstance(value, dict) and "$contains" in value:
            if not isinstance(have, str) or value["$contains"] not in have:
                return False
        elif isinstance(value, dict) and isinstance(have, dict):
            if not includes(have, value):
                return False
        elif have != value:
            return False
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--qvhost", required=True)
    ap.add_argument("--drive", required=True)
    ap.add_argument("--script", required=True)
    args = ap.parse_args()

    expects, nones, counts, options, file_ends = [], [], [], [], []
    audit = False
    exit_status = 0
    # the expectations are UTF-8; other lines may hold any bytes a test feeds qvhost
    with open(args.script, encoding="utf-8", errors="surrogateescape") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if line.startswith("#expect-none "):
                nones.append((n, json.loads(line[len("#expect-none "):])))
            elif line.startswith("#expect-count "):
                rest = line[len("#expect-count "):]
                number, _, spec = rest.partition(" ")
                counts.append((n, int(number), json.loads(spec)))
            elif line.startswith("#expect-file-end "):
                rest = line[len("#expect-file-end "):]
                path, _, text = rest.partition(" ")
                file_ends.append((n, path, json.loads(text)))
            elif line.startswith("#expect "):
                expects.append((n, json.loads(line[len("#expect "):])))
            elif line.startswith("#option "):
                # {src} stands for the source tree's tests folder
                here = os.path.dirname(os.path.abspath(__file__))
                options += [o.replace("{src}", here) for o in shlex.split(line[len("#option "):])]
            elif line.strip() == "#audit":
                audit = True
            elif line.startswith("#exit "):
                exit_status = int(line[len("#exit "):])

    with tempfile.TemporaryDirectory() as tmp:
        transcript = os.path.join(tmp, "t.jsonl")
        out = os.path.join(tmp, "out.dxf")
        drive = os.path.join(tmp, "drive_c")
        shutil.copytree(args.drive, drive, symlinks=True)
        cmd = [args.qvhost, "--script", args.script, "--transcript", transcript,
               "--drive", "C=" + drive, "--out", out, "--svg", os.path.join(tmp, "out.svg")] + options
        run = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        failures = []
        if run.returncode != exit_status:
            failures.append("qvhost ended with %d, expected %d\n%s" % (
                run.returncode, exit_status, run.stderr.decode(errors="replace")))
        events = []
        if os.path.exists(transcript):
            with open(transcript, encoding="utf-8") as f:
                for line in f:
                    events.append(json.loads(line))
        position = 0
        for n, want in expects:
            found = None
            for i in range(position, len(events)):
                if includes(events[i], want):
                    found = i
                    break
            if found is None:
                failures.append("line %d: no event %s after event %d" % (n, json.dumps(want, ensure_ascii=False), position))
            else:
                position = found + 1
        for n, want in nones:
            for e in events:
                if includes(e, want):
                    failures.append("line %d: unexpected event %s" % (n, json.dumps(e, ensure_ascii=False)))
        for n, number, want in counts:
            got = sum(1 for e in events if includes(e, want))
            if got != number:
                failures.append("line %d: %d events %s, expected %d" % (n, got, json.dumps(want, ensure_ascii=False), number))
        for n, path, text in file_ends:
            local = os.path.join(drive, *path.replace("\\", "/").split("/"))
            if not os.path.exists(local):
                failures.append("line %d: no file %s" % (n, path))
                continue
            with open(local, "rb") as f:
                have = f.read().decode("cp1252", errors="replace")
            if not have.endswith(text):
                failures.append("line %d: %s ends with %s, expected %s" % (
                    n, path, json.dumps(have[-80:], ensure_ascii=False), json.dumps(text, ensure_ascii=False)))
        if audit and run.returncode == 0:
            here = os.path.dirname(os.path.abspath(__file__))
            check = subprocess.run(["/usr/bin/python3", os.path.join(here, "dxf_audit.py"), out], capture_output=True)
            if check.returncode != 0:
                failures.append("ezdxf audit failed:\n" + check.stdout.decode() + check.stderr.decode())
        if failures:
            print("FAILED %s" % args.script)
            for f in failures:
                print("  " + f)
            print("--- transcript ---")
            for e in events:
                print(json.dumps(e, ensure_ascii=False))
            return 1
    print("ok %s (%d events)" % (os.path.basename(args.script), len(events)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
