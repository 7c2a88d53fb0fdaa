// Figures in links. "#fig=" holds the text itself, UTF-8 and percent-encoded;
// "#z=" holds it deflated and in base64url, which keeps links short. Either may
// end in "&v=SCALE,X,Y": the view the link was made with, its scale in pixels a
// unit and the figure point at the canvas centre.

// A link's figure may not unpack to more than this.
export const MaxFigureBytes = 8 << 20;
// The inflater is fed this much at a time: deflate unpacks at most about 1032
// bytes from one, so a small link of zeros cannot grow to gigabytes in one
// step before the cap is seen.
const InflateStep = 1024;

function toBase64Url(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

class LinkProblem extends Error {}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) {
    throw new LinkProblem('Lien illisible : ce qui suit « #z= » n’est pas du base64url.');
  }
  const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(s, (c) => c.charCodeAt(0));
}

// The bytes in small pieces, each asked for only when the stream reading them
// wants more.
function piecesOf(bytes) {
  let at = 0;
  return new ReadableStream({
    pull(controller) {
      if (at >= bytes.length) {
        controller.close();
        return;
      }
      controller.enqueue(bytes.slice(at, at + InflateStep));
      at += InflateStep;
    },
  }, { highWaterMark: 0 });
}

async function collect(stream, limit, tooLarge) {
  const reader = stream.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      await reader.cancel();
      throw new LinkProblem(tooLarge);
    }
    parts.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

async function inflate(bytes) {
  try {
    return await collect(piecesOf(bytes).pipeThrough(new DecompressionStream('deflate-raw')), MaxFigureBytes,
      `Lien refusé : sa figure dépasse ${MaxFigureBytes >> 20} Mo.`);
  } catch (error) {
    if (error instanceof LinkProblem) throw error;
    throw new LinkProblem('Lien illisible : ses données compressées sont abîmées.');
  }
}

function utf8(bytes) {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw new LinkProblem('Lien illisible : sa figure n’est pas du texte UTF-8.');
  }
}

function unescaped(text) {
  if (/%(?![0-9A-Fa-f]{2})/.test(text)) throw new LinkProblem('Lien illisible : un « % » n’y est pas suivi de deux chiffres hexadécimaux.');
  try {
    return decodeURIComponent(text);
  } catch {
    throw new LinkProblem('Lien illisible : sa figure n’est pas du texte UTF-8.');
  }
}

function viewPart(view) {
  return view ? `&v=${view.scale},${view.x},${view.y}` : '';
}

// The view of a link, or null when it holds none or one that cannot be used.
function viewOf(text, limits) {
  const v = text.split(',').map(Number);
  if (v.length !== 3 || !v.every(Number.isFinite) || !(v[0] >= limits.minScale && v[0] <= limits.maxScale)) return null;
  return { scale: v[0], x: v[1], y: v[2] };
}

export function plainFragment(text, view) {
  return '#fig=' + encodeURIComponent(text) + viewPart(view);
}

// The short form; the plain one where the browser cannot deflate.
export async function compressedFragment(text, view) {
  if (typeof CompressionStream !== 'function') return plainFragment(text, view);
  const input = new Blob([new TextEncoder().encode(text)]).stream();
  const packed = await collect(input.pipeThrough(new CompressionStream('deflate-raw')), Infinity);
  return '#z=' + toBase64Url(packed) + viewPart(view);
}

// What a fragment holds: null when no figure; { problem } when it is damaged,
// the French words for the status line; else { text, view } with view null
// when the link has none, and problem set when its view could not be used.
export async function figureOfFragment(hash, limits) {
  const viewAt = hash.search(/&v=[^&]*$/);
  const body = viewAt < 0 ? hash : hash.slice(0, viewAt);
  const view = viewAt < 0 ? null : viewOf(hash.slice(viewAt + 3), limits);
  const found = (text) => ({
    text, view, problem: viewAt >= 0 && !view ? 'La vue du lien est illisible : la figure est montrée à l’échelle courante.' : '',
  });
  try {
    if (body.startsWith('#fig=')) return found(unescaped(body.slice(5)));
    if (body.startsWith('#z=')) {
      if (typeof DecompressionStream !== 'function') return { problem: 'Ce navigateur ne sait pas ouvrir les liens compressés.' };
      return found(utf8(await inflate(fromBase64Url(body.slice(3)))));
    }
  } catch (error) {
    if (error instanceof LinkProblem) return { problem: error.message };
    throw error;
  }
  return null;
}
