// The page around a program: the canvas at 4:3 (or at a whole scale), keys from the keyboard and the touch
// keypad, the reader's copy of the screen, the buttons, and the end of the program.
'use strict';

var Module = (function () {
  const W = 640, H = 400;
  // An extended key (cursor and function keys) reaches the program as this plus its scan code.
  const EXT = 0x1000000;
  const program = document.body.dataset.program;
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  // opaque and not synchronised with the page's other drawing: a blink then costs the browser half
  // the work of an ordinary canvas update
  const ctx = canvas.getContext('2d', { alpha: false, desynchronized: true });
  const reader = document.getElementById('screen-text');
  const stage = document.getElementById('stage');

  // For the measurements and the browser test: frames drawn and when.
  const stats = { frames: 0, firstFrame: 0, lastFrame: 0, lastKey: 0 };
  window.webStats = stats;

  // --- keys
  const queue = [];
  let wake = null;   // ends the program's current wait
  let ended = false;

  function press(code) {
    if (ended) return;
    stats.lastKey = performance.now();
    queue.push(code);
    if (wake) wake();
  }

  const scans = { ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
                  PageUp: 73, PageDown: 81, Insert: 82, Delete: 83, Clear: 76 };

  // The key as the window front-end maps it; null for keys the programs do not get.
  function keyCode(e) {
    if (e.isComposing) return null;
    switch (e.key) {
      case 'Enter': return 13;
      case 'Escape': return 27;
      case 'Backspace': return 8;
      case 'Tab': return e.shiftKey ? EXT + 15 : 9;
    }
    if (e.key in scans) return EXT + scans[e.key];
    const f = /^F([1-9]|1[01])$/.exec(e.key);
    if (f) {
      const n = Number(f[1]);
      return EXT + (n <= 10 ? 58 + n : 122 + n);
    }
    if (e.ctrlKey || e.metaKey || (e.altKey && !e.getModifierState('AltGraph'))) return null;
    // a character of the keyboard layout, Cyrillic or Latin
    if ([...e.key].length !== 1) return null;
    const c = e.key.codePointAt(0);
    return c >= 0x20 && c !== 0x7f ? c : null;
  }

  window.addEventListener('keydown', (e) => {
    if (ended) return;
    const code = keyCode(e);
    if (code === null) return;
    e.preventDefault();
    press(code);
  });

  // Resolves with the next key, or -1 when `timeout` ms have passed (the picture is due to blink).
  // A hidden page does not blink: it waits for a key, or for being shown again (then -1 as well).
  // `blink`, where the screen blinks: the page blinks it itself until the key comes, so that a blink
  // wakes no program code (see blinkWhileWaiting).
  function waitKey(timeout, blink = null) {
    if (queue.length) return Promise.resolve(queue.shift());
    return new Promise((resolve) => {
      let timer = null;
      const done = () => {
        if (timer !== null) clearTimeout(timer);
        document.removeEventListener('visibilitychange', shown);
        wake = null;
        resolve(queue.length ? queue.shift() : -1);
      };
      const shown = () => { if (!document.hidden) done(); };
      const step = () => {
        timer = null;
        if (document.hidden) {
          document.addEventListener('visibilitychange', shown);
          return;
        }
        blink.draw();
        timer = setTimeout(step, blink.next());
      };
      wake = done;
      if (blink) step();
      else if (timeout >= 0) {
        if (document.hidden) document.addEventListener('visibilitychange', shown);
        else timer = setTimeout(done, timeout);
      }
    });
  }

  // The blinking of a screen while the program waits for a key: the pixels of the box (x, y, w, h)
  // that blinks, in each of the four phases (index: 2 x text shown + cursor shown), the phase that
  // draws the same pixels as each (`same`), and the one on the canvas. The phases follow the clock as
  // the program's do: the cursor changes every `cursorMs`, blinking text every 2 x `cursorMs`.
  let blinkDrawn = 0;
  function blinkWhileWaiting(pictures, same, x, y, w, h, drawn, cursorMs) {
    blinkDrawn = drawn;
    const images = pictures.map((rgba) => new ImageData(new Uint8ClampedArray(rgba), w, h));
    const phase = (ms) => 2 * (Math.floor(ms / (2 * cursorMs)) % 2 === 0 ? 1 : 0) +
                          (Math.floor(ms / cursorMs) % 2 === 0 ? 1 : 0);
    return {
      draw() {
        const k = same[phase(performance.now())];
        if (k === blinkDrawn) return;
        blinkDrawn = k;
        Module.front.present(images[k], x, y, w, h, null);
      },
      next() {
        const now = performance.now();
        return Math.floor(cursorMs - now % cursorMs) + 1;
      },
    };
  }

  // --- the picture
  // At 4:3 by default, as on the display the screens were drawn for (the plot screen's circles
  // round), filling the page, nearest neighbour (the style sheet); ?whole keeps square pixels at a
  // whole number of device pixels each.
  const whole = params.has('whole');
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    if (!whole) {
      // whole device pixels, a multiple of 4 wide, so that the height is whole too
      const w = Math.max(4, Math.floor(Math.min(box.width * dpr, box.height * dpr * 4 / 3) / 4) * 4);
      canvas.style.width = (w / dpr) + 'px';
      canvas.style.height = (w * 3 / 4 / dpr) + 'px';
      return;
    }
    const fit = Math.min(box.width * dpr / W, box.height * dpr / H);
    // a window too small for even one device pixel each: the whole picture, smaller
    const s = fit >= 1 ? Math.floor(fit) : fit;
    canvas.style.width = (W * s / dpr) + 'px';
    canvas.style.height = (H * s / dpr) + 'px';
  }
  window.addEventListener('resize', fit);

  // The reader's copy: one element a row, and only the rows that change are touched, so that a
  // screen reader announces what is new rather than the whole screen.
  const rows = [];
  // The program sends the pixels that changed (x, y, w, h) and the page's text when it changed.
  function present(rgba, x, y, w, h, pageText) {
    ctx.putImageData(rgba instanceof ImageData ? rgba : new ImageData(new Uint8ClampedArray(rgba), w, h), x, y);
    if (pageText !== null) {
      const lines = pageText.split('\n');
      lines.pop();  // the text ends with a line break
      while (rows.length < lines.length) rows.push(reader.appendChild(document.createElement('div')));
      for (let r = 0; r < rows.length; r++) {
        const line = lines[r] ?? '';
        if (rows[r].textContent !== line) rows[r].textContent = line;
      }
    }
    const now = performance.now();
    stats.frames++;
    stats.lastFrame = now;
    if (!stats.firstFrame) stats.firstFrame = now;
  }

  // --- records
  function stamp(ms) {
    const d = new Date();
    const p = (n, w = 2) => String(n).padStart(w, '0');
    const s = `${d.getFullYear()}${p(d.getMonth() + 1)}${p(d.getDate())}-${p(d.getHours())}${p(d.getMinutes())}${p(d.getSeconds())}`;
    return ms ? `${s}-${p(d.getMilliseconds(), 3)}` : s;
  }

  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  function savePicture() {
    const ptr = Module._web_still_picture();
    if (!ptr) return;
    const still = document.createElement('canvas');
    still.width = W;
    still.height = H;
    const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, ptr, W * H * 4).slice();
    still.getContext('2d').putImageData(new ImageData(pixels, W, H), 0, 0);
    still.toBlob((blob) => download(blob, `screen-${stamp(true)}.png`), 'image/png');
  }

  function saveTranscript() {
    const log = Module.UTF8ToString(Module._web_transcript());
    download(new Blob([log], { type: 'text/plain;charset=utf-8' }), `${program}-${stamp(false)}.txt`);
  }

  // The report and the results table, as --report and --results write them.
  function saveReport() {
    const html = Module.UTF8ToString(Module._web_report());
    download(new Blob([html], { type: 'text/html;charset=utf-8' }), `${program}-report-${stamp(false)}.html`);
  }

  function saveResults() {
    const csv = Module.UTF8ToString(Module._web_results());
    download(new Blob([csv], { type: 'text/csv;charset=utf-8' }), `${program}-results-${stamp(false)}.csv`);
  }

  function button(id, action) {
    const b = document.getElementById(id);
    b.addEventListener('click', () => { action(); b.blur(); canvas.focus(); });
  }
  button('save-png', savePicture);
  button('save-log', saveTranscript);
  button('save-report', saveReport);
  button('save-results', saveResults);
  button('restart', () => location.reload());

  // --- the session: the program's session file, a copy in the page's local storage after every line
  const sessionKey = 'session:' + program;
  function storage() {
    try { return window.localStorage; } catch (e) { return null; }
  }
  function saveSession() {
    const text = Module.UTF8ToString(Module._web_session());
    download(new Blob([text], { type: 'text/plain;charset=utf-8' }), `${program}-session-${stamp(false)}.txt`);
  }
  // A file chosen is opened by starting the program again with it.
  const chooser = document.getElementById('session-file');
  chooser.addEventListener('change', () => {
    const file = chooser.files[0];
    if (!file) return;
    file.text().then((text) => {
      const s = storage();
      if (s) s.setItem(sessionKey + ':open', text);
      location.assign(`${program}.html?open`);
    });
  });
  button('open-session', () => chooser.click());
  button('save-session', saveSession);
  function sessionToOpen() {
    const s = storage();
    if (!s) return null;
    if (params.has('open')) {
      const text = s.getItem(sessionKey + ':open');
      s.removeItem(sessionKey + ':open');
      return text;
    }
    return params.has('continue') ? s.getItem(sessionKey) : null;
  }
  function keepSession(text) {
    const s = storage();
    try { if (s) s.setItem(sessionKey, text); } catch (e) { /* storage full: the download still works */ }
  }
  function notice(text) {
    const p = document.getElementById('notice');
    p.textContent = text.trim();
    p.hidden = false;
  }

  // --- the touch keypad
  const pad = [['7'], ['8'], ['9'], ['↑', EXT + 72], ['Esc', 27], ['⌫', 8],
               ['4'], ['5'], ['6'], ['←', EXT + 75], ['↓', EXT + 80], ['→', EXT + 77],
               ['1'], ['2'], ['3'], ['0'], ['.'], ['-'],
               ['E'], ['Enter', 13]];
  // lines: F2 shows the circle diagram after the line calculators' results
  const chartKey = program === 'lines';
  if (chartKey) pad.splice(pad.length - 1, 0, ['F2', EXT + 60]);
  if (params.has('keypad') || matchMedia('(pointer: coarse)').matches) {
    const keypad = document.getElementById('keypad');
    for (const [label, code] of pad) {
      const b = document.createElement('button');
      b.type = 'button';
      b.tabIndex = -1;
      b.textContent = label;
      if (code === 13) b.style.gridColumn = chartKey ? 'span 4' : 'span 5';
      b.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        press(code === undefined ? label.codePointAt(0) : code);
      });
      keypad.appendChild(b);
    }
    keypad.hidden = false;
    document.body.classList.add('touch');
  }

  // --- the end of the program
  function stopped(line) {
    ended = true;
    document.getElementById('stopped-line').textContent = line.trim();
    const dialog = document.getElementById('stopped');
    dialog.hidden = false;
    // the dialog itself, not its button: a key typed ahead does not start the program again
    dialog.focus();
  }

  fit();
  canvas.focus();

  return {
    front: {
      present, waitKey, blinkWhileWaiting, blinkDrawn: () => blinkDrawn, stopped, sessionToOpen, keepSession, notice,
      // keys typed before an error stop do not take its line away
      flushKeys: () => { queue.length = 0; },
      launcher: () => { ended = true; location.assign('index.html'); },
      still: params.has('still'),
      // the program waits for a key and has none queued (for tests)
      idle: () => queue.length === 0 && wake !== null,
      ended: () => ended,
    },
    print: (s) => console.log(s),
    printErr: (s) => console.error(s),
    onAbort: (what) => stopped('Сбой программы: ' + what),
  };
})();
