// Random sessions over all 32 calculators, played by a student who types anything at all, as keys
// (names of keys and typed strings, see session.mjs) and as the bytes of pipe mode.
import { bytes } from './session.mjs';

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

const keyNames = ['Up', 'Down', 'Right', 'Left', 'Home', 'End', 'PgUp', 'PgDn', 'Insert', 'Delete', 'Enter', 'Esc',
                  'Backspace', 'Tab', 'F1', 'F10'];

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
export function randomSession(i, seed = 20n) {
  const rng = new Rng(seed * 1000003n + BigInt(i));
  const program = i % 32 < 16 ? 'circuits' : 'lines';
  const style = rng.below(3);
  const keys = [];
  for (let round = 0, rounds = 1 + rng.below(3); round < rounds; round++) {
    const line = round === 0 ? 1 + (i % 16) : 1 + rng.below(16);
    keys.push(['Down', line], 'Enter');
    for (let n = 3 + rng.below(25); n > 0; n--) {
      if (rng.below(100) >= (style === 0 ? 88 : 75)) keys.push(rng.pick(keyNames));
      else keys.push(answer(rng, style), 'Enter');
    }
    // back to the menu where the calculator asks to repeat
    keys.push('0', 'Enter', 'Esc');
  }
  return { program, keys, bytes: bytes(keys) };
}

// free format writes a blank where a positive number has no sign
const num = String.raw`[-+ ]?(?:\d+\.?\d*|\.\d+)(?:E[-+]?\d+)?`;
const number = new RegExp(num, 'g');
const complex = new RegExp(String.raw`(${num})\s*\+J\*(${num})`, 'g');

// The size each number of a line is measured against: itself, or for the parts of a complex number
// "a +J* b" the larger part (a part far smaller than the other is rounding noise of the whole).
function scales(line) {
  const found = [...line.matchAll(number)];
  const scale = found.map((m) => Math.abs(Number(m[0])));
  const at = new Map(found.map((m, k) => [m.index, k]));
  for (const c of line.matchAll(complex)) {
    const re = at.get(c.index), im = at.get(c.index + c[0].length - c[2].length);
    if (re === undefined || im === undefined) continue;
    scale[re] = scale[im] = Math.max(scale[re], scale[im]);
  }
  return scale;
}

// Whether two lines differ only in the last digits of their numbers (relative 1e-13).
export function lastDigitsOnly(a, b) {
  if (a.replace(number, '#') !== b.replace(number, '#')) return false;
  const x = a.match(number) || [], y = b.match(number) || [];
  const sx = scales(a), sy = scales(b);
  return x.every((v, k) => {
    const p = Number(v), q = Number(y[k]);
    return p === q || Math.abs(p - q) <= 1e-13 * Math.max(sx[k], sy[k]);
  });
}

// The lines where two transcripts differ, if they differ only in last digits; null if they differ more.
export function lastDigitDifferences(a, b) {
  const x = a.split('\n'), y = b.split('\n');
  if (x.length !== y.length) return null;
  const lines = [];
  for (let k = 0; k < x.length; k++) {
    if (x[k] === y[k]) continue;
    if (!lastDigitsOnly(x[k], y[k])) return null;
    lines.push(`  native: ${x[k]}\n  wasm:   ${y[k]}`);
  }
  return lines;
}
