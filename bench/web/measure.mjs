// Measurements of the browser edition: the size of each program as a server sends it compressed,
// the time from navigation to the first menu in headless Chromium, the time from a key event to
// the canvas showing its effect, and the CPU time of an idle page with its blinking cursor beside
// the window program's (under Xvfb, where it is built).
//   node bench/web/measure.mjs   (SITE_DIR: the built site; WINDOW_BIN: the window program)
import { spawn } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync, brotliCompressSync, constants } from 'node:zlib';

import { launch } from '../../web/tests/cdp.mjs';
import { serve } from '../../web/tests/server.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const siteDir = process.env.SITE_DIR || join(root, 'build-web/site');
const loads = 7, presses = 60, idleMs = 10000;
const windowBin = process.env.WINDOW_BIN || join(root, 'build/bin/circuits-window');

const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const p95 = (a) => [...a].sort((x, y) => x - y)[Math.min(a.length - 1, Math.floor(a.length * 0.95))];

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// CPU seconds of the processes of a process group, or of one process: the run time of all their
// threads (/proc/PID/task/TID/schedstat, in nanoseconds: finer than the clock ticks of /proc/PID/stat).
// `type`: only the group's processes of that Chromium type ("renderer": the pages').
function cpuSeconds({ group, pid, type }) {
  let ns = 0;
  for (const p of group ? readdirSync('/proc').filter((d) => /^\d+$/.test(d)) : [String(pid)]) {
    try {
      if (group) {
        const stat = readFileSync(`/proc/${p}/stat`, 'latin1');
        if (Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[2]) !== group) continue;  // field 5: the group
        if (type && !readFileSync(`/proc/${p}/cmdline`, 'latin1').includes(`--type=${type}`)) continue;
      }
      for (const t of readdirSync(`/proc/${p}/task`))
        ns += Number(readFileSync(`/proc/${p}/task/${t}/schedstat`, 'latin1').split(' ')[0]);
    } catch { /* the process has ended */ }
  }
  return ns / 1e9;
}

// The window program on an X server of its own, idle at its menu: its CPU seconds over idleMs.
async function windowIdleCpu() {
  if (!existsSync(windowBin) || !existsSync('/usr/bin/Xvfb')) return null;
  const display = `:${90 + (process.pid % 50)}`;
  const x = spawn('Xvfb', [display, '-screen', '0', '1024x768x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  try {
    await sleep(1000);
    const w = spawn(windowBin, ['--window'], { stdio: ['ignore', 'ignore', 'ignore'], env: { ...process.env, DISPLAY: display } });
    try {
      await sleep(2000);
      const before = cpuSeconds({ pid: w.pid });
      await sleep(idleMs);
      return cpuSeconds({ pid: w.pid }) - before;
    } finally {
      w.kill('SIGTERM');
    }
  } finally {
    x.kill('SIGTERM');
  }
}

const site = await serve(siteDir);
const browser = await launch();
try {
  for (const program of ['circuits', 'lines']) {
    let raw = 0, gz = 0, br = 0;
    for (const f of [`${program}.wasm`, `${program}.js`, `${program}.html`, 'front.js', 'style.css']) {
      const data = readFileSync(join(siteDir, f));
      raw += data.length;
      gz += gzipSync(data, { level: 9 }).length;
      br += brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    }
    console.log(`${program}: size ${kb(raw)}, gzip -9 ${kb(gz)}, brotli ${kb(br)} (wasm + js + page)`);

    const first = [];
    for (let i = 0; i < loads; i++) {
      const page = await browser.newPage();
      await page.call('Network.setCacheDisabled', { cacheDisabled: true });
      await page.goto(`${site.url}${program}.html?still`);
      first.push(await page.waitFor('window.webStats && webStats.firstFrame'));
      await page.call('Page.close').catch(() => {});
    }
    console.log(`${program}: first menu ${median(first).toFixed(0)} ms after navigation (median of ${loads}, ` +
                `max ${Math.max(...first).toFixed(0)} ms)`);

    const page = await browser.newPage();
    await page.goto(`${site.url}${program}.html?still`);
    await page.waitFor('window.webStats && webStats.frames > 0 && Module.front.idle()');
    const latency = [];
    for (let i = 0; i < presses; i++) {
      const frames = await page.evaluate('webStats.frames');
      await page.key({ key: 'ArrowDown', code: 'ArrowDown', vk: 40 });
      await page.waitFor(`webStats.frames > ${frames} && Module.front.idle()`);
      latency.push(await page.evaluate('webStats.lastFrame - webStats.lastKey'));
    }
    console.log(`${program}: key to frame ${median(latency).toFixed(2)} ms median, ${p95(latency).toFixed(2)} ms p95 ` +
                `(${presses} menu moves)`);
    await page.call('Page.close').catch(() => {});
  }

  // An idle page at the menu, its cursor blinking: the page's main thread and all the browser's processes.
  const page = await browser.newPage();
  await page.call('Performance.enable');
  await page.goto(`${site.url}circuits.html`);
  await page.waitFor('window.webStats && webStats.frames > 0 && Module.front.idle()');
  await sleep(2000);
  const task = async () => (await page.call('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const renderers = () => cpuSeconds({ group: browser.pid, type: 'renderer' });
  const [task0, cpu0, pages0, frames0] = [await task(), cpuSeconds({ group: browser.pid }), renderers(), await page.evaluate('webStats.frames')];
  await sleep(idleMs);
  const [task1, cpu1, pages1, frames1] = [await task(), cpuSeconds({ group: browser.pid }), renderers(), await page.evaluate('webStats.frames')];
  console.log(`idle page with a blinking cursor, ${idleMs / 1000} s: page main thread ${(task1 - task0).toFixed(3)} s, ` +
              `its renderer process ${(pages1 - pages0).toFixed(3)} s, all browser processes ${(cpu1 - cpu0).toFixed(3)} s CPU, ` +
              `${frames1 - frames0} frames`);
  const win = await windowIdleCpu();
  if (win !== null) console.log(`the window program idle at the same menu, ${idleMs / 1000} s: ${win.toFixed(3)} s CPU`);
} finally {
  await browser.close();
  await site.close();
}
