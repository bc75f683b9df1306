#!/usr/bin/env python3
"""An installed tree runs on its own: `cmake --install` into a temporary prefix, the tree moved
to another folder, and its qvhost runs the demo there with no path into the build folder.

    install_test.py --cmake cmake --build-dir build --demo examples/demo.scr
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile


def runpath(binary):
    out = subprocess.run(["readelf", "-d", binary], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if "(RUNPATH)" in line or "(RPATH)" in line:
            return line.split("[", 1)[1].rstrip("]")
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cmake", required=True)
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--demo", required=True)
    args = ap.parse_args()
    build = os.path.realpath(args.build_dir)
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        prefix = os.path.join(tmp, "first")
        r = subprocess.run([args.cmake, "--install", build, "--prefix", prefix], capture_output=True, text=True)
        if r.returncode != 0:
            print(r.stdout + r.stderr)
            return 1
        moved = os.path.join(tmp, "elsewhere", "quintavelo")
        os.makedirs(os.path.dirname(moved))
        os.rename(prefix, moved)

        libdir = next(os.path.join(moved, d) for d in ("lib", "lib64") if os.path.isdir(os.path.join(moved, d)))
        expected = [os.path.join(moved, "bin", "qvhost"), os.path.join(libdir, "libqvhost.so"),
                    os.path.join(libdir, "libquintavelo.so"), os.path.join(moved, "include", "sds", "sds.h"),
                    os.path.join(moved, "share", "quintavelo", "drive_c", "Quintavelo", "Dlg"),
                    os.path.join(moved, "share", "quintavelo", "support")]
        # the desktop programs, when the build made them
        for program in ("Kalvento", "Comandos", "Check_list", "solvenda", "Dicionario", "Norbesa"):
            if os.path.exists(os.path.join(build, "tools", program)):
                expected.append(os.path.join(moved, "bin", program))
        for path in expected:
            if not os.path.exists(path):
                failures.append("not installed: " + os.path.relpath(path, moved))

        # every binary finds its libraries relative to itself, never through the build folder
        for path in expected[:3]:
            if not os.path.exists(path):
                continue
            rp = runpath(path)
            if rp is None or any(part and not part.startswith("$ORIGIN") for part in rp.split(":")) \
                    or "" in rp.split(":"):
                failures.append("%s: RUNPATH %r" % (os.path.basename(path), rp))

        # the moved tree runs the demo from an unrelated folder, drive C: its own
        work = os.path.join(tmp, "work")
        os.mkdir(work)
        env = {k: v for k, v in os.environ.items() if k not in ("LD_LIBRARY_PATH", "QV_PLUGIN")}
        r = subprocess.run([os.path.join(moved, "bin", "qvhost"), "--script", os.path.abspath(args.demo),
                            "--out", "demo.dxf", "--svg", "demo.svg", "--transcript", "demo.jsonl"],
                           cwd=work, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
        if r.returncode != 0:
            failures.append("the demo ended with %d:\n%s" % (r.returncode, r.stderr))
        for name in ("demo.dxf", "demo.svg", "demo.jsonl"):
            if not os.path.exists(os.path.join(work, name)) or os.path.getsize(os.path.join(work, name)) == 0:
                failures.append("the demo wrote no " + name)
        if os.path.exists(os.path.join(work, "demo.jsonl")):
            with open(os.path.join(work, "demo.jsonl"), encoding="utf-8") as f:
                events = [json.loads(line) for line in f]
            if any(e["event"] == "leak" for e in events):
                failures.append("the demo leaked")
            unknown = [e["text"] for e in events if e["event"] == "print" and
                       ("Unknown command" in e["text"] or "Nothing is asking" in e["text"] or "Invalid" in e["text"])]
            if unknown:
                failures.append("the demo lost its place: %s" % unknown)
            boxes = [e["text"] for e in events if e["event"] == "msgbox"]
            if boxes:
                failures.append("the demo met errors: %s" % boxes)
            dialogs = sum(1 for e in events if e["event"] == "dialog" and e.get("status") == 1)
            if dialogs < 10:
                failures.append("the demo confirmed %d dialogs of the plug-in's commands" % dialogs)
            if not any(e["event"] == "end" for e in events):
                failures.append("the transcript has no end")
    if failures:
        print("FAILED")
        for f in failures:
            print("  " + f)
        return 1
    print("ok: installed, moved and ran the demo")
    return 0


if __name__ == "__main__":
    sys.exit(main())
