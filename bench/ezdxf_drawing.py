"""The same work as bench_drawing with ezdxf: N/2 lines and N/2 texts, a query of the texts
whose value starts with "Sala", saving the DXF and reading it back.
Prints: make select found write read (seconds) and the entities read."""
import sys
import time

import ezdxf

n = int(sys.argv[1])
out = sys.argv[2]
doc = ezdxf.new("R2000")
msp = doc.modelspace()
t0 = time.perf_counter()
for i in range(n // 2):
    x, y = (i % 1000) * 10.0, (i // 1000) * 10.0
    msp.add_line((x, y), (x + 8, y + 8), dxfattribs={"layer": "Paredes"})
    text = ("Sala %d" if i % 10 == 0 else "Quarto %d") % i
    msp.add_text(text, dxfattribs={"layer": "Texto", "height": 2.5, "insert": (x, y)})
make = time.perf_counter() - t0
t0 = time.perf_counter()
found = sum(1 for e in msp.query("TEXT") if e.dxf.text.upper().startswith("SALA"))
select = time.perf_counter() - t0
t0 = time.perf_counter()
doc.saveas(out)
write = time.perf_counter() - t0
t0 = time.perf_counter()
back = ezdxf.readfile(out)
read = time.perf_counter() - t0
print(make, select, found, write, read, len(back.modelspace()))
