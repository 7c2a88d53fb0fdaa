// Figures in links. "#fig=" holds the text itself, UTF-8 and percent-encoded;
// "#z=" holds it deflated and in base64url, which keeps links short.

// A link's figure may not unpack to more than this.
const MaxFigureBytes = 8 << 20;

function toBase64Url(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(s, (c) => c.charCodeAt(0));
}

async function collect(stream, limit) {
  const reader = stream.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      await reader.cancel();
      throw new Error('too large');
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

export function plainFragment(text) {
  return '#fig=' + encodeURIComponent(text);
}

// The short form; the plain one where the browser cannot deflate.
export async function compressedFragment(text) {
  if (typeof CompressionStream !== 'function') return plainFragment(text);
  const input = new Blob([new TextEncoder().encode(text)]).stream();
  const packed = await collect(input.pipeThrough(new CompressionStream('deflate-raw')), Infinity);
  return '#z=' + toBase64Url(packed);
}

// The figure text a fragment holds, or null when it holds none or is damaged.
export async function figureOfFragment(hash) {
  try {
    if (hash.startsWith('#fig=')) return decodeURIComponent(hash.slice(5));
    if (hash.startsWith('#z=') && typeof DecompressionStream === 'function') {
      const input = new Blob([fromBase64Url(hash.slice(3))]).stream();
      const bytes = await collect(input.pipeThrough(new DecompressionStream('deflate-raw')), MaxFigureBytes);
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    }
  } catch {
    return null;
  }
  return null;
}
