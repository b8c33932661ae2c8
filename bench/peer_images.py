#!/usr/bin/env python3
"""The plot pictures as other tools send or store them, beside the programs' own figures.

Makes the two plots the byte benchmarks use (the cable's cross-section of `lines`, the harmonics of
`circuits`) as the programs' --png pictures (640x400, the plot screen at twice its size), then
measures: the PNG as we write it, optipng -o2 and zopflipng of it, the kitty escape that carries our
PNG directly (base64 in chunks of 4096), img2sixel (libsixel) and chafa (libchafa) sixel and kitty
output of the same picture. Tools that are not installed are left out
(apt-get install optipng zopfli libsixel-bin chafa).
    bench/peer_images.py [BUILD_DIR]        (default: build)
"""
import base64, os, re, shutil, subprocess, sys, tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'build')

# pipe-mode keys and the picture: the cable drawing of `lines` (the recorded session's second page),
# the harmonics of `circuits` (menu line 1: a constant and three harmonics, no table, Ymax 4; the last
# picture), as the benchmarks
plots = {
    'cable cross-section': ('lines', open(os.path.join(root, 'tests/sessions/lines/coaxial_cable_plot.keys'),
                                          encoding='utf-8').read(), 'page-0002.png'),
    'harmonics plot': ('circuits', '{Down}\n' + '\n'.join(['1', '2', '90', '1', '0', '0.5', '-30', '-1', '0', '1', '4']) + '\n',
                       None),
}
names = {'Down': '\x1b[B', 'Up': '\x1b[A', 'Enter': '\r', 'Esc': '\x1b'}


def keys(text):
    out = ''
    for line in text.split('\n')[:-1] if text.endswith('\n') else text.split('\n'):
        if line.startswith('#'):
            continue
        out += re.sub(r'\{(\w+)\}', lambda m: names.get(m.group(1), m.group(0)), line) + '\r'
    return out


def kitty_frame(png):
    data = base64.b64encode(png)
    chunks = [data[i:i + 4096] for i in range(0, len(data), 4096)] or [b'']
    out = b''
    for i, c in enumerate(chunks):
        out += b'\x1b_G' + (b'a=T,f=100,q=2,C=1,i=1,' if i == 0 else b'') + (b'm=1;' if i + 1 < len(chunks) else b'm=0;')
        out += c + b'\x1b\\'
    return len(out)


def run(cmd):
    if shutil.which(cmd[0]) is None:
        return None
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return len(r.stdout) if r.returncode == 0 else None


def file_tool(cmd, dst):
    if shutil.which(cmd[0]) is None:
        return None
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.getsize(dst) if os.path.exists(dst) else None


with tempfile.TemporaryDirectory() as tmp:
    print(f"{'tool':48} " + ' '.join(f'{n:>20}' for n in plots))
    rows = {}
    for title, (prog, text, page) in plots.items():
        out = os.path.join(tmp, prog)
        os.makedirs(out, exist_ok=True)
        subprocess.run([os.path.join(build, 'bin', prog), '--png', out], input=keys(text).encode(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=tmp)
        pics = sorted(os.listdir(out))
        if not pics:
            sys.exit(f'{prog}: no plot picture (is {build} built?)')
        src = os.path.join(out, page or pics[-1])
        png = open(src, 'rb').read()
        opti, zop = os.path.join(tmp, 'o.png'), os.path.join(tmp, 'z.png')
        for f in (opti, zop):
            if os.path.exists(f):
                os.remove(f)
        measures = {
            'ours: PNG': len(png),
            'optipng -o2': file_tool(['optipng', '-o2', '-quiet', '-out', opti, src], opti),
            'zopflipng': file_tool(['zopflipng', '-y', src, zop], zop),
            'ours: kitty frame, direct (base64 of our PNG)': kitty_frame(png),
            'img2sixel (default)': run(['img2sixel', src]),
            'img2sixel -p 16 -d none': run(['img2sixel', '-p', '16', '-d', 'none', src]),
            'chafa -f sixels --dither none --size 80x25': run(['chafa', '-f', 'sixels', '--dither', 'none', '--size', '80x25', src]),
            'chafa -f kitty --size 80x25': run(['chafa', '-f', 'kitty', '--size', '80x25', src]),
        }
        for k, v in measures.items():
            rows.setdefault(k, []).append(v)
    for k, vs in rows.items():
        print(f'{k:48} ' + ' '.join(f"{v if v is not None else '-':>20}" for v in vs))
