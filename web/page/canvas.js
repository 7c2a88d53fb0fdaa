// Plays the engine's command list (web/src/canvas_surface.h) onto a 2-D canvas,
// smooth, in CSS pixels: the caller scales the context to the device pixel
// ratio. Consecutive lines of one pen go into one path and one stroke.

const OpPen = 1, OpBrush = 2, OpFont = 3, OpRectangle = 4, OpLine = 5, OpEllipse = 6, OpPixel = 7,
  OpTextColour = 8, OpTextBack = 9, OpTextAlign = 10, OpText = 11;
const PenNone = -1, PenDotted = 1, PenDashDot = 2;
const AlignCentreBaseline = 1;

const measuring = document.createElement('canvas').getContext('2d');

const colours = new Map();
function css(colour) {
  let text = colours.get(colour);
  if (text === undefined) {
    text = '#' + (colour & 0xffffff).toString(16).padStart(6, '0');
    if (colours.size < 4096) colours.set(colour, text);
  }
  return text;
}

function fontCss(face, px) {
  const family = face ? `"${face.replace(/["\\]/g, '')}", sans-serif` : 'sans-serif';
  return `${px}px ${family}`;
}

// Measures a face at a height as the surface wants it: a positive height is the
// whole cell (ascent and descent), as the label's place above its point is
// worked out from it; 0 takes 16 pixels. Fills the advances of the 256
// Windows-1252 bytes, then the cell height, the ascent and the size in pixels
// from sizesAt, and returns what the player needs.
export function measureFont(face, height, f32, advancesAt, i32, sizesAt) {
  const wanted = Math.min(Math.abs(height) || 16, 1000);
  let px = wanted;
  let metrics;
  const measure = () => {
    measuring.font = fontCss(face, px);
    metrics = measuring.measureText('Hg');
    return Math.ceil(metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent);
  };
  let cell = measure();
  if (height > 0 && cell > wanted) {
    px = Math.max(1, Math.round((wanted * wanted) / cell));
    cell = measure();
    while (px > 1 && cell > wanted) {
      --px;
      cell = measure();
    }
  }
  const font = { css: fontCss(face, px), ascent: Math.round(metrics.fontBoundingBoxAscent), cell };
  measuring.font = font.css;
  for (let b = 0; b < 256; ++b) {
    const ch = b < 32 ? '' : win1252Char(b);
    f32[advancesAt + b] = ch ? measuring.measureText(ch).width : 0;
  }
  i32[sizesAt] = cell;
  i32[sizesAt + 1] = font.ascent;
  i32[sizesAt + 2] = px;
  return font;
}

let win1252Char = (b) => String.fromCharCode(b);
export function setWindows1252(decode) {
  win1252Char = (b) => decode([b]);
}

const dashes = {
  [PenDotted]: (w) => [w, w * 2],
  [PenDashDot]: (w) => [w * 6, w * 3, w, w * 3],
};

// words: the command list; fonts: what measureFont returned, by font number;
// decode: Windows-1252 bytes to text.
export function play(ctx, words, fonts, decode) {
  let penWidth = 1, penStyle = 0, hasPen = false, brush = -1;
  let font = null, textColour = 0, textBack = -1, align = 0;
  let pathOpen = false;
  let offset = 0.5;
  const flush = () => {
    if (pathOpen) ctx.stroke();
    pathOpen = false;
  };
  const n = words.length;
  let i = 0;
  ctx.lineCap = 'butt';
  ctx.lineJoin = 'miter';
  while (i < n) {
    const op = words[i];
    if (op === OpLine) {
      if (hasPen) {
        if (!pathOpen) {
          ctx.beginPath();
          pathOpen = true;
        }
        const x0 = words[i + 1], y0 = words[i + 2], x1 = words[i + 3], y1 = words[i + 4];
        // A level or upright line covers whole pixels from its start up to its
        // end, which it leaves unset; others run between pixel middles.
        const ox = x0 === x1 || y0 !== y1 ? offset : 0;
        const oy = y0 === y1 || x0 !== x1 ? offset : 0;
        ctx.moveTo(x0 + ox, y0 + oy);
        ctx.lineTo(x1 + ox, y1 + oy);
      }
      i += 5;
      continue;
    }
    flush();
    switch (op) {
      case OpPen: {
        penStyle = words[i + 1];
        penWidth = Math.max(1, words[i + 2]);
        hasPen = penStyle !== PenNone;
        ctx.strokeStyle = css(words[i + 3]);
        ctx.lineWidth = penWidth;
        ctx.setLineDash(dashes[penStyle] ? dashes[penStyle](penWidth) : []);
        // Odd widths are centred on pixel middles, so thin lines stay sharp.
        offset = penWidth % 2 ? 0.5 : 0;
        i += 4;
        break;
      }
      case OpBrush:
        brush = words[i + 1];
        i += 2;
        break;
      case OpFont:
        font = fonts[words[i + 1]] || null;
        if (font) ctx.font = font.css;
        i += 2;
        break;
      case OpRectangle: {
        const [l, t, r, b] = [words[i + 1], words[i + 2], words[i + 3], words[i + 4]];
        if (brush >= 0 && r > l && b > t) {
          ctx.fillStyle = css(brush);
          ctx.fillRect(l, t, r - l, b - t);
        }
        if (hasPen && r - l > 1 && b - t > 1) ctx.strokeRect(l + offset, t + offset, r - l - 1, b - t - 1);
        i += 5;
        break;
      }
      case OpEllipse: {
        const [l, t, r, b] = [words[i + 1], words[i + 2], words[i + 3], words[i + 4]];
        const rx = Math.abs(r - l - 1) / 2, ry = Math.abs(b - t - 1) / 2;
        if (hasPen) {
          ctx.beginPath();
          ctx.ellipse(Math.min(l, r) + rx + offset, Math.min(t, b) + ry + offset, rx, ry, 0, 0, 2 * Math.PI);
          ctx.stroke();
        }
        i += 5;
        break;
      }
      case OpPixel:
        ctx.fillStyle = css(words[i + 3]);
        ctx.fillRect(words[i + 1], words[i + 2], 1, 1);
        i += 4;
        break;
      case OpTextColour:
        textColour = words[i + 1];
        i += 2;
        break;
      case OpTextBack:
        textBack = words[i + 1];
        i += 2;
        break;
      case OpTextAlign:
        align = words[i + 1];
        i += 2;
        break;
      case OpText: {
        const x = words[i + 1], y = words[i + 2], length = words[i + 3];
        const bytes = new Uint8Array(words.buffer, words.byteOffset + (i + 4) * 4, length);
        const text = decode(bytes);
        const centred = align === AlignCentreBaseline;
        const ascent = font ? font.ascent : 0;
        const baseline = centred ? y : y + ascent;
        ctx.textAlign = centred ? 'center' : 'left';
        ctx.textBaseline = 'alphabetic';
        if (textBack >= 0) {
          const w = ctx.measureText(text).width;
          ctx.fillStyle = css(textBack);
          ctx.fillRect(centred ? x - w / 2 : x, baseline - ascent, w, font ? font.cell : 16);
        }
        ctx.fillStyle = css(textColour);
        ctx.fillText(text, x, baseline);
        i += 4 + ((length + 3) >> 2);
        break;
      }
      default:
        // A list the player does not understand is not played further.
        return;
    }
  }
  flush();
}
