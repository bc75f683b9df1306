#!/usr/bin/env python3
"""What qvhost does at its edges, run as a person would run it: files it cannot write, a script
that is not a file, drawings with odd line ends or absurd names, and the files beside its output.

    qvhost_cli_test.py QVHOST DRIVE_C
"""
import json
import os
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

QVHOST = DRIVE = None


def run(*args, script="QUIT\n", folder, file_size_limit=None):
    """Runs qvhost with a script (text) in `folder`; returns the finished process. With
    `file_size_limit` no file it writes may grow beyond that many bytes, as on a full disk."""
    path = os.path.join(folder, "s.scr")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    cmd = [QVHOST, "--script", path, "--drive", "C=" + DRIVE] + list(args)

    def limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write beyond the limit fails instead
        resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

    return subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True, timeout=120, cwd=folder,
                          preexec_fn=limit if file_size_limit else None)


def dxf(entities, line_end="\n"):
    """A small R12 drawing holding the given entity group lists."""
    lines = ["0", "SECTION", "2", "ENTITIES"]
    for groups in entities:
        lines += [str(x) for x in groups]
    lines += ["0", "ENDSEC", "0", "EOF"]
    return line_end.join(lines) + line_end


LINE = ["0", "LINE", "8", "0", "10", "1", "20", "2", "30", "0", "11", "5", "21", "6", "31", "0"]


class QvhostEdges(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_a_transcript_that_cannot_be_written_fails_the_session(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        p = run("--transcript", "/dev/full", script="(princ \"x\")\nQUIT\n", folder=self.dir)
        self.assertNotEqual(p.returncode, 0)
        self.assertIn(b"cannot write the transcript /dev/full: No space left on device", p.stderr)

    def test_a_script_that_is_a_folder_is_refused(self):
        os.mkdir(os.path.join(self.dir, "pasta"))
        p = subprocess.run([QVHOST, "--script", os.path.join(self.dir, "pasta"), "--drive", "C=" + DRIVE],
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.assertEqual(p.returncode, 2)
        self.assertIn(b"cannot read the script", p.stderr)
        self.assertIn(b"Is a directory", p.stderr)

    def test_save_errors_give_the_reason(self):
        # a folder that does not exist is refused before any work, with the reason
        for option, name in (("--out", "o.dxf"), ("--svg", "o.svg")):
            with self.subTest(option=option):
                target = os.path.join(self.dir, "missing", name)
                p = run(option, target, folder=self.dir)
                self.assertEqual(p.returncode, 2)
                self.assertIn(("the folder %s does not exist" % os.path.dirname(target)).encode(), p.stderr)
        # a full disk: the old drawing stays whole and no temporary file is left
        out = os.path.join(self.dir, "o.dxf")
        with open(out, "wb") as f:
            f.write(b"old")
        p = run("--out", out, folder=self.dir, file_size_limit=4096)
        self.assertEqual(p.returncode, 1)
        self.assertIn(("cannot write %s: File too large" % out).encode(), p.stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"old")
        self.assertEqual(sorted(os.listdir(self.dir)), ["o.dxf", "s.scr"])

    def test_the_users_own_files_beside_the_output_are_left_alone(self):
        out, svg = os.path.join(self.dir, "planta.dxf"), os.path.join(self.dir, "planta.svg")
        mine = {out + ".tmp": b"my notes\n", svg + ".tmp": b"more notes\n"}
        for path, data in mine.items():
            with open(path, "wb") as f:
                f.write(data)
        p = run("--out", out, "--svg", svg, script="(command \"_.LINE\" \"0,0\" \"10,10\" \"\")\nQUIT\n",
                folder=self.dir)
        self.assertEqual(p.returncode, 0, p.stderr)
        for path, data in mine.items():
            with open(path, "rb") as f:
                self.assertEqual(f.read(), data, path)
        self.assertEqual(sorted(os.listdir(self.dir)),
                         sorted(["s.scr", "planta.dxf", "planta.svg", "planta.dxf.tmp", "planta.svg.tmp"]))
        with open(out, "rb") as f:
            self.assertIn(b"LINE", f.read())

    def test_drawings_with_cr_line_ends_are_read(self):
        for name, end in (("cr.dxf", "\r"), ("crlf.dxf", "\r\n"), ("lf.dxf", "\n")):
            with self.subTest(line_end=repr(end)):
                path = os.path.join(self.dir, name)
                with open(path, "w", newline="") as f:
                    f.write(dxf([LINE], end))
                out = os.path.join(self.dir, "o-" + name)
                t = os.path.join(self.dir, "t.jsonl")
                p = run("--drawing", path, "--out", out, "--transcript", t,
                        script="(princ (cdr (assoc 11 (entget (entlast)))))\nQUIT\n", folder=self.dir)
                self.assertEqual(p.returncode, 0, p.stderr)
                with open(t, encoding="utf-8") as f:
                    prints = [e["text"] for e in map(json.loads, f) if e["event"] == "print"]
                self.assertIn("(5.0 6.0 0.0)", prints)

    def test_a_huge_unknown_entity_name_is_cut_in_the_warning(self):
        name = "X" * (5 << 20)
        path = os.path.join(self.dir, "big.dxf")
        with open(path, "w", newline="") as f:
            f.write(dxf([["0", name, "8", "0"], LINE]))
        t = os.path.join(self.dir, "t.jsonl")
        p = run("--drawing", path, "--transcript", t, folder=self.dir)
        self.assertEqual(p.returncode, 0, p.stderr)
        with open(t, encoding="utf-8") as f:
            prints = [e["text"] for e in map(json.loads, f) if e["event"] == "print"]
        warnings = [w for w in prints if "left out" in w]
        self.assertTrue(warnings, prints[:5])
        for w in warnings:
            self.assertLess(len(w), 1000)
        self.assertTrue(any("XXXX" in w for w in warnings))
        self.assertLess(len(p.stdout), 100000)


if __name__ == "__main__":
    QVHOST, DRIVE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]], verbosity=2)
