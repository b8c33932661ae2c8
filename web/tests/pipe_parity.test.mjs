// The WebAssembly build gives the native results: random sessions over all 32 calculators, played in
// pipe mode by the native programs and by their WebAssembly builds under node, must write the same
// bytes and end with the same status. The only difference allowed is in the last digits of a number
// (the C libraries' mathematical functions may round differently); each one is listed.
//   node --test web/tests/pipe_parity.test.mjs
//   SESSIONS (300), SEED, NATIVE_DIR (build/bin), NODE_DIR (build-web/node), JOBS (2)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const nativeDir = process.env.NATIVE_DIR || join(root, 'build/bin');
const nodeDir = process.env.NODE_DIR || join(root, 'build-web/node');
const sessions = Number(process.env.SESSIONS || 300);
const seed = BigInt(process.env.SEED || 20);
const jobs = Number(process.env.JOBS || 2);

// splitmix64, as the native random sessions use
class Rng {
  constructor(s) { this.s = BigInt.asUintN(64, s); }
  next() {
    this.s = BigInt.asUintN(64, this.s + 0x9E3779B97F4A7C15n);
    let z = this.s;
    z = BigInt.asUintN(64, (z ^ (z >> 30n)) * 0xBF58476D1CE4E5B9n);
    z = BigInt.asUintN(64, (z ^ (z >> 27n)) * 0x94D049BB133111EBn);
    return z ^ (z >> 31n);
  }
  below(n) { return Number(this.next() % BigInt(n)); }
  pick(a) { return a[this.below(a.length)]; }
}

const ESC = '\x1b';
const key = { Up: ESC + '[A', Down: ESC + '[B', Right: ESC + '[C', Left: ESC + '[D', Home: ESC + '[H', End: ESC + '[F',
              PgUp: ESC + '[5~', PgDn: ESC + '[6~', Insert: ESC + '[2~', Delete: ESC + '[3~', Enter: '\r', Esc: ESC,
              Backspace: '\x7f', Tab: '\t', F1: ESC + 'OP', F10: ESC + '[21~' };

// The answers a student types: sensible numbers, edge values and anything at all.
const answers = {
  sensible: ['1', '1', '2', '2', '3', '4', '5', '10', '0.5', '1.5', '2.5', '50', '0.1', '0', '1E6', '1E9', '3E8',
             '0.0001', '1000'],
  whole: ['2', '3', '4', '5', '6', '7', '8', '9', '10', '12', '16', '20', '25', '100'],
  negative: ['-1', '-2', '-3', '-5', '-10', '-0', '-100'],
  fraction: ['0.5', '.25', '1.5', '-0.5', '2.75', '0.001', '-.1', '1E-3', '0.999', '3.14159'],
  extreme: ['1E308', '-1E308', '1E-308', '1E306', '1E-306', '1E300', '1E-300', '5E+200', '1D100', '-1e-200',
            '1E309', '1E-320', '1E20', '1E-20', '123456789012345678', '9.99999999999999999E305'],
  letters: ['abc', 'x', 'E', 'D', 'абв', 'Да', 'Нет', 'INF', 'NaN', '?'],
  odd: ['1,2', '3,4,5', ',', '&H1F', '&O17', '&B101', '12abc', '5E', '+', '-', ' 7 ', '1.2.3', '--1', '.', ''],
};

function answer(rng, style) {
  if (style === 0 && rng.below(100) < 75) return rng.pick(answers.sensible);
  const r = rng.below(100);
  if (r < 12) return '0';
  if (r < 28) return '1';
  if (r < 48) return rng.pick(answers.whole);
  if (r < 56) return rng.pick(answers.negative);
  if (r < 65) return rng.pick(answers.fraction);
  if (r < 76) return rng.pick(answers.extreme);
  if (r < 82) return rng.pick(answers.letters);
  return rng.pick(answers.odd);
}

// Session i starts with calculator i mod 32 (the two programs' 16 each), then may visit others.
function session(i) {
  const rng = new Rng(seed * 1000003n + BigInt(i));
  const program = i % 32 < 16 ? 'circuits' : 'lines';
  const style = rng.below(3);
  let bytes = '';
  for (let round = 0, rounds = 1 + rng.below(3); round < rounds; round++) {
    const line = round === 0 ? 1 + (i % 16) : 1 + rng.below(16);
    bytes += key.Down.repeat(line) + key.Enter;
    for (let n = 3 + rng.below(25); n > 0; n--) {
      if (rng.below(100) >= (style === 0 ? 88 : 75)) bytes += key[rng.pick(Object.keys(key))];
      else bytes += answer(rng, style) + key.Enter;
    }
    // back to the menu where the calculator asks to repeat
    bytes += '0' + key.Enter + key.Esc;
  }
  return { program, bytes };
}

function run(cmd, args, inputFile) {
  return new Promise((resolvePromise, reject) => {
    const fd = openSync(inputFile, 'r');
    const child = spawn(cmd, args, { stdio: [fd, 'pipe', 'pipe'] });
    closeSync(fd);
    const out = [];
    let err = '';
    child.stdout.on('data', (d) => out.push(d));
    child.stderr.on('data', (d) => { err += d; });
    const timer = setTimeout(() => child.kill('SIGKILL'), 120000);
    child.on('error', reject);
    child.on('close', (status, signal) => {
      clearTimeout(timer);
      resolvePromise({ status, signal, stdout: Buffer.concat(out).toString('utf8'), stderr: err });
    });
  });
}

const number = /[-+]?(?:\d+\.?\d*|\.\d+)(?:E[-+]?\d+)?/g;

// Whether two lines differ only in the last digits of their numbers (relative 1e-13).
function lastDigitsOnly(a, b) {
  if (a.replace(number, '#') !== b.replace(number, '#')) return false;
  const x = a.match(number) || [], y = b.match(number) || [];
  return x.every((v, k) => {
    const p = Number(v), q = Number(y[k]);
    return p === q || Math.abs(p - q) <= 1e-13 * Math.max(Math.abs(p), Math.abs(q));
  });
}

test(`pipe transcripts of ${sessions} random sessions: WebAssembly under node and native`, async () => {
  const dir = mkdtempSync(join(tmpdir(), 'web-parity-'));
  const explained = [], unexplained = [];
  const statuses = {};
  let pages = 0;
  try {
    let next = 0;
    const worker = async () => {
      for (let i; (i = next++) < sessions;) {
        const s = session(i);
        const input = join(dir, `session-${i}.keys`);
        writeFileSync(input, s.bytes);
        const native = await run(join(nativeDir, s.program), [], input);
        const wasm = await run(process.execPath, ['--no-experimental-fetch', join(nodeDir, `${s.program}.js`)], input);
        const what = `session ${i} (${s.program}, keys ${JSON.stringify(s.bytes)})`;
        if (native.status !== wasm.status || native.signal || wasm.signal) {
          unexplained.push(`${what}: status ${native.status}/${native.signal} native, ${wasm.status}/${wasm.signal} wasm ${wasm.stderr}`);
          continue;
        }
        statuses[native.status] = (statuses[native.status] || 0) + 1;
        pages += native.stdout.split('\f\n').length - 1;
        if (native.stdout === wasm.stdout) continue;
        const a = native.stdout.split('\n'), b = wasm.stdout.split('\n');
        const lines = [];
        let ok = a.length === b.length;
        for (let k = 0; ok && k < a.length; k++) {
          if (a[k] === b[k]) continue;
          if (lastDigitsOnly(a[k], b[k])) lines.push(`  native: ${a[k]}\n  wasm:   ${b[k]}`);
          else ok = false;
        }
        if (ok) explained.push(`session ${i} (${s.program}):\n${lines.join('\n')}`);
        else unexplained.push(`${what}: transcripts differ`);
      }
    };
    await Promise.all(Array.from({ length: jobs }, worker));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  console.log(`# ${pages} pages; exit statuses: ${JSON.stringify(statuses)}`);
  if (explained.length) console.log(`# ${explained.length} sessions differ in last digits only:\n${explained.join('\n')}`);
  assert.deepEqual(unexplained, []);
});
