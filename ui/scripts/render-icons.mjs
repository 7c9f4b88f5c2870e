// Renders the 26 grey entity pictures of ui/public/icons/ from the Phosphor icon set (MIT,
// see ui/public/icons/LICENSE.md). Run by hand when a picture changes, then commit the PNGs:
//   cd ui && node scripts/render-icons.mjs
// Each glyph is drawn in grey gradients with a soft bevel and shadow in headless Chromium,
// cropped to its drawn area and written as a grey + alpha PNG, so no pixel carries a colour.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';
import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import * as phosphor from '@phosphor-icons/react/ssr';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const OUT_DIR = path.join(here, '../public/icons');
const CANVAS = 256;
const MARGIN = 6;

/** Picture name -> Phosphor glyph. */
export const ICON_GLYPHS = {
  hdd: 'HardDrive',
  ssd: 'Memory',
  usb: 'Usb',
  sd: 'SimCard',
  nas: 'HardDrives',
  cd: 'Disc',
  cloud: 'Cloud',
  laptop: 'Laptop',
  desktop: 'Desktop',
  folder: 'Folder',
  file: 'File',
  image: 'Image',
  music: 'MusicNotes',
  video: 'FilmStrip',
  zip: 'Package',
  tag: 'Tag',
  favorite: 'Star',
  home: 'House',
  search: 'MagnifyingGlass',
  settings: 'GearSix',
  timeline: 'Clock',
  'disk-map': 'ChartPie',
  download: 'DownloadSimple',
  check: 'CheckCircle',
  light: 'Sun',
  dark: 'Moon',
};

function glyphShapes(glyph, weight) {
  const markup = renderToStaticMarkup(createElement(phosphor[glyph], { weight, size: CANVAS }));
  return [...markup.matchAll(/<(path|circle|rect|line|polyline|polygon)\b([^>]*?)\/?>/g)].map((m) => `<${m[1]}${m[2]}/>`);
}

/** Three layers: the filled silhouette (the body), the duotone accent areas and the outline. */
function glyphLayers(glyph) {
  const accent = glyphShapes(glyph, 'duotone')
    .filter((shape) => /opacity="0\.2"/.test(shape))
    .map((shape) => shape.replace(/\s?opacity="0\.2"/, ''));
  return {
    body: glyphShapes(glyph, 'fill').join(''),
    accent: accent.join(''),
    outline: glyphShapes(glyph, 'regular').join(''),
  };
}

function pictureSvg(glyph) {
  const { body, accent, outline } = glyphLayers(glyph);
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${CANVAS}" height="${CANVAS}" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="body" x1="0" y1="0" x2="0.35" y2="1">
      <stop offset="0" stop-color="#fbfbfb"/><stop offset="0.55" stop-color="#d2d2d2"/><stop offset="1" stop-color="#9c9c9c"/>
    </linearGradient>
    <linearGradient id="accent" x1="0" y1="0" x2="0.3" y2="1">
      <stop offset="0" stop-color="#c4c4c4"/><stop offset="1" stop-color="#8e8e8e"/>
    </linearGradient>
    <linearGradient id="line" x1="0" y1="0" x2="0.3" y2="1">
      <stop offset="0" stop-color="#8a8a8a"/><stop offset="1" stop-color="#3a3a3a"/>
    </linearGradient>
    <linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ffffff" stop-opacity="0.75"/><stop offset="0.5" stop-color="#ffffff" stop-opacity="0"/>
    </linearGradient>
    <filter id="bevel" x="-10%" y="-10%" width="120%" height="130%">
      <feGaussianBlur in="SourceAlpha" stdDeviation="3" result="blur"/>
      <feSpecularLighting in="blur" surfaceScale="4" specularConstant="0.9" specularExponent="22" lighting-color="#ffffff" result="spec">
        <feDistantLight azimuth="235" elevation="48"/>
      </feSpecularLighting>
      <feComposite in="spec" in2="SourceAlpha" operator="in" result="shine"/>
      <feComposite in="SourceGraphic" in2="shine" operator="arithmetic" k1="0" k2="1" k3="0.55" k4="0" result="lit"/>
      <feGaussianBlur in="SourceAlpha" stdDeviation="4" result="soft"/>
      <feOffset in="soft" dy="5" result="drop"/>
      <feComponentTransfer in="drop" result="shadow"><feFuncA type="linear" slope="0.32"/></feComponentTransfer>
      <feMerge><feMergeNode in="shadow"/><feMergeNode in="lit"/></feMerge>
    </filter>
    <clipPath id="upper"><rect x="0" y="0" width="256" height="128"/></clipPath>
  </defs>
  <g filter="url(#bevel)" transform="translate(128 124) scale(0.86) translate(-128 -128)">
    <g fill="url(#body)">${body}</g>
    <g fill="url(#accent)">${accent}</g>
    <g fill="url(#gloss)" clip-path="url(#upper)">${body}</g>
    <g fill="url(#line)">${outline}</g>
  </g>
</svg>`;
}

// ---- PNG (grey + alpha, 8 bits) -----------------------------------------------------------

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

function greyAlphaPng(width, height, greyAlpha) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 4; // colour type: grey + alpha
  const rows = Buffer.alloc((width * 2 + 1) * height);
  for (let y = 0; y < height; y += 1) {
    rows[y * (width * 2 + 1)] = 0;
    greyAlpha.copy(rows, y * (width * 2 + 1) + 1, y * width * 2, (y + 1) * width * 2);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** Crops the RGBA pixels to their drawn area (plus a margin) and folds them to grey + alpha. */
function toGreyAlpha(rgba, size) {
  let [minX, minY, maxX, maxY] = [size, size, -1, -1];
  for (let y = 0; y < size; y += 1) {
    for (let x = 0; x < size; x += 1) {
      if (rgba[(y * size + x) * 4 + 3] > 2) {
        minX = Math.min(minX, x); maxX = Math.max(maxX, x);
        minY = Math.min(minY, y); maxY = Math.max(maxY, y);
      }
    }
  }
  minX = Math.max(0, minX - MARGIN); minY = Math.max(0, minY - MARGIN);
  maxX = Math.min(size - 1, maxX + MARGIN); maxY = Math.min(size - 1, maxY + MARGIN);
  const width = maxX - minX + 1;
  const height = maxY - minY + 1;
  const out = Buffer.alloc(width * height * 2);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const i = ((y + minY) * size + (x + minX)) * 4;
      const o = (y * width + x) * 2;
      out[o] = Math.round(0.2126 * rgba[i] + 0.7152 * rgba[i + 1] + 0.0722 * rgba[i + 2]);
      out[o + 1] = rgba[i + 3];
    }
  }
  return { width, height, pixels: out };
}

async function main() {
  mkdirSync(OUT_DIR, { recursive: true });
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--disable-gpu'] });
  const page = await browser.newPage();
  await page.setContent('<canvas id="c"></canvas>');
  for (const [name, glyph] of Object.entries(ICON_GLYPHS)) {
    if (!phosphor[glyph]) throw new Error(`no Phosphor glyph ${glyph}`);
    const rgba = await page.evaluate(async ({ svg, size }) => {
      const image = new Image();
      image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
      await image.decode();
      const canvas = document.getElementById('c');
      canvas.width = size;
      canvas.height = size;
      const context = canvas.getContext('2d');
      context.clearRect(0, 0, size, size);
      context.drawImage(image, 0, 0, size, size);
      return Array.from(context.getImageData(0, 0, size, size).data);
    }, { svg: pictureSvg(glyph), size: CANVAS });
    const { width, height, pixels } = toGreyAlpha(Uint8Array.from(rgba), CANVAS);
    writeFileSync(path.join(OUT_DIR, `${name}.png`), greyAlphaPng(width, height, pixels));
    console.log(`${name}.png ${width}x${height} (${glyph})`);
  }
  await browser.close();
}

await main();
