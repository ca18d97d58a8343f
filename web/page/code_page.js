// Windows-1252, the module's 8-bit text.

// What each byte shows as: control bytes and the five bytes the code page
// leaves undefined show as U+FFFD, so that a stray byte is visible.
const shownAs = [];
const byteOf = new Map();
{
  const decoder = new TextDecoder('windows-1252');
  for (let byte = 0; byte < 256; ++byte) {
    let text = decoder.decode(new Uint8Array([byte]));
    if (byte < 0x20 || byte === 0x7f || (byte >= 0x80 && byte < 0xa0 && text.charCodeAt(0) < 0xa0)) text = '\ufffd';
    shownAs.push(text);
    if (text !== '\ufffd') byteOf.set(text, byte);
  }
}

export function decode(bytes) {
  let text = '';
  for (const byte of bytes) text += shownAs[byte];
  return text;
}

// Typed text as the module's bytes; a character the code page has no byte
// for is dropped.
export function encode(text) {
  const bytes = [];
  for (const character of text) {
    const byte = byteOf.get(character);
    if (byte !== undefined) bytes.push(byte);
  }
  return new Uint8Array(bytes);
}
