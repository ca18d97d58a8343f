// The free faces the page draws with, and their metrics.

export const StyleBold = 1, StyleItalic = 2, StyleUnderline = 4;

// The free face drawn for a face the module names, as the simulator's
// raster surface maps them.
export function familyFor(face, proportional) {
  const lower = face.toLowerCase();
  if (lower === 'arial' || lower === 'helvetica' || lower === 'sans') return 'Liberation Sans';
  if (lower === 'courier new' || lower === 'courier' || lower === 'fixed' || lower === 'monospace') {
    return 'Liberation Mono';
  }
  if (lower === 'times new roman' || lower === 'times' || lower === 'serif') return 'serif';
  if (lower === '') return proportional ? 'Liberation Sans' : 'Liberation Mono';
  return face;
}

const measure = document.createElement('canvas').getContext('2d');
const faces = new Map();

// A face at a line height (ascent plus descent, in pixels): its CSS font,
// ascent, descent, width of x and whether it is underlined.
export function faceOf(family, style, lineHeight) {
  const key = family + '|' + style + '|' + lineHeight;
  let face = faces.get(key);
  if (face) return face;
  const prefix = (style & StyleItalic ? 'italic ' : '') + (style & StyleBold ? 'bold ' : '');
  const quoted = '"' + family.replace(/"/g, '') + '", sans-serif';
  measure.font = prefix + '100px ' + quoted;
  const probe = measure.measureText('Hg');
  const perEm = (probe.fontBoundingBoxAscent + probe.fontBoundingBoxDescent) / 100 || 1;
  const em = lineHeight / perEm;
  face = {
    font: prefix + em + 'px ' + quoted,
    lineHeight: lineHeight,
    ascent: probe.fontBoundingBoxAscent / 100 * em,
    descent: probe.fontBoundingBoxDescent / 100 * em,
    underline: (style & StyleUnderline) !== 0,
  };
  measure.font = face.font;
  face.charWidth = measure.measureText('x').width;
  faces.set(key, face);
  return face;
}
