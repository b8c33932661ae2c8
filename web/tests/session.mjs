// Sessions written once and played both ways: as key events in the browser and as the bytes of the
// native pipe mode.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const named = {
  Up: { key: 'ArrowUp', code: 'ArrowUp', vk: 38, bytes: '\x1b[A' },
  Down: { key: 'ArrowDown', code: 'ArrowDown', vk: 40, bytes: '\x1b[B' },
  Left: { key: 'ArrowLeft', code: 'ArrowLeft', vk: 37, bytes: '\x1b[D' },
  Right: { key: 'ArrowRight', code: 'ArrowRight', vk: 39, bytes: '\x1b[C' },
  Enter: { key: 'Enter', code: 'Enter', vk: 13, text: '\r', bytes: '\r' },
  Backspace: { key: 'Backspace', code: 'Backspace', vk: 8, bytes: '\x7f' },
  Esc: { key: 'Escape', code: 'Escape', vk: 27, bytes: '\x1b' },
  Home: { key: 'Home', code: 'Home', vk: 36, bytes: '\x1b[H' },
  End: { key: 'End', code: 'End', vk: 35, bytes: '\x1b[F' },
  PgUp: { key: 'PageUp', code: 'PageUp', vk: 33, bytes: '\x1b[5~' },
  PgDn: { key: 'PageDown', code: 'PageDown', vk: 34, bytes: '\x1b[6~' },
  Insert: { key: 'Insert', code: 'Insert', vk: 45, bytes: '\x1b[2~' },
  Delete: { key: 'Delete', code: 'Delete', vk: 46, bytes: '\x1b[3~' },
  Tab: { key: 'Tab', code: 'Tab', vk: 9, bytes: '\t' },
  F1: { key: 'F1', code: 'F1', vk: 112, bytes: '\x1bOP' },
  F2: { key: 'F2', code: 'F2', vk: 113, bytes: '\x1bOQ' },
  F10: { key: 'F10', code: 'F10', vk: 121, bytes: '\x1b[21~' },
};

// A session: names of keys ('Down', 'Enter', ...) and strings typed character by character;
// ['Down', 3] repeats a key.
export function expand(session) {
  const keys = [];
  for (const step of session) {
    if (Array.isArray(step)) for (let i = 0; i < step[1]; i++) keys.push(named[step[0]]);
    else if (named[step]) keys.push(named[step]);
    else for (const c of step) keys.push({ key: c, text: c, bytes: c });
  }
  return keys;
}

export function bytes(session) {
  return Buffer.from(expand(session).map((k) => k.bytes).join(''), 'utf8');
}

// The native program's pipe mode: its transcript, exit status and the PNG of its last page.
export function nativeRun(bin, session, { png = false, log = false, report = false } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'web-test-native-'));
  try {
    const args = [];
    if (png) args.push('--png', dir);
    if (log) args.push('--log', join(dir, 'session.log'));
    if (report) args.push('--report', join(dir, 'report.html'), '--results', join(dir, 'results.csv'));
    const r = spawnSync(bin, args, { input: bytes(session), timeout: 60000, maxBuffer: 1 << 26 });
    if (r.error) throw r.error;
    const pages = png ? readdirSync(dir).filter((f) => f.startsWith('page-')).sort() : [];
    return {
      status: r.status,
      stdout: r.stdout,
      lastPng: pages.length ? readFileSync(join(dir, pages[pages.length - 1])) : null,
      log: log ? readFileSync(join(dir, 'session.log'), 'utf8') : null,
      report: report ? readFileSync(join(dir, 'report.html'), 'utf8') : null,
      results: report ? readFileSync(join(dir, 'results.csv'), 'utf8') : null,
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
