// Just enough PNG for screenshots: 8-bit RGB or RGBA, not interlaced.
'use strict';
const zlib = require('zlib');

function decodePng(buffer) {
  let offset = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) throw new Error('unsupported PNG');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (line[x] + predicted) & 255;
    }
  }
  return {width, height, channels, pixels};
}

// The brightest pixel's largest channel, the mean of the channels, and how
// many distinct colours (up to 64 counted) the picture holds.
function brightness(image) {
  let max = 0, sum = 0;
  const colours = new Set();
  for (let i = 0; i < image.pixels.length; i += image.channels) {
    const r = image.pixels[i], g = image.pixels[i + 1], b = image.pixels[i + 2];
    max = Math.max(max, r, g, b);
    sum += r + g + b;
    if (colours.size < 64) colours.add((r << 16) | (g << 8) | b);
  }
  return {max, mean: sum / (3 * image.width * image.height), distinct: colours.size};
}

module.exports = {decodePng, brightness};
