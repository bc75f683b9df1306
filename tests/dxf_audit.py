#!/usr/bin/python3
"""Reads DXF files with ezdxf and audits them.

Usage: dxf_audit.py [--strict] FILE.dxf [FILE.dxf ...]

Exits 0 when every file reads and its audit reports no errors; 1 when a file
fails to read or its audit finds errors (each is printed); 2 when ezdxf is
missing. Repairs the auditor makes on its own (an entity it drops, a pointer
it clears) are printed as notes; with --strict they fail like errors.
"""
import sys


def audit(path, strict):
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
        if strict:
            problems.append(f"{path}: audit repair {fix.code}: {fix.message}")
        else:
            print(f"{path}: note: {fix.message}")
    return problems


def main(argv):
    strict = "--strict" in argv[1:]
    files = [a for a in argv[1:] if a != "--strict"]
    if not files:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        import ezdxf  # noqa: F401
    except ImportError:
        print("ezdxf is not installed for this Python", file=sys.stderr)
        return 2
    problems = []
    for path in files:
        problems.extend(audit(path, strict))
    for p in problems:
        print(p)
    if not problems:
        print(f"{len(files)} file(s): no audit errors")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
