"""The same work as bench_drawing with ezdxf, in processor time: N/2 lines and N/2 texts, a query
of the texts whose value starts with "Sala", saving the DXF (with the header extents and units
of the qvhost file, so both files say the same) and reading the file qvhost wrote.

    ezdxf_drawing.py N ROUNDS QV_FILE OUT_FILE

Prints the resident bytes an entity after the first make, then one line a round:
make select found write read (seconds) and the entities read."""
import os
import sys
import time

import ezdxf

n, rounds, qv_file, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]


def header_of(path):
    """$EXTMIN, $EXTMAX, $INSUNITS and $MEASUREMENT of the qvhost file (read outside the timing)."""
    found = {}
    with open(path, "rb") as f:
        lines = []
        for raw in f:
            lines.append(raw.strip().decode("cp1252"))
            if lines[-1] == "ENDSEC" or len(lines) > 20000:
                break
    for i, line in enumerate(lines):
        if line in ("$EXTMIN", "$EXTMAX"):
            found[line] = tuple(float(lines[i + k]) for k in (2, 4, 6))
        elif line in ("$INSUNITS", "$MEASUREMENT"):
            found[line] = int(lines[i + 2])
    return found


def resident():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGESIZE")


header = header_of(qv_file)
results = []
per_entity = 0.0
for r in range(rounds):
    doc = ezdxf.new("R2000")
    for name, value in header.items():
        doc.header[name] = value
    msp = doc.modelspace()
    rss0 = resident()
    t0 = time.process_time()
    for i in range(n // 2):
        x, y = (i % 1000) * 10.0, (i // 1000) * 10.0
        msp.add_line((x, y), (x + 8, y + 8), dxfattribs={"layer": "Paredes"})
        text = ("Sala %d" if i % 10 == 0 else "Quarto %d") % i
        msp.add_text(text, dxfattribs={"layer": "Texto", "height": 2.5, "insert": (x, y)})
    make = time.process_time() - t0
    if r == 0:
        per_entity = (resident() - rss0) / n
    t0 = time.process_time()
    found = sum(1 for e in msp.query("TEXT") if e.dxf.text.upper().startswith("SALA"))
    select = time.process_time() - t0
    t0 = time.process_time()
    doc.saveas(out)
    write = time.process_time() - t0
    del doc, msp
    t0 = time.process_time()
    back = ezdxf.readfile(qv_file)
    read = time.process_time() - t0
    results.append((make, select, found, write, read, len(back.modelspace())))
    del back

print(per_entity)
for row in results:
    print(*row)
