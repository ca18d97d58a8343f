// The module's drawing painted on the display's canvas. web/canvas.js hands
// every operation of the page's drawing surface (web/canvas_surface.cpp) to
// the methods below, with the module's values as they are; the surface has
// written the operation's trace line already.
import { decode } from './code_page.js';
import { faceOf, familyFor } from './faces.js';

export const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');

const DefaultPenColour = 0x00a0ffa0;
const DefaultTextColour = 0x00ffffff;

function css(colour) {
  return 'rgb(' + (colour & 0xff) + ',' + ((colour >>> 8) & 0xff) + ',' + ((colour >>> 16) & 0xff) + ')';
}

export const painter = {
  // Hands the surface over as the host does for every draw.
  begin() {
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.fillStyle = '#000000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.lineCap = 'square';
    context.lineJoin = 'miter';
    this.fontState = null;
    this.penState = null;
    this.brushState = null;
    this.alignH = 0;
    this.alignV = 0;
    this.colour = DefaultTextColour;
    this.x = 0;
    this.y = 0;
    this.lastCharSize = null;
  },
  hostLineHeight() {
    return Math.max(8, Math.floor(canvas.height / 24));
  },
  currentFace() {
    const font = this.fontState;
    if (!font) return faceOf('Liberation Mono', 0, this.hostLineHeight());
    let lineHeight = Math.abs(font.height);
    if (lineHeight === 0) lineHeight = this.hostLineHeight();
    return faceOf(familyFor(font.face, font.proportional), font.style, Math.min(lineHeight, 4096));
  },
  // The pen in force, or null when it draws nothing.
  penInForce() {
    const pen = this.penState;
    if (!pen) return { width: 1, colour: DefaultPenColour, dashed: false };
    if (pen.style === 0) return null;
    return { width: Math.max(1, Math.min(pen.width, 1000)), colour: pen.colour, dashed: pen.style === 2 };
  },
  stroke() {
    const pen = this.penInForce();
    if (!pen) return;
    context.lineWidth = pen.width;
    context.setLineDash(pen.dashed ? [4 * pen.width, 2 * pen.width] : []);
    context.strokeStyle = css(pen.colour);
    context.stroke();
  },
  fill() {
    if (!this.brushState) return;
    context.fillStyle = css(this.brushState.colour);
    context.fill('evenodd');
  },
  // Lines run between pixel centres: half a pixel in for odd widths.
  lineOffset() {
    const pen = this.penInForce();
    return !pen || pen.width % 2 ? 0.5 : 0;
  },
  outlineInset() {
    const pen = this.penInForce();
    return pen ? pen.width / 2 : 0;
  },
  segment(x0, y0, x1, y1) {
    const offset = this.lineOffset();
    context.beginPath();
    context.moveTo(x0 + offset, y0 + offset);
    context.lineTo(x1 + offset, y1 + offset);
    this.stroke();
  },

  font(name, height, proportional, face, style) {
    this.fontState = name === '0' ? null : { height, proportional, face, style };
  },
  pen(name, style, width, colour) {
    this.penState = name === '0' ? null : { style, width, colour };
  },
  brush(name, colour) {
    this.brushState = name === '0' ? null : { colour };
  },
  align(horizontal, vertical) {
    this.alignH = horizontal;
    this.alignV = vertical;
  },
  textColour(colour) {
    this.colour = colour;
  },
  // Low 16 bits: the current font's line height; high 16: its width of x.
  charSize() {
    const face = this.currentFace();
    const value = ((Math.round(face.charWidth) & 0xffff) << 16 | (face.lineHeight & 0xffff)) >>> 0;
    this.lastCharSize = value;
    return value;
  },
  text(x, y, bytes) {
    if (bytes === null || bytes.length === 0) return;
    const face = this.currentFace();
    const shown = decode(bytes);
    context.font = face.font;
    const width = context.measureText(shown).width;
    let left = x;
    if (this.alignH === 1) left = x - width / 2;
    else if (this.alignH === 2) left = x - width;
    let baseline = y + face.ascent;
    if (this.alignV === 1) baseline = y;
    else if (this.alignV === 2) baseline = y - face.descent;
    left = Math.round(left);
    baseline = Math.round(baseline);
    context.textAlign = 'left';
    context.textBaseline = 'alphabetic';
    context.fillStyle = css(this.colour);
    context.fillText(shown, left, baseline);
    if (face.underline) {
      const thickness = Math.max(1, Math.round(face.lineHeight / 16));
      context.fillRect(left, baseline + thickness, width, thickness);
    }
  },
  moveTo(x, y) {
    this.x = x;
    this.y = y;
  },
  lineTo(x, y) {
    this.segment(this.x, this.y, x, y);
    this.x = x;
    this.y = y;
  },
  line(x0, y0, x1, y1) {
    this.segment(x0, y0, x1, y1);
    this.x = x1;
    this.y = y1;
  },
  // Rectangles and ellipses keep their ink inside the box's pixels.
  rectangle(x0, y0, x1, y1) {
    const left = Math.min(x0, x1), right = Math.max(x0, x1), top = Math.min(y0, y1), bottom = Math.max(y0, y1);
    if (left === right || top === bottom) return;
    const inset = this.outlineInset();
    context.beginPath();
    context.rect(left + inset, top + inset, Math.max(0, right - left - 2 * inset), Math.max(0, bottom - top - 2 * inset));
    this.fill();
    this.stroke();
  },
  ellipse(x0, y0, x1, y1) {
    const left = Math.min(x0, x1), right = Math.max(x0, x1), top = Math.min(y0, y1), bottom = Math.max(y0, y1);
    if (left === right || top === bottom) return;
    const inset = this.outlineInset();
    const rx = Math.max(0, (right - left) / 2 - inset), ry = Math.max(0, (bottom - top) / 2 - inset);
    if (rx <= 0 || ry <= 0) return;
    context.beginPath();
    context.ellipse((left + right) / 2, (top + bottom) / 2, rx, ry, 0, 0, 2 * Math.PI);
    this.fill();
    this.stroke();
  },
  polygon(xy, count) {
    if (!xy || count < 2) return;
    const offset = this.lineOffset();
    context.beginPath();
    for (let i = 0; i < count; ++i) context.lineTo(xy[2 * i] + offset, xy[2 * i + 1] + offset);
    context.closePath();
    this.fill();
    this.stroke();
  },
};
