// The WebAssembly build gives the native results: random sessions over all 32 calculators, played in
// pipe mode by the native programs and by their WebAssembly builds under node, must write the same
// bytes and end with the same status. The only difference allowed is in the last digits of a number
// (the C libraries' mathematical functions may round differently); each one is listed.
//   node --test web/tests/pipe_parity.test.mjs
//   SESSIONS (300), SEED, NATIVE_DIR (build/bin), NODE_DIR (build-web/node), JOBS (2)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { closeSync, mkdirSync, mkdtempSync, openSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { decodePng, differingPixels } from './png.mjs';
import { lastDigitDifferences, lastDigitsOnly, randomSession } from './random_sessions.mjs';
import { bytes } from './session.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const nativeDir = process.env.NATIVE_DIR || join(root, 'build/bin');
const nodeDir = process.env.NODE_DIR || join(root, 'build-web/node');
const sessions = Number(process.env.SESSIONS || 300);
const seed = BigInt(process.env.SEED || 20);
const jobs = Number(process.env.JOBS || 2);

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

// What passes for a last-digit difference: each number within 1e-13 of itself, the parts of a complex
// number within 1e-13 of the larger part; the text and the whole numbers exactly.
test('last-digit differences and others', () => {
  const cases = [
    ['V3= 3.576855244082893  B', 'V3= 3.576855244082894  B', true],
    ['X( 3 )=-3.225806451612906E+304 +J* 0', 'X( 3 )=-3.225806451612901E+304 +J* 0', true],
    ['X( 1 )= 3.765499789223256E-183 +J* 4E-153', 'X( 1 )=-6.317460331175305E-176 +J* 4E-153', true],
    ['X( 2 )= 3.7E-183 +J*-4E-153', 'X( 2 )=-6.3E-176 +J*-4E-153', true],
    ['X( 1 )= 1.5 +J* 4', 'X( 1 )= 1.6 +J* 4', false],
    ['f= 1000  A= 1E-20', 'f= 1000  A= 2E-20', false],  // not parts of one number
    ['X( 1 )= 1 +J* 4', 'X( 2 )= 1 +J* 4', false],
    ['Z= 50 Ом', 'Z= 50 кОм', false],
  ];
  for (const [a, b, same] of cases) assert.equal(lastDigitsOnly(a, b), same, `${a} | ${b}`);
});

test(`pipe transcripts of ${sessions} random sessions: WebAssembly under node and native`, async () => {
  const dir = mkdtempSync(join(tmpdir(), 'web-parity-'));
  const explained = [], unexplained = [];
  const statuses = {};
  let pages = 0;
  try {
    let next = 0;
    const worker = async () => {
      for (let i; (i = next++) < sessions;) {
        const s = randomSession(i, seed);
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
        const lines = lastDigitDifferences(native.stdout, wasm.stdout);
        if (lines) explained.push(`session ${i} (${s.program}):\n${lines.join('\n')}`);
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

// The pictures of --png come from the same renderer, and this build writes them without the PNG
// library: every page of a session with a plot, a result and a menu, against the native files.
test('--png writes the native pictures', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'web-parity-png-'));
  try {
    const input = join(dir, 'keys');
    writeFileSync(input, bytes([['Down', 8], 'Enter', 'x', '1', 'Enter', '3.5', 'Enter', '1E9', 'Enter', '0.001', 'Enter',
                                '2.2', 'Enter', '0', 'Enter']));
    for (const side of ['native', 'wasm']) mkdirSync(join(dir, side));
    await run(join(nativeDir, 'lines'), ['--png', join(dir, 'native')], input);
    const wasm = await run(process.execPath, ['--no-experimental-fetch', join(nodeDir, 'lines.js'), '--png', join(dir, 'wasm')], input);
    assert.equal(wasm.status, 0, wasm.stderr);
    const pages = readdirSync(join(dir, 'native')).sort();
    assert.ok(pages.length >= 3, pages.join(' '));
    assert.deepEqual(readdirSync(join(dir, 'wasm')).sort(), pages);
    for (const page of pages) {
      const a = decodePng(readFileSync(join(dir, 'native', page))), b = decodePng(readFileSync(join(dir, 'wasm', page)));
      assert.equal(differingPixels(b, a), 0, page);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
