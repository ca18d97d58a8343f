// The page's record of its run, kept on window.tarvikPage so that the run
// can be replayed with tarvik-sim and compared line for line: the commands
// the page ran (with the vessel's state written before each whenever the
// world has moved), what the host printed, the last draw's trace, and the
// errors of the page's scripts and of the host, which the page also shows.
export const record = {
  ready: false,
  firstFrameMs: null,  // ms from the start of the page's load to its first drawn frame
  commands: [],        // the run as a script
  output: [],          // what the host printed, outside draws
  lastDraw: null,      // {lines, result, vessel, charSize}: the last frame's draw
  scriptErrors: [],    // errors of the page's scripts
  hostErrors: [],      // "error: ..." lines of the host
};
window.tarvikPage = record;

let drawLines = null;  // the host's lines of the draw in progress: its trace

function showErrors() {
  const element = document.getElementById('errors');
  const all = record.scriptErrors.concat(record.hostErrors);
  element.hidden = all.length === 0;
  element.textContent = all.join('\n');
}

export function reportScriptError(text) {
  record.scriptErrors.push(text);
  showErrors();
}
window.addEventListener('error', (event) => reportScriptError(String(event.message || event.error)));
window.addEventListener('unhandledrejection', (event) => reportScriptError(String(event.reason)));

// A new run: nothing of the last one is kept.
export function startRun() {
  record.commands = [];
  record.output = [];
  record.lastDraw = null;
}

// A line the host printed: during a draw a line of its trace.
export function noteHostLine(line) {
  if (drawLines) drawLines.push(line);
  else record.output.push(line);
  if (line.startsWith('error: ')) {
    record.hostErrors.push(line);
    showErrors();
  }
}

export function noteCommand(line) {
  record.commands.push(line);
}

export function startDraw() {
  drawLines = [];
}

// The draw's trace lines, which the record keeps when the draw was made.
export function endDraw() {
  const lines = drawLines;
  drawLines = null;
  return lines;
}
