// The flight's controls and status below the display: pause, autopilot and
// restart buttons, the vessel's status line and its thrust.
import { tarvik, text } from './host.js';

const pauseButton = document.getElementById('pause');
const autopilotButton = document.getElementById('autopilot');
const statusLine = document.getElementById('status');
const thrustLine = document.getElementById('thrust');

export function togglePause() {
  tarvik._page_set_paused(tarvik._page_paused() ? 0 : 1);
}

export function toggleAutopilot() {
  tarvik._page_set_autopilot(tarvik._page_autopilot() ? 0 : 1);
}

export function showControls() {
  pauseButton.textContent = tarvik._page_paused() ? 'Resume' : 'Pause';
  autopilotButton.textContent = tarvik._page_autopilot() ? 'Autopilot off' : 'Autopilot on';
}

export function showStatus() {
  statusLine.textContent = text(tarvik._page_status());
  statusLine.classList.toggle('alert', tarvik._page_autopilot() !== 0 || tarvik._page_paused() !== 0);
  thrustLine.textContent = text(tarvik._page_thrust_line());
}

pauseButton.addEventListener('click', () => {
  togglePause();
  showControls();
});
autopilotButton.addEventListener('click', () => {
  toggleAutopilot();
  showControls();
});

export function onRestart(restart) {
  document.getElementById('restart').addEventListener('click', restart);
}
