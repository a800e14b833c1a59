// screen.js -- the program's screen on the page: fits the 4:3 picture into
// its box at device pixels, draws the shown page crisp, as the window does,
// and makes the 1600 x 1200 picture. Touches only its canvas and its box.
'use strict';

const ScreenWidth = 640;
const ScreenHeight = 200;
const PictureWidth = 1600;   // "Save picture": 2.5 x 640 by nearest, the window's screenshot
const PictureHeight = 1200;  // 6 x 200
// The EGA palette as 0xRRGGBB, by colour number.
const EgaPalette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

// A colour as an ImageData word (bytes R, G, B, A in memory: little-endian).
function PixelWord(rgb) {
  return (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16)) >>> 0;
}
const PaletteWords = Uint32Array.from(EgaPalette, PixelWord);

// The 4:3 picture in a box of device pixels: rowFactor x 200 rows and
// rowFactor x 800 / 3 columns for the largest whole rowFactor that fits;
// below 1 just the shape.
function Letterbox(boxWidth, boxHeight) {
  const rowFactor = Math.min(Math.floor(boxHeight / ScreenHeight), Math.floor(boxWidth * 3 / 800));
  if (rowFactor >= 1) return { width: Math.floor((800 * rowFactor + 1) / 3), height: ScreenHeight * rowFactor };
  const width = Math.max(1, Math.min(boxWidth, Math.floor(boxHeight * 4 / 3)));
  return { width, height: Math.max(1, Math.floor(width * 3 / 4)) };
}

// Sharp bilinear across, as the window plans it (src/window/columns.cpp): the
// page widened by a whole factor (nearest) and sampled linearly at the
// picture's width, so only columns that straddle two page pixels blend. Per
// column: the left and right page columns and the right one's share in 256ths.
function PlanColumns(width) {
  const widening = Math.ceil(width / ScreenWidth), wideWidth = ScreenWidth * widening;
  const left = new Uint16Array(width), right = new Uint16Array(width), weight = new Uint16Array(width);
  for (let x = 0; x < width; ++x) {
    // The picture column's centre on the widened page, in wide columns.
    const sourceColumn = Math.max(0, (x + 0.5) * wideWidth / width - 0.5);
    const leftWide = Math.min(Math.floor(sourceColumn), wideWidth - 1);
    const rightWide = Math.min(leftWide + 1, wideWidth - 1);
    left[x] = Math.floor(leftWide / widening);
    right[x] = Math.floor(rightWide / widening);
    weight[x] = left[x] === right[x] ? 0 : Math.floor((sourceColumn - leftWide) * 256 + 0.5);
  }
  return { left, right, weight };
}

// Two colours (0xRRGGBB) mixed, w 256ths of b, as an ImageData word.
function Blend(a, b, w) {
  const mix = (shift) => ((((a >> shift) & 0xff) * (256 - w) + ((b >> shift) & 0xff) * w) >> 8) << shift;
  return PixelWord(mix(16) | mix(8) | mix(0));
}

// A device pixel position near at whose CSS position (at / ratio) the browser
// can place an element exactly (layout counts in 64ths of a CSS pixel): a
// canvas placed between device pixels is resampled, and blurs.
function OnDeviceGrid(at, ratio) {
  const near = Math.round(at);
  for (let step = 0; step <= 8; ++step)
    for (const x of [near - step, near + step]) {
      const sixtyFourths = x * 64 / ratio;
      if (Math.abs(sixtyFourths - Math.round(sixtyFourths)) < 1e-6) return x;
    }
  return near;
}

class ProgramScreen {
  constructor(canvas, box) {
    this.canvas = canvas;
    this.box = box;
    // Read back by the tests; with software drawing this costs nothing.
    this.context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
    this.page = new Uint8Array(ScreenWidth * ScreenHeight);  // the page as shown
    this.band = null;     // the image a band of rows is made in
    this.columns = null;
    this.fit();
    new ResizeObserver(() => this.fit()).observe(box);
    // A change of devicePixelRatio alone (zoom, another monitor) resizes nothing.
    this.watchRatio();
  }

  watchRatio() {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
      this.fit();
      this.watchRatio();
    }, { once: true });
  }

  // Sizes the canvas to the largest crisp picture its box holds, centred on
  // whole device pixels, and draws the page again.
  fit() {
    const ratio = devicePixelRatio || 1;
    const rect = this.box.getBoundingClientRect();
    const { width, height } = Letterbox(Math.floor(rect.width * ratio), Math.floor(rect.height * ratio));
    const x = OnDeviceGrid(rect.left * ratio + (Math.floor(rect.width * ratio) - width) / 2, ratio);
    const y = OnDeviceGrid(rect.top * ratio + (Math.floor(rect.height * ratio) - height) / 2, ratio);
    const style = this.canvas.style;
    style.left = `${x / ratio - rect.left}px`;
    style.top = `${y / ratio - rect.top}px`;
    style.width = `${width / ratio}px`;
    style.height = `${height / ratio}px`;
    if (this.canvas.width !== width || this.canvas.height !== height || !this.columns) {
      // Sized anew, an opaque canvas is all black, colour 0: only the rows
      // that hold another colour are drawn again.
      this.canvas.width = width;
      this.canvas.height = height;
      this.columns = PlanColumns(width);
      for (let first = 0; first < ScreenHeight;) {
        if (this.blankRow(first)) {
          ++first;
          continue;
        }
        let end = first + 1;
        while (end < ScreenHeight && !this.blankRow(end)) ++end;
        this.drawRows(first, end);
        first = end;
      }
    }
  }

  blankRow(y) {
    for (let i = y * ScreenWidth, e = i + ScreenWidth; i < e; ++i) if (this.page[i] & 15) return false;
    return true;
  }

  // The program presents its shown page; only the band of rows that changed
  // is drawn. False when nothing changed.
  present(pixels) {
    let first = 0, end = ScreenHeight;
    const same = (y) => {
      for (let i = y * ScreenWidth, e = i + ScreenWidth; i < e; ++i) if (pixels[i] !== this.page[i]) return false;
      return true;
    };
    while (first < end && same(first)) ++first;
    while (end > first && same(end - 1)) --end;
    if (first === end) return false;
    this.page.set(pixels.subarray(first * ScreenWidth, end * ScreenWidth), first * ScreenWidth);
    this.drawRows(first, end);
    return true;
  }

  // Page rows first..end-1 into the canvas: each a row of columns, repeated
  // over the device rows it covers (k whole rows each), made in an image of
  // that band alone (kept for the next band no taller) and put in one step.
  drawRows(first, end) {
    const { width, height } = this.canvas;
    const rowOf = (page) => Math.ceil(page * height / ScreenHeight);
    const top = rowOf(first), rows = rowOf(end) - top;
    if (rows === 0) return;  // a canvas under 200 rows shows some page rows on none
    if (!this.band || this.band.width !== width || this.band.height < rows)
      this.band = this.context.createImageData(width, rows);
    const words = new Uint32Array(this.band.data.buffer);
    const { left, right, weight } = this.columns;
    for (let y = first; y < end; ++y) {
      const base = (rowOf(y) - top) * width, bottom = (rowOf(y + 1) - top) * width, row = y * ScreenWidth;
      for (let x = 0; x < width; ++x) {
        const a = this.page[row + left[x]] & 15, b = this.page[row + right[x]] & 15;
        words[base + x] = weight[x] && a !== b ? Blend(EgaPalette[a], EgaPalette[b], weight[x]) : PaletteWords[a];
      }
      for (let r = base + width; r < bottom; r += width) words.copyWithin(r, base, base + width);
    }
    this.context.putImageData(this.band, 0, top, 0, 0, width, rows);
  }

  // The shown page at 1600 x 1200 by nearest (2.5 columns, 6 rows a pixel), as a PNG.
  picture() {
    const canvas = document.createElement('canvas');
    canvas.width = PictureWidth;
    canvas.height = PictureHeight;
    const context = canvas.getContext('2d');
    const image = context.createImageData(PictureWidth, PictureHeight);
    const words = new Uint32Array(image.data.buffer);
    for (let y = 0; y < PictureHeight; ++y) {
      const row = Math.floor(y / 6) * ScreenWidth;
      for (let x = 0; x < PictureWidth; ++x) words[y * PictureWidth + x] = PaletteWords[this.page[row + Math.floor(x * 2 / 5)] & 15];
    }
    context.putImageData(image, 0, 0);
    return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  }
}
