#!/usr/bin/python3
"""Reads DXF files with ezdxf and audits them.

Usage: dxf_audit.py FILE.dxf [FILE.dxf ...]

Exits 0 when every file reads and its audit reports no errors; 1 when a file
fails to read or its audit finds errors (each is printed); 2 when ezdxf is
missing. Fixes the auditor makes silently are printed as notes and do not fail.
"""
import sys


def audit(path):
    import ezdxf
    from ezdxf import recover

    problems = []
    try:
        doc = ezdxf.readfile(path)
    except IOError as exc:
        return [f"{path}: cannot read: {exc}"]
    except ezdxf.DXFStructureError as exc:
        # tell what a tolerant reader would have had to repair
        try:
            _doc, auditor = recover.readfile(path)
            details = "; ".join(str(e.message) for e in auditor.errors)
        except Exception:  # the recovery is only for the message
            details = ""
        return [f"{path}: invalid DXF structure: {exc} {details}".rstrip()]
    auditor = doc.audit()
    for err in auditor.errors:
        problems.append(f"{path}: audit error {err.code}: {err.message}")
    for fix in auditor.fixes:
        print(f"{path}: note: {fix.message}")
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        import ezdxf  # noqa: F401
    except ImportError:
        print("ezdxf is not installed for this Python", file=sys.stderr)
        return 2
    problems = []
    for path in argv[1:]:
        problems.extend(audit(path))
    for p in problems:
        print(p)
    if not problems:
        print(f"{len(argv) - 1} file(s): no audit errors")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
