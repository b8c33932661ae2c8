// Once visited, the site works without the network (sw.js) and can be installed from the browser.
if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('no offline copy:', e.message));
  });
}
