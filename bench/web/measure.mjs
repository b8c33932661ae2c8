// Measurements of the browser edition: the size of each program as a server sends it compressed,
// the time from navigation to the first menu in headless Chromium, and the time from a key event to
// the canvas showing its effect.   node web/tests/measure.mjs   (SITE_DIR: the built site)
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync, brotliCompressSync, constants } from 'node:zlib';

import { launch } from '../../web/tests/cdp.mjs';
import { serve } from '../../web/tests/server.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const siteDir = process.env.SITE_DIR || join(root, 'build-web/site');
const loads = 7, presses = 60;

const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const p95 = (a) => [...a].sort((x, y) => x - y)[Math.min(a.length - 1, Math.floor(a.length * 0.95))];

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
  }
} finally {
  await browser.close();
  await site.close();
}
