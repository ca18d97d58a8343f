// The imports of the page's WebAssembly image: the drawing surface's
// operations and the host's output lines, each handed to the page script
// (Module.page, see page.js; the surface is page/canvas_painter.js) with the
// module's bytes as they are.
mergeInto(LibraryManager.library, {
  canvas_font: function (name, height, proportional, face, style) {
    Module.page.surface.font(UTF8ToString(name), height, proportional !== 0, UTF8ToString(face), style);
  },
  canvas_pen: function (name, style, width, colour) {
    Module.page.surface.pen(UTF8ToString(name), style, width, colour >>> 0);
  },
  canvas_brush: function (name, colour) {
    Module.page.surface.brush(UTF8ToString(name), colour >>> 0);
  },
  canvas_align: function (horizontal, vertical) {
    Module.page.surface.align(horizontal, vertical);
  },
  canvas_text_colour: function (colour) {
    Module.page.surface.textColour(colour >>> 0);
  },
  canvas_char_size: function () {
    return Module.page.surface.charSize() >>> 0;
  },
  canvas_text: function (x, y, bytes, length) {
    var text = bytes === 0 ? null : HEAPU8.slice(bytes, bytes + Math.max(0, length));
    Module.page.surface.text(x, y, text);
  },
  canvas_move_to: function (x, y) {
    Module.page.surface.moveTo(x, y);
  },
  canvas_line_to: function (x, y) {
    Module.page.surface.lineTo(x, y);
  },
  canvas_line: function (x0, y0, x1, y1) {
    Module.page.surface.line(x0, y0, x1, y1);
  },
  canvas_rectangle: function (x0, y0, x1, y1) {
    Module.page.surface.rectangle(x0, y0, x1, y1);
  },
  canvas_ellipse: function (x0, y0, x1, y1) {
    Module.page.surface.ellipse(x0, y0, x1, y1);
  },
  canvas_polygon: function (points, count) {
    var xy = points === 0 ? null : HEAP32.slice(points >> 2, (points >> 2) + 2 * Math.max(0, count));
    Module.page.surface.polygon(xy, count);
  },
  page_host_line: function (line) {
    Module.page.hostLine(UTF8ToString(line));
  },
  page_command_line: function (line) {
    Module.page.commandLine(UTF8ToString(line));
  },
});
