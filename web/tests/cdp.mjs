// Headless Chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe): no
// WebSocket and no browser download, the machine's own chromium.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, delimiter } from 'node:path';

// CHROMIUM names the browser; otherwise the first of the usual names on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      if (dir && existsSync(join(dir, name))) return join(dir, name);
  return null;
}

export async function launch({ width = 1300, height = 900 } = {}) {
  const exe = findChromium();
  if (!exe) throw new Error('no chromium found (PATH, or set CHROMIUM)');
  const profile = mkdtempSync(join(tmpdir(), 'web-test-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--remote-debugging-pipe',
                '--force-color-profile=srgb', '--hide-scrollbars', '--mute-audio',
                `--window-size=${width},${height}`, `--user-data-dir=${profile}`];
  // the sandbox cannot start as root
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const child = spawn(exe, [...args, 'about:blank'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
    detached: true,  // a process group of its own: its helpers end with it
  });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
  const toBrowser = child.stdio[3], fromBrowser = child.stdio[4];

  let nextId = 1;
  const pending = new Map();
  const listeners = new Set();
  let buffer = Buffer.alloc(0);
  fromBrowser.on('data', (chunk) => {
    buffer = Buffer.concat([buffer, chunk]);
    for (let end; (end = buffer.indexOf(0)) >= 0;) {
      const msg = JSON.parse(buffer.subarray(0, end).toString('utf8'));
      buffer = buffer.subarray(end + 1);
      if (msg.id && pending.has(msg.id)) {
        const { resolve, reject, method } = pending.get(msg.id);
        pending.delete(msg.id);
        if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
        else resolve(msg.result);
      } else {
        for (const l of listeners) l(msg);
      }
    }
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  exited.then(() => {
    for (const { reject, method } of pending.values()) reject(new Error(`${method}: chromium ended\n${stderr}`));
    pending.clear();
  });

  function send(method, params = {}, sessionId = undefined) {
    const id = nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject, method });
      toBrowser.write(JSON.stringify(msg) + '\0');
    });
  }

  // A page (tab) of its own with a session on it.
  async function newPage() {
    const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
    const call = (method, params) => send(method, params, sessionId);
    await call('Page.enable');
    await call('Runtime.enable');
    await call('Network.enable');
    await call('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    const errors = [], requests = [];
    listeners.add((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === 'Network.requestWillBeSent') requests.push(msg.params.request.url);
      if (msg.method === 'Runtime.exceptionThrown') errors.push(msg.params.exceptionDetails.text +
        ' ' + (msg.params.exceptionDetails.exception?.description || ''));
      if (msg.method === 'Runtime.consoleAPICalled' && msg.params.type === 'error')
        errors.push(msg.params.args.map((a) => a.value ?? a.description).join(' '));
    });
    const page = {
      call, errors, requests,
      async evaluate(expression) {
        const r = await call('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
        if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
        return r.result.value;
      },
      async goto(url) {
        const loaded = new Promise((resolve) => {
          const l = (msg) => {
            if (msg.sessionId === sessionId && msg.method === 'Page.loadEventFired') {
              listeners.delete(l);
              resolve();
            }
          };
          listeners.add(l);
        });
        await call('Page.navigate', { url });
        await loaded;
      },
      // Polls `expression` until it is truthy; its value.
      async waitFor(expression, timeoutMs = 60000) {
        const end = Date.now() + timeoutMs;
        for (;;) {
          const v = await page.evaluate(expression);
          if (v) return v;
          if (Date.now() > end) throw new Error(`timed out waiting for ${expression}; errors: ${errors.join('; ')}`);
          await new Promise((r) => setTimeout(r, 20));
        }
      },
      async key(k) {
        const base = { key: k.key, code: k.code || '', windowsVirtualKeyCode: k.vk || 0 };
        await call('Input.dispatchKeyEvent', { type: k.text ? 'keyDown' : 'rawKeyDown', ...base, text: k.text });
        await call('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
      },
    };
    return page;
  }

  async function close() {
    try { await Promise.race([send('Browser.close'), exited]); } catch { /* ended already */ }
    try { process.kill(-child.pid, 'SIGKILL'); } catch { /* the group has ended */ }
    await exited;
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch (e) {
      console.error(`could not remove ${profile}: ${e.message}`);
    }
  }

  // pid: the browser's process group, its helpers included (for measuring their CPU time)
  return { send, newPage, close, pid: child.pid };
}
