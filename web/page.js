// The page: the display's canvas, its frame and buttons, the input box, the
// keys and the flight controls (the modules in page/), around the
// WebAssembly image of the module and its host (tarvik.js, tarvik.wasm).
// The run is kept on window.tarvikPage (page/record.js) to be replayed
// with tarvik-sim; its command(line) runs a command as the page's input does.
import createTarvik from './tarvik.js';
import { endDraw, noteHostLine, record, reportScriptError, startDraw, startRun } from './page/record.js';
import { painter } from './page/canvas_painter.js';
import { showControls, showStatus, onRestart } from './page/controls.js';
import { buildFrame, repeatHeldButton, showLabels } from './page/frame.js';
import { afterInput, command, connect, forgetVessel, noteCommandLine, tarvik, vesselLine } from './page/host.js';
import { followBox, resetBox } from './page/input_box.js';
import './page/keys.js';

// What the image calls on the page (web/canvas.js).
const imports = {
  surface: painter,
  hostLine: noteHostLine,
  commandLine: noteCommandLine,
};

// What a command may have changed: the box, the labels, the controls.
function showInputState() {
  followBox();
  showLabels();
  showControls();
}
afterInput(showInputState);
record.command = command;

function begin() {
  if (record.ready) tarvik._page_end();
  startRun();
  forgetVessel();
  resetBox();
  if (!tarvik._page_begin()) reportScriptError('the host could not start the display');
  buildFrame();
  showInputState();
}
onRestart(() => begin());

function drawFrame() {
  painter.begin();
  startDraw();
  const result = tarvik._page_draw();
  const lines = endDraw();
  if (result < 0) return;
  record.lastDraw = { lines: lines, result: result, vessel: vesselLine(), charSize: painter.lastCharSize };
  if (record.firstFrameMs === null) record.firstFrameMs = performance.now();
}

let lastTime = null;
function tick(now) {
  const seconds = lastTime === null ? 0 : (now - lastTime) / 1000;
  lastTime = now;
  repeatHeldButton();
  tarvik._page_advance(seconds);
  drawFrame();
  showLabels();
  followBox();
  showStatus();
  requestAnimationFrame(tick);
}

// The image, compiled by index.html's script while the page's scripts
// loaded, made an instance of with the loader's imports.
function instantiateWasm(wasmImports, done) {
  window.tarvikImage.then((compiled) => WebAssembly.instantiate(compiled, wasmImports))
    .then((instance) => done(instance), (error) => reportScriptError('the image did not load: ' + error));
  return {};  // its exports come through done
}

// The image starts while the fonts load; the display starts once both are
// in, so that its first draw measures its text in the page's faces.
const image = createTarvik({
  page: imports, instantiateWasm, print: (line) => console.log(line), printErr: (line) => console.warn(line),
});
Promise.all([
  document.fonts.load('16px "Liberation Sans"'),
  document.fonts.load('bold 16px "Liberation Sans"'),
  document.fonts.load('16px "Liberation Mono"'),
]).then(() => image)
  .then((module) => {
    connect(module);
    begin();
    record.ready = true;
    drawFrame();
    requestAnimationFrame(tick);
  });
