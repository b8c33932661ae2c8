// Reading PNG files (8-bit RGB and RGBA, palettes of 1-8 bits, not interlaced) into RGB pixels, for
// comparing pictures.
import { inflateSync } from 'node:zlib';

export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0, depth = 0, type = 0, interlace = 0, palette = null;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const kind = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      depth = data[8]; type = data[9]; interlace = data[12];
    } else if (kind === 'PLTE') palette = data;
    else if (kind === 'IDAT') idat.push(data);
    else if (kind === 'IEND') break;
    pos += 12 + len;
  }
  const channels = { 2: 3, 6: 4, 3: 1, 0: 1 }[type];
  const packed = type === 3 && [1, 2, 4].includes(depth);
  if ((depth !== 8 && !packed) || interlace || !channels) throw new Error(`unsupported PNG (depth ${depth}, type ${type})`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = packed ? Math.ceil(width * depth / 8) : width * channels;
  const px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = px.subarray(y * stride, (y + 1) * stride);
    const up = y ? px.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[x - channels] : 0, b = up[x], c = x >= channels ? up[x - channels] : 0;
      let v = src[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[x] = v & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  const index = (i) => {
    if (!packed) return px[i];
    const y = Math.floor(i / width), bit = (i % width) * depth;
    return (px[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
  };
  for (let i = 0; i < width * height; i++) {
    if (type === 3) palette.copy(rgb, 3 * i, 3 * index(i), 3 * index(i) + 3);
    else if (type === 0) rgb.fill(px[i], 3 * i, 3 * i + 3);
    else px.copy(rgb, 3 * i, channels * i, channels * i + 3);
  }
  return { width, height, rgb };
}

// How many pixels of `a` differ from `b` scaled by `scale` (nearest neighbour); -1 if the sizes do not fit.
export function differingPixels(a, b, scale = 1) {
  if (a.width !== b.width * scale || a.height !== b.height * scale) return -1;
  let n = 0;
  for (let y = 0; y < a.height; y++)
    for (let x = 0; x < a.width; x++) {
      const i = 3 * (y * a.width + x), j = 3 * (Math.floor(y / scale) * b.width + Math.floor(x / scale));
      if (a.rgb[i] !== b.rgb[j] || a.rgb[i + 1] !== b.rgb[j + 1] || a.rgb[i + 2] !== b.rgb[j + 2]) n++;
    }
  return n;
}
