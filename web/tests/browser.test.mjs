// Both programs in headless Chromium, served from a local server: the canvas shows the pixels of the
// native pictures, keys reach the program, "Выход" goes back to the launcher, an error stop waits for a
// key and offers a new start, an idle page does not compute, the buttons save the picture and the
// --log transcript, and every calculator gives the native transcripts through the browser's waits.
//   node --test web/tests/browser.test.mjs   (SITE_DIR: the built site, NATIVE_DIR: the native programs)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launch } from './cdp.mjs';
import { decodePng, differingPixels } from './png.mjs';
import { serve } from './server.mjs';
import { lastDigitDifferences, randomSession } from './random_sessions.mjs';
import { expand, nativeRun } from './session.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const siteDir = process.env.SITE_DIR || join(root, 'build-web/site');
const nativeDir = process.env.NATIVE_DIR || join(root, 'build/bin');

let site, browser;
before(async () => {
  site = await serve(siteDir);
  browser = await launch({ width: 1300, height: 900 });
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// A page of `program` after `session`, waiting for the next key. `still`: no blinking, so that the
// canvas can be compared with the native pictures.
// `settled`: the session may end the program (an error stop), after which keys are not taken.
async function play(program, session, { still = true, query = '', settled = false } = {}) {
  const page = await browser.newPage();
  await page.goto(`${site.url}${program}.html?${still ? 'still&' : ''}${query}`);
  await page.waitFor('window.webStats && webStats.frames > 0 && Module.front.idle()');
  for (const k of expand(session)) {
    // past the end the keys would work the page's own buttons
    if (settled && await page.evaluate('Module.front.ended()')) break;
    await page.key(k);
  }
  await page.waitFor(settled ? 'Module.front.idle() || Module.front.ended()' : 'Module.front.idle()');
  return page;
}

async function canvasPicture(page) {
  const url = await page.evaluate('document.getElementById("screen").toDataURL("image/png")');
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

async function screenshot(page) {
  const r = await page.evaluate('JSON.stringify(document.getElementById("screen").getBoundingClientRect())');
  const { x, y, width, height } = JSON.parse(r);
  const shot = await page.call('Page.captureScreenshot', { format: 'png', clip: { x, y, width, height, scale: 1 } });
  return decodePng(Buffer.from(shot.data, 'base64'));
}

// How many of `b`'s pixels differ from `a` sampled at their centres (any scale, nearest neighbour).
function sampledDifferences(a, b) {
  let n = 0;
  for (let y = 0; y < b.height; y++)
    for (let x = 0; x < b.width; x++) {
      const sx = Math.floor((x + 0.5) * a.width / b.width), sy = Math.floor((y + 0.5) * a.height / b.height);
      const i = 3 * (sy * a.width + sx), j = 3 * (y * b.width + x);
      if (a.rgb[i] !== b.rgb[j] || a.rgb[i + 1] !== b.rgb[j + 1] || a.rgb[i + 2] !== b.rgb[j + 2]) n++;
    }
  return n;
}

const coaxial = [['Down', 8], 'Enter'];
const pages = [
  { name: 'the first menu of circuits', program: 'circuits', session: [] },
  { name: 'the first menu of lines', program: 'lines', session: [] },
  { name: 'a plot page (cross-section of a coaxial cable)', program: 'lines', session: coaxial },
  // a Cyrillic letter typed and taken back on the way
  { name: 'a result page (coaxial cable)', program: 'lines',
    session: [...coaxial, 'x', 'д', 'Backspace', '1', 'Enter', '3.5', 'Enter', '1E9', 'Enter', '0.001', 'Enter',
              '2.2', 'Enter'] },
  { name: 'an error stop (division by zero)', program: 'circuits',
    session: [['Down', 7], 'Enter', ['Down', 4], 'Enter', '1', 'Enter', '1', 'Enter', '0', 'Enter', '0', 'Enter'] },
  // a chart drawn after the results: round at 4:3 like the cable
  { name: 'the circle diagram (F2 after the reflection coefficient)', program: 'lines',
    session: [['Down', 16], 'Enter', '50', 'Enter', '0', 'Enter', '100', 'Enter', '50', 'Enter', 'F2'] },
];

describe('the canvas shows the native pictures', () => {
  for (const c of pages) {
    test(c.name, async () => {
      const native = nativeRun(join(nativeDir, c.program), c.session, { png: true });
      const expected = decodePng(native.lastPng);
      const page = await play(c.program, c.session);
      const canvas = await canvasPicture(page);
      assert.equal(differingPixels(canvas, expected), 0, 'canvas pixels');
      // the page at 1300x900 shows it at 4:3 filling the height, nearest neighbour
      const shot = await screenshot(page);
      assert.ok(Math.abs(shot.width * 3 - shot.height * 4) <= 4 && shot.height >= 850, `4:3: ${shot.width}x${shot.height}`);
      assert.equal(sampledDifferences(shot, expected), 0, `screenshot ${shot.width}x${shot.height}`);
      assert.deepEqual(page.errors, []);
      // ?whole: square pixels at twice the size, every pixel a 2x2 square
      const squared = await play(c.program, c.session, { query: 'whole' });
      const big = await screenshot(squared);
      assert.equal(differingPixels(big, expected, 2), 0, `?whole screenshot ${big.width}x${big.height}`);
      // nothing from elsewhere
      assert.deepEqual(page.requests.filter((u) => !u.startsWith(site.url) && !/^(data|blob):/.test(u)), []);
    });
  }
});

// What a button saves, caught on its way to the download.
async function saved(page, button) {
  const r = await page.evaluate(`new Promise((resolve) => {
    HTMLAnchorElement.prototype.click = function () {
      const name = this.download;
      fetch(this.href).then((r) => r.arrayBuffer()).then((b) => {
        const bytes = new Uint8Array(b);
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        resolve(JSON.stringify({ name, data: btoa(s) }));
      });
    };
    document.getElementById('${button}').click();
  })`);
  const { name, data } = JSON.parse(r);
  return { name, data: Buffer.from(data, 'base64') };
}

// The native --log also writes each plot page as a picture beside the log and names it at the start
// of the page's record; the page has no files beside its transcript.
const withoutPictureLines = (log) => log.replace(/^\[picture: [^\n]*\]\n/gm, '');

// The transcript is the --log file of the same session, the page on the screen its last page.
test('the buttons save the still picture and the transcript', async () => {
  const native = nativeRun(join(nativeDir, 'lines'), pages[3].session, { png: true, log: true });
  const page = await play('lines', pages[3].session, { still: false });
  const png = await saved(page, 'save-png');
  assert.match(png.name, /^screen-\d{8}-\d{6}-\d{3}\.png$/);
  // blinking on the page, but the picture is the still one: no cursor, blinking text shown
  assert.equal(differingPixels(decodePng(png.data), decodePng(native.lastPng)), 0);
  const log = await saved(page, 'save-log');
  assert.match(log.name, /^lines-\d{8}-\d{6}\.txt$/);
  assert.match(log.data.toString('utf8'), /^lines \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\n/);
  const body = (text) => text.slice(text.indexOf('\n') + 1);
  assert.equal(body(log.data.toString('utf8')), withoutPictureLines(body(native.log)));
});

// The report and the results table are what --report and --results write for the same session (the
// pictures are PNG files of another writer: the tables are compared, and the pictures counted).
test('the buttons save the report and the results table', async () => {
  const session = [...pages[3].session, 'Enter'];
  const native = nativeRun(join(nativeDir, 'lines'), session, { report: true });
  const page = await play('lines', session);
  const report = await saved(page, 'save-report');
  assert.match(report.name, /^lines-report-\d{8}-\d{6}\.html$/);
  const results = await saved(page, 'save-results');
  assert.match(results.name, /^lines-results-\d{8}-\d{6}\.csv$/);
  assert.equal(results.data.toString('utf8'), native.results);
  const tables = (html) => html.match(/<table[\s\S]*?<\/table>/g);
  const html = report.data.toString('utf8');
  assert.ok(tables(native.report).length >= 2);
  assert.deepEqual(tables(html), tables(native.report));
  const pictures = (h) => [...h.matchAll(/data:image\/png;base64,([^"]+)/g)].map((m) => m[1]);
  const [ours, theirs] = [pictures(html), pictures(native.report)];
  assert.ok(theirs.length >= 1);
  assert.equal(ours.length, theirs.length);
  for (const p of ours) {
    const { width, height } = decodePng(Buffer.from(p, 'base64'));
    assert.deepEqual([width, height], [320, 200]);
  }
  assert.doesNotMatch(html, /<script|<link|src="http/);
});

// The session file of --save, downloaded and kept in the page's storage: a reload continues it, and
// the launcher offers that.
test('a session is saved, kept and continued after a reload', async () => {
  const session = [...coaxial, 'x', '1', 'Enter', '3.5', 'Enter'];
  const page = await play('lines', session);
  const screenText = 'Module.front && [...document.getElementById("screen-text").children]' +
    '.map((row) => row.textContent + "\\n").join("")';
  const before = await page.evaluate(screenText);
  const file = await saved(page, 'save-session');
  assert.match(file.name, /^lines-session-\d{8}-\d{6}\.txt$/);
  const text = file.data.toString('utf8');
  assert.match(text, /^lines \S+ session\nmenu 8: Расчет параметров для коаксиального кабеля\n\[key\] x\n/);
  assert.match(text, /\(мм\) D=\? 3\.5\n$/);
  assert.equal(await page.evaluate('localStorage.getItem("session:lines")'), text);

  await page.goto(`${site.url}index.html`);
  await page.waitFor('document.readyState === "complete"');
  assert.equal(await page.evaluate('document.querySelector("a.continue[href^=lines]")?.getAttribute("href")'), 'lines.html?continue');
  await page.goto(`${site.url}lines.html?still&continue`);
  await page.waitFor('window.webStats && webStats.frames > 0 && Module.front.idle()');
  assert.equal(await page.evaluate(screenText), before);
  assert.equal(await page.evaluate('document.getElementById("notice").hidden'), true);
  // the file goes on where it was
  for (const k of expand(['1E9', 'Enter'])) await page.key(k);
  await page.waitFor('Module.front.idle()');
  assert.equal(await page.evaluate('localStorage.getItem("session:lines")'), text + '-чатоту, (Гц) f=? 1E9\n');
});

// A chosen file that no longer fits: the notice beside the screen names its line, in the browser's
// language where the programs have a catalogue for it.
test('an opened session that no longer fits says where', async () => {
  const page = await play('lines', []);
  const text = 'lines 1.0.0 session\nmenu 6: x\nдлину волны, (м) lambda=? 1\nZ=? 5\n';
  await page.evaluate(`localStorage.setItem("session:lines:open", ${JSON.stringify(text)})`);
  await page.goto(`${site.url}lines.html?still&open`);
  await page.waitFor('window.webStats && webStats.frames > 0 && Module.front.idle()');
  assert.match(await page.evaluate('document.getElementById("notice").textContent'), /:4: .*no longer fits/);
  assert.equal(await page.evaluate('document.getElementById("notice").hidden'), false);
  const russian = await browser.newPage();
  await russian.call('Page.addScriptToEvaluateOnNewDocument',
                     { source: 'Object.defineProperty(navigator, "languages", { get: () => ["ru-RU", "ru"] })' });
  await russian.goto(`${site.url}lines.html?still`);
  await russian.evaluate(`localStorage.setItem("session:lines:open", ${JSON.stringify(text)})`);
  await russian.goto(`${site.url}lines.html?still&open`);
  await russian.waitFor('window.webStats && webStats.frames > 0 && Module.front.idle()');
  assert.match(await russian.evaluate('document.getElementById("notice").textContent'), /:4: здесь сеанс больше не подходит/);
  await russian.call('Page.close').catch(() => {});
  // the prompt asked there holds the file's answer
  const rows = await page.evaluate('JSON.stringify([...document.getElementById("screen-text").children].map((r) => r.textContent))');
  assert.ok(JSON.parse(rows).includes(' волновое сопротивление, (Ом) Zв=? 5'), rows);
});

test('the reader\'s copy is the text of the screen', async () => {
  const native = nativeRun(join(nativeDir, 'lines'), pages[3].session);
  const page = await play('lines', pages[3].session);
  const text = await page.evaluate('[...document.getElementById("screen-text").children]' +
    '.map((row) => row.textContent + "\\n").join("")');
  const lastPage = native.stdout.toString('utf8').split('\f\n').at(-2);
  assert.equal(text, lastPage);
  assert.equal(await page.evaluate('document.getElementById("screen-text").getAttribute("aria-live")'), 'polite');
});

test('"Выход" returns to the launcher page', async () => {
  const page = await play('circuits', []);
  await page.key(expand(['Enter'])[0]);
  await page.waitFor('location.pathname.endsWith("/index.html") && document.readyState === "complete"');
  assert.match(await page.evaluate('document.body.textContent'), /circuits[\s\S]*lines/);
});

test('an error stop waits for a key, then offers a new start', async () => {
  const page = await play('circuits', pages[4].session);
  assert.equal(await page.evaluate('document.getElementById("stopped").hidden'), true);
  await page.key(expand(['Enter'])[0]);
  await page.waitFor('!document.getElementById("stopped").hidden');
  assert.equal(await page.evaluate('document.getElementById("stopped-line").textContent'), 'Error 11  at pgm-ctr: 7');
  await page.evaluate('document.getElementById("restart").click()');
  await page.waitFor('document.readyState === "complete" && window.webStats && webStats.frames > 0 && Module.front.idle()');
  // the page is the same (still pictures): a new start shows the first menu
  assert.equal(await page.evaluate('document.getElementById("stopped").hidden'), true);
  const menu = decodePng(nativeRun(join(nativeDir, 'circuits'), [], { png: true }).lastPng);
  assert.equal(differingPixels(await canvasPicture(page), menu), 0);
});

test('the touch keypad sends its keys', async () => {
  const native = nativeRun(join(nativeDir, 'circuits'), ['Down', 'Down'], { png: true });
  const page = await play('circuits', [], { query: 'keypad' });
  for (let i = 0; i < 2; i++) await page.evaluate('document.querySelectorAll("#keypad button")[10]' +
    '.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, cancelable: true }))');
  await page.waitFor('webStats.frames >= 3 && Module.front.idle()');
  assert.equal(differingPixels(await canvasPicture(page), decodePng(native.lastPng)), 0);
});

// Blinking wakes the page about 9 times a second on the text screen; the plot screen has nothing to
// change. A program that polled for keys would draw and compute far more.
test('an idle page waits without computing', async () => {
  for (const [program, session, maxFrames] of [['circuits', [], 40], ['lines', coaxial, 0]]) {
    const page = await play(program, session, { still: false });
    const before = await page.evaluate('webStats.frames');
    await page.call('Performance.enable');
    const m0 = await page.call('Performance.getMetrics');
    await new Promise((r) => setTimeout(r, 3000));
    const m1 = await page.call('Performance.getMetrics');
    const frames = (await page.evaluate('webStats.frames')) - before;
    const busy = (m) => m.metrics.find((x) => x.name === 'TaskDuration').value;
    assert.ok(frames <= maxFrames, `${program}: ${frames} frames in 3 s`);
    assert.ok(busy(m1) - busy(m0) < 0.5, `${program}: busy ${(busy(m1) - busy(m0)).toFixed(3)} s of 3 s`);
  }
});

// A blink sends the cursor's cell, not the screen, and wakes no program code (the page blinks it
// while the program waits); a hidden page draws nothing, and shows the screen as it stands when it
// is shown again.
test('a blink draws only what blinks, and a hidden page nothing', async () => {
  const page = await play('circuits', [], { still: false });
  await page.evaluate(`(() => {
    const present = Module.front.present, waitKey = Module.front.waitKey;
    window.blinkBoxes = [];
    window.keyWaits = 0;
    Module.front.present = (rgba, x, y, w, h, text) => { blinkBoxes.push([x, y, w, h, text !== null]); present(rgba, x, y, w, h, text); };
    Module.front.waitKey = (...args) => { keyWaits++; return waitKey(...args); };
  })()`);
  await new Promise((r) => setTimeout(r, 1000));
  const boxes = await page.evaluate('blinkBoxes');
  assert.ok(boxes.length >= 4, `${boxes.length} blinks in 1 s`);
  assert.equal(await page.evaluate('keyWaits'), 0, 'the program woke for a blink');
  for (const [x, y, w, h, text] of boxes) {
    assert.ok(w <= 8 && h <= 2 && !text, `a blink sent ${w}x${h} at ${x},${y}${text ? ' and the text' : ''}`);
  }
  await page.evaluate(`Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
                       document.dispatchEvent(new Event('visibilitychange'))`);
  await new Promise((r) => setTimeout(r, 300));
  const hidden = await page.evaluate('webStats.frames');
  await page.key({ key: 'ArrowDown', code: 'ArrowDown', vk: 40 });
  await new Promise((r) => setTimeout(r, 1000));
  assert.equal(await page.evaluate('webStats.frames'), hidden, 'frames drawn while hidden');
  await page.evaluate(`Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
                       document.dispatchEvent(new Event('visibilitychange'))`);
  await page.waitFor(`webStats.frames > ${hidden}`);
  const shown = await canvasPicture(page);
  const native = decodePng(nativeRun(join(nativeDir, 'circuits'), ['Down'], { png: true }).lastPng);
  // the menu moved while hidden; the cursor may be in either phase
  assert.ok(differingPixels(shown, native) <= 16, 'the screen when shown again');
  await page.call('Page.close').catch(() => {});
});

// Every calculator through the browser's waits (Asyncify): a random session for each, and its
// transcript against the native --log of the same keys. "Выход" leaves for the launcher here, where
// the native program stops with error 53: such sessions are left out.
test('random sessions of all 32 calculators give the native transcripts', async () => {
  const body = (log) => log.slice(log.indexOf('\n') + 1);
  let played = 0;
  for (let i = 0; i < 32; i++) {
    const s = randomSession(i);
    const native = nativeRun(join(nativeDir, s.program), s.keys, { log: true });
    if (native.status === 53) continue;
    const page = await play(s.program, s.keys, { settled: true });
    const transcript = await page.evaluate('Module.UTF8ToString(Module._web_transcript())');
    await page.call('Page.close').catch(() => {});
    const lines = lastDigitDifferences(withoutPictureLines(body(native.log)), body(transcript));
    assert.ok(lines, `session ${i} (${s.program}): the transcripts differ`);
    if (lines.length) console.log(`# session ${i} (${s.program}) differs in last digits:\n${lines.join('\n')}`);
    assert.deepEqual(page.errors, [], `session ${i}`);
    played++;
  }
  assert.ok(played >= 24, `${played} sessions played`);
});

// Visited once, the site works with the network gone, and Chromium finds nothing that keeps it from
// being installed (manifest, icon, service worker).
test('a page visited once works offline and can be installed', async () => {
  const own = await serve(siteDir);
  const page = await browser.newPage();
  await page.goto(`${own.url}index.html`);
  await page.waitFor('navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)');
  const cached = await page.waitFor(`caches.keys().then((k) => Promise.all(k.map((n) => caches.open(n).then((c) => c.keys()))))
    .then((all) => all.flat().length >= 13 && all.flat().length)`);
  assert.ok(cached >= 13);
  const { installabilityErrors } = await page.call('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  await own.close();
  for (const program of ['circuits', 'lines']) {
    await page.goto(`${own.url}${program}.html`);
    await page.waitFor('window.webStats && webStats.frames > 0 && Module.front.idle()');
    for (const k of expand([['Down', 3], 'Enter'])) await page.key(k);
    await page.waitFor('Module.front.idle()');
    const text = await page.evaluate('document.getElementById("screen-text").textContent');
    assert.match(text, /Введите|ВВЕДИТЕ|Система|Расчет|=/, program);
  }
  assert.deepEqual(page.errors, []);
});
