#!/usr/bin/env python3
"""The cancel sweep: runs every registered name of the plug-in with Esc at its 1st, 2nd, 3rd...
request (Cancel on a dialog, the cancel button of a message box, Cancel on a file dialog) until
it runs through to its end, answering the other requests from answers/NAME.scr.

The registered names come from the host itself (`qvhost --names`). A name listed in pending.txt
is skipped; any other name without an answer file fails the sweep.

Each command runs in one qvhost process: the answer file's set-up, then a `<sweep>` line and
the command with its answers; qvhost repeats the command from the same drawing for each
request and reports every run in the transcript. A command fails on:
  - a crash or a sanitizer report (qvhost's exit status, its error output),
  - a hang (no end within --timeout seconds, or a command that keeps asking after Esc),
  - a `leak` event,
  - OSMODE, ORTHOMODE, DIMZIN or CLAYER changed by a cancelled run, or OSMODE, ORTHOMODE or
    DIMZIN changed by the run that went through,
  - answers that do not fit: the full run found a request with no answer left, or left
    answers unread, or the command line does not name the command.

    sweep.py --build build-asan                 every name, one process at a time
    sweep.py --build build-asan --jobs 2        two at a time
    sweep.py --build build-asan --only bancadas --only ze   chosen names (with or without c:)
    sweep.py --build build-asan --shard 1/4     the second quarter of the names (CTest runs these)
"""
import argparse
import concurrent.futures
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ANSWERS = os.path.join(HERE, "answers")
PENDING = os.path.join(HERE, "pending.txt")
WATCHED_ALWAYS = ("OSMODE", "ORTHOMODE", "DIMZIN")
WATCHED_ON_CANCEL = ("OSMODE", "ORTHOMODE", "DIMZIN", "CLAYER")
SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:")


def bare(name):
    """The registered name without its "c:" prefix: the answer file's name."""
    return name[2:] if name[:2].lower() == "c:" else name


def registered_names(qvhost, drive, env):
    run = subprocess.run([qvhost, "--names", "--drive", "C=" + drive], stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=120, env=env)
    if run.returncode != 0:
        sys.exit("sweep: qvhost --names failed (%d)\n%s" % (run.returncode, run.stderr.decode(errors="replace")))
    return [n for n in run.stdout.decode("utf-8").splitlines() if n.strip()]


def read_pending():
    if not os.path.exists(PENDING):
        return set()
    names = set()
    with open(PENDING, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                names.add(bare(line).lower())
    return names


def answer_files(folder):
    """Answer files by their name as written (NAME of answers/NAME.scr)."""
    found = {}
    if os.path.isdir(folder):
        for entry in os.listdir(folder):
            if entry.endswith(".scr"):
                found[entry[:-4]] = os.path.join(folder, entry)
    return found


def answer_file(name, files):
    """The answer file of a registered name: the one spelled as the name, else the one that
    differs only in case (names compare without case, but c:quintavelohelp and the Lisp
    function QUINTAVELOHELP are two names with two files)."""
    if bare(name) in files:
        return files[bare(name)]
    same = [f for f in files if f.lower() == bare(name).lower()]
    return files[same[0]] if len(same) == 1 else None


def read_answers(path):
    """(set-up lines, command line, answer lines, extra qvhost options) or an error text."""
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\r\n") for l in f.read().split("\n")]
    if lines and lines[-1] == "":
        lines.pop()  # the file's final line end
    marks = [i for i, l in enumerate(lines) if l.strip() == "#sweep"]
    if len(marks) != 1:
        return "%s: wants exactly one #sweep line, has %d" % (os.path.basename(path), len(marks))
    setup, rest = lines[:marks[0]], lines[marks[0] + 1:]
    options = []
    for line in setup:
        if line.startswith("#option "):
            # {src} stands for the source tree's tests folder, as in tests/scripts
            options += [o.replace("{src}", os.path.dirname(HERE)) for o in shlex.split(line[len("#option "):])]
    first = 0
    while first < len(rest) and (not rest[first].strip() or rest[first].strip().startswith("#")):
        first += 1
    if first == len(rest):
        return "%s: no command after #sweep" % os.path.basename(path)
    return setup, rest[first].strip(), rest[first + 1:], options


def names_the_command(line, name):
    """The command line types the name, or calls it from Lisp."""
    low, want = line.lower(), bare(name).lower()
    if not name.lower().startswith("c:") and not low.startswith("("):
        return False  # a Lisp function is called, not typed
    if low.startswith("("):
        head = low[1:].split(None, 1)[0].rstrip(")") if len(low) > 1 else ""
        return head == name.lower()  # (c:name) for a command, (name ...) for a function
    return bare(low.lstrip("'")) == want


def sweep_one(name, path, qvhost, drive, timeout, env, keep=None):
    """Sweeps one name; returns (name, failures, runs, seconds)."""
    started = time.monotonic()
    parsed = read_answers(path)
    if isinstance(parsed, str):
        return name, [parsed], 0, 0.0
    setup, command, answers, options = parsed
    failures = []
    if not names_the_command(command, name):
        failures.append("the command line after #sweep is %r, which does not run %s%s" % (
            command, name, "" if name.lower().startswith("c:") else " (a Lisp function: call it in parentheses)"))
        return name, failures, 0, 0.0
    with tempfile.TemporaryDirectory(prefix="sweep-") as tmp:
        script = os.path.join(tmp, "sweep.scr")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(setup + ["<sweep>", command] + answers) + "\n")
        transcript = os.path.join(tmp, "t.jsonl")
        cmd = [qvhost, "--script", script, "--transcript", transcript, "--drive", "C=" + drive,
               "--set", "ORTHOMODE=1"] + options
        hung = False
        try:
            run = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout, env=env,
                                 cwd=tmp)
            status, stderr = run.returncode, run.stderr.decode(errors="replace")
        except subprocess.TimeoutExpired as e:
            hung, status = True, None
            stderr = (e.stderr or b"").decode(errors="replace")
        if keep:
            # the script and transcript of this command, to look at by hand (<sweep K> for one run)
            os.makedirs(keep, exist_ok=True)
            shutil.copy(script, os.path.join(keep, bare(name) + ".scr"))
            if os.path.exists(transcript):
                shutil.copy(transcript, os.path.join(keep, bare(name) + ".jsonl"))
        events = []
        if os.path.exists(transcript):
            with open(transcript, encoding="utf-8", errors="replace") as f:
                for line in f:
                    try:
                        events.append(json.loads(line))
                    except ValueError:
                        pass  # a line cut short by a crash
    current = None  # the run in progress
    runs = [e for e in events if e.get("event") == "sweep"]
    full = {r.get("run") for r in runs if not r.get("cancelled")}
    cancelled_runs = {r.get("run") for r in runs if r.get("cancelled")}

    def which(run):
        if run in full:
            return "run %s (the full run, no Esc)" % run
        if run in cancelled_runs:
            return "run %s (Esc at request %s)" % (run, run)
        return "run %s (Esc due at request %s)" % (run, run)  # a run that never ended

    for e in events:
        kind = e.get("event")
        if kind == "sweep-run":
            current = e.get("run")
        elif kind == "leak":
            failures.append("%s: leak of %s %s(s) by %s" % (which(current), e.get("count"), e.get("kind"),
                                                               e.get("command")))
        elif kind == "sweep-hang":
            failures.append("%s: keeps asking after Esc (request %s)" % (which(e.get("run")), e.get("requests")))
    for r in runs:
        cancelled = r.get("cancelled")
        watched = WATCHED_ON_CANCEL if cancelled else WATCHED_ALWAYS
        before, after = r.get("before", {}), r.get("after", {})
        for var in watched:
            if before.get(var) != after.get(var):
                failures.append("%s: %s was %s, left %s" % (
                    which(r.get("run")), var, json.dumps(before.get(var), ensure_ascii=False),
                    json.dumps(after.get(var), ensure_ascii=False)))
    complete = [r for r in runs if not r.get("cancelled")]
    if hung:
        failures.append("hang: no end after %d s (in %s)" % (timeout, which(current)))
    elif status != 0 and not any("keeps asking" in f for f in failures):
        failures.append("qvhost ended with status %s in %s" % (status, which(current)))
    if any(mark in stderr for mark in SANITIZER_MARKS):
        failures.append("sanitizer report in %s:\n%s" % (which(current), stderr[-6000:]))
    elif status not in (0, None) and stderr.strip():
        failures.append("error output:\n" + stderr[-3000:])
    if not hung and status == 0:
        if not complete:
            failures.append("never ran through to its end (%d runs)" % len(runs))
        else:
            last = complete[-1]
            if last.get("unanswered"):
                failures.append("the answers ran out: %s request(s) of the full run found none (of %s)" % (
                    last.get("unanswered"), last.get("requests")))
            # lines are read in order, so the unread ones are the last; spare Enters at the end
            # are harmless
            given = [a for a in answers if not a.strip().startswith("#")]
            unread = given[len(given) - last.get("unread", 0):] if last.get("unread") else []
            if any(a.strip() for a in unread):
                failures.append("the full run left %d answer line(s) unread: %s" % (
                    len(unread), ", ".join(repr(a) for a in unread[:5])))
    return name, failures, len(runs), time.monotonic() - started


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", help="build folder holding qvhost and drive_c")
    ap.add_argument("--qvhost")
    ap.add_argument("--drive", help="the installation tree for drive C: (copied, never written)")
    ap.add_argument("--shard", default="0/1", help="I/N: the I-th of N parts of the names (from 0)")
    ap.add_argument("--only", action="append", default=[], help="sweep only this name (repeatable)")
    ap.add_argument("--jobs", type=int, default=1)
    ap.add_argument("--timeout", type=int, default=120, help="seconds one command may take")
    ap.add_argument("--answers", default=ANSWERS, help="folder of answer files (default: answers/ beside this)")
    ap.add_argument("--keep", help="folder to keep each command's sweep script and transcript in")
    args = ap.parse_args()
    qvhost = args.qvhost or (args.build and os.path.join(args.build, "qvhost"))
    drive = args.drive or (args.build and os.path.join(args.build, "drive_c"))
    if not qvhost or not drive:
        ap.error("give --build, or --qvhost and --drive")
    qvhost = os.path.abspath(qvhost)
    index, _, count = args.shard.partition("/")
    index, count = int(index), int(count or 1)

    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")

    names = registered_names(qvhost, drive, env)
    pending = read_pending()
    files = answer_files(args.answers)
    failures = {}
    if index == 0 and not args.only:
        used = {answer_file(n, files) for n in names}
        stray = sorted(f for f, path in files.items() if path not in used)
        if stray:
            failures["(answers)"] = ["answer files for names the plug-in does not register: " +
                                     ", ".join("answers/%s.scr" % s for s in stray)]
        known = {bare(n).lower() for n in names}
        unknown_pending = sorted(p for p in pending if p not in known)
        if unknown_pending:
            print("note: pending.txt lists names the plug-in does not register: " + ", ".join(unknown_pending))

    if args.only:
        wanted = {bare(o).lower() for o in args.only}
        chosen = [n for n in names if bare(n).lower() in wanted]
        missing = wanted - {bare(n).lower() for n in chosen}
        if missing:
            failures["(only)"] = ["not registered: " + ", ".join(sorted(missing))]
    else:
        chosen = [n for n in sorted(names, key=lambda n: bare(n).lower()) if bare(n).lower() not in pending]
        chosen = chosen[index::count]
    without = [n for n in chosen if not answer_file(n, files)]
    if without:
        failures["(answers)"] = failures.get("(answers)", []) + [
            "%d registered name(s) have no answer file; write tests/sweep/answers/NAME.scr for each "
            "(see tests/sweep/README.md): %s" % (len(without), ", ".join("answers/%s.scr" % bare(n) for n in without))]
    todo = [n for n in chosen if n not in without]

    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="sweep-drive-") as tmp:
        # Commands write files (reports, logs, settings) on drive C: each sweep has its own copy.
        own_drive = os.path.join(tmp, "drive_c")
        shutil.copytree(drive, own_drive, symlinks=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            jobs = [pool.submit(sweep_one, n, answer_file(n, files), qvhost, own_drive, args.timeout, env, args.keep)
                    for n in todo]
            for job in jobs:
                name, problems, runs, seconds = job.result()
                if problems:
                    failures[name] = problems
                    print("FAILED %s (%d runs, %.1f s)" % (name, runs, seconds), flush=True)
                else:
                    print("ok %s (%d runs, %.1f s)" % (name, runs, seconds), flush=True)
    print("swept %d name(s) in %.0f s; %d skipped as pending" % (
        len(todo), time.monotonic() - started, 0 if args.only else len(pending)))
    if failures:
        print("\n%d failure(s):" % len(failures))
        for name, problems in failures.items():
            print("  " + name)
            for p in problems:
                print("    " + p.replace("\n", "\n    "))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
