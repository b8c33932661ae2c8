#!/usr/bin/env python3
"""Bytes of the programs' PNG pictures beside the best that optipng -o2 and zopflipng make of them.

Runs every recorded session (tests/sessions) in pipe mode with --png-all, then compresses each
picture with the tools (where installed: apt-get install optipng zopfli).
    bench/png_sizes.py [BUILD_DIR]        (default: build)
"""
import os, re, shutil, subprocess, sys, tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'build')
names = {'Down': '\x1b[B', 'Up': '\x1b[A', 'Left': '\x1b[D', 'Right': '\x1b[C', 'Home': '\x1b[H',
         'End': '\x1b[F', 'PgUp': '\x1b[5~', 'PgDn': '\x1b[6~', 'Esc': '\x1b', 'Enter': '\r', 'BS': '\x7f'}


def keys(text):
    out = ''
    for line in text.split('\n')[:-1] if text.endswith('\n') else text.split('\n'):
        if line.startswith('#'):
            continue
        enter = not line.endswith('{-}')
        line = line[:-3] if not enter else line
        out += re.sub(r'\{(\w+)\}', lambda m: names.get(m.group(1), m.group(0)), line)
        out += '\r' if enter else ''
    return out


def size_of(tool, args, src, tmp):
    if shutil.which(tool) is None:
        return None
    dst = os.path.join(tmp, 'out.png')
    if os.path.exists(dst):
        os.remove(dst)
    subprocess.run([tool] + args(src, dst), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.getsize(dst) if os.path.exists(dst) else None


rows = []
with tempfile.TemporaryDirectory() as tmp:
    for prog in ('circuits', 'lines'):
        folder = os.path.join(root, 'tests', 'sessions', prog)
        for name in sorted(f for f in os.listdir(folder) if f.endswith('.keys')):
            out = os.path.join(tmp, prog + '-' + name[:-5])
            os.mkdir(out)
            with open(os.path.join(folder, name), encoding='utf-8') as f:
                data = keys(f.read()).encode()
            subprocess.run([os.path.join(build, 'bin', prog), '--png-all', out], input=data,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=tmp)
            for pic in sorted(os.listdir(out)):
                path = os.path.join(out, pic)
                ours = os.path.getsize(path)
                opti = size_of('optipng', lambda s, d: ['-o2', '-quiet', '-out', d, s], path, tmp)
                zop = size_of('zopflipng', lambda s, d: ['-y', s, d], path, tmp)
                rows.append((prog + '/' + name[:-5] + '/' + pic, ours, opti, zop))

print(f"{'picture':70} {'ours':>7} {'optipng':>8} {'zopfli':>7} {'ours/opti':>9}")
worst = 0
for pic, ours, opti, zop in rows:
    ratio = ours / opti if opti else float('nan')
    worst = max(worst, ratio) if opti else worst
    print(f"{pic:70} {ours:7} {opti or '-':>8} {zop or '-':>7} {ratio:9.2f}")
total = [sum(r[i] or 0 for r in rows) for i in (1, 2, 3)]
print(f"{'all ' + str(len(rows)) + ' pictures':70} {total[0]:7} {total[1]:8} {total[2]:7} "
      f"{total[0] / total[1] if total[1] else float('nan'):9.2f}")
print(f"largest ratio to optipng -o2: {worst:.2f}")
