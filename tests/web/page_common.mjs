// What the browser tests share: the PNG reader, the comparison of the page's picture with the
// simulator's, and the static server of the page's folder.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

export const Tolerance = 40;        // per channel: the linear filter softens the edges of the pixels

// 8-bit RGB or RGBA, not interlaced: what the simulator and Chromium write.
export function readPng(bytes) {
  let position = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (position < bytes.length) {
    const length = bytes.readUInt32BE(position), kind = bytes.toString('latin1', position + 4, position + 8);
    const body = bytes.subarray(position + 8, position + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colourType = body[9];
      if (depth !== 8 || (colourType !== 2 && colourType !== 6) || body[12] !== 0)
        throw new Error(`unexpected PNG: depth ${depth}, colour type ${colourType}`);
      channels = colourType === 2 ? 3 : 4;
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    position += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data)), stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const left = i >= channels ? pixels[y * stride + i - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + i] = (line[i] + predicted) & 255;
    }
  }
  return { width, height, pixel: (x, y) => [0, 1, 2].map((c) => pixels[y * stride + x * channels + c]) };
}

// The share of the reference's pixels (those in box, or all) that the page shows, found in the
// picture's place on the page (the canvas, shot.picture).
export function agreement(reference, shot, box = { left: 0, top: 0, right: reference.width, bottom: reference.height }) {
  const { x: left, y: top, width: pictureWidth, height: pictureHeight } = shot.picture;
  let equal = 0;
  for (let y = box.top; y < box.bottom; y++) {
    for (let x = box.left; x < box.right; x++) {
      const sx = Math.floor(left + (x + 0.5) * pictureWidth / reference.width);
      const sy = Math.floor(top + (y + 0.5) * pictureHeight / reference.height);
      const a = reference.pixel(x, y), b = shot.pixel(sx, sy);
      if (a.every((value, c) => Math.abs(value - b[c]) <= Tolerance)) equal++;
    }
  }
  return equal / ((box.right - box.left) * (box.bottom - box.top));
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
                '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png' };

// Waits until test(value of probe) holds, probing every stepMs; otherwise writes the page's picture
// (screenshot(): PNG bytes) to failedPicture and fails with what it waited for and what it saw last.
export async function waitUntil(what, probe, test, limitMs, stepMs, screenshot, failedPicture) {
  const started = Date.now();
  let value;
  while (Date.now() - started < limitMs) {
    value = await probe();
    if (test(value)) return { value, seconds: (Date.now() - started) / 1000 };
    await new Promise((resolve) => setTimeout(resolve, stepMs));
  }
  fs.writeFileSync(failedPicture, await screenshot());
  throw new Error(`${what}: not seen in ${limitMs / 1000} s (last: ${value}); the page is in ${failedPicture}`);
}

// The page's folder as a static server sends it, on a loopback port: a file's gzip copy where the
// browser takes gzip. inject, when given, goes at the head of index.html (what a test must set before
// the page's script runs, for a driver that cannot). While down it answers nothing, as a server that
// has gone (the network lost). After setBuild(tag) it sends the page as a newer build would be sent:
// the service worker of another version, and index.html marked with <meta name="numora-build"
// content="tag">. Resolves to { address, setDown(down), setBuild(tag), close() }.
export async function servePage(pageDir, inject = '') {
  let down = false, build = '';
  const server = http.createServer((request, response) => {
    if (down) {
      request.socket.destroy();
      return;
    }
    const name = path.basename(new URL(request.url, 'http://page/').pathname) || 'index.html';
    const gzipped = !inject && /\bgzip\b/.test(request.headers['accept-encoding'] || '') &&
                    fs.existsSync(path.join(pageDir, `${name}.gz`));
    fs.readFile(path.join(pageDir, gzipped ? `${name}.gz` : name), (error, body) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      const head = (build ? `<meta name="numora-build" content="${build}">\n` : '') + inject;
      if (head && name === 'index.html') body = body.toString().replace('<head>', `<head>\n${head}`);
      if (build && name === 'service-worker.js')
        body = body.toString().replace(/^const Version = '([^']*)';$/m, `const Version = '$1-${build}';`);
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream',
                                ...(gzipped ? { 'Content-Encoding': 'gzip' } : {}) });
      response.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { address: `http://127.0.0.1:${server.address().port}/`, setDown: (value) => { down = value; },
           setBuild: (tag) => { build = tag; }, close: () => server.close() };
}
