// Serves the browser build's folder on 127.0.0.1 (only this machine can reach it).
//   node scripts/web/serve.mjs DIR [PORT]     PORT 0 picks a free one
// Prints the address on one line once it listens.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve } from 'node:path';

const root = resolve(process.argv[2] || 'build-web/game');
const port = Number(process.argv[3] ?? 8080);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json', '.css': 'text/css',
};

export function startServer(dir, listenPort, onReady) {
  const server = createServer((req, res) => {
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path === '/') path = '/game_web.html';
    const file = normalize(join(dir, path));
    let size = 0;
    try {
      if (!file.startsWith(dir + '/')) throw new Error('outside');
      size = statSync(file).size;
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
      return;
    }
    res.writeHead(200, {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Content-Length': size,
      'Cache-Control': 'no-cache',
    });
    createReadStream(file).pipe(res);
  });
  server.listen(listenPort, '127.0.0.1', () => onReady(server, server.address().port));
  return server;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  startServer(root, port, (_server, p) => {
    console.log(`The game is served at http://127.0.0.1:${p}/ (Ctrl-C stops)`);
  });
}
