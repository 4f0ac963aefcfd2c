// Serves a static site folder on loopback:
//   node scripts/lib/serve-web.mjs DIR [PORT] [--database URL]
// Prints "Serving http://127.0.0.1:PORT/" once it listens (PORT 0: any free port). Every file
// carries its ETag and must be revalidated (no-cache): an unchanged file costs a 304, and a
// new build is seen at once. With a database, the profile database's records (paths ending in
// ".json") are passed on to it, so the page finds its database at its own origin.
// server.requests lists what was answered: path, status, bytes.
import { createHash } from 'node:crypto';
import { createServer, request as httpRequest } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
};

// The request as the database's own, its answer as it came.
function forward(req, res, database) {
  const base = new URL(database);
  // Only the path and query go over: the address never picks another host.
  const asked = new URL(req.url, 'http://x');
  const target = new URL(base.origin + base.pathname.replace(/\/$/, '') + asked.pathname + asked.search);
  const up = httpRequest(target, { method: req.method, headers: { ...req.headers, host: target.host } },
                         (answer) => {
                           res.writeHead(answer.statusCode, answer.headers);
                           answer.pipe(res);
                         });
  up.on('error', () => {
    if (!res.headersSent) res.writeHead(502).end();
    else res.destroy();
  });
  req.pipe(up);
}

export function serve(dir, port = 0, host = '127.0.0.1', { database } = {}) {
  const root = resolve(dir);
  const requests = [];
  const server = createServer(async (req, res) => {
    const answered = { path: req.url, status: 0, bytes: 0 };
    res.on('finish', () => requests.push({ ...answered, status: res.statusCode }));
    try {
      if (server.database && new URL(req.url, 'http://x').pathname.endsWith('.json')) {
        forward(req, res, server.database);
        return;
      }
      if (req.method !== 'GET' && req.method !== 'HEAD') {
        res.writeHead(405, { Allow: 'GET, HEAD' }).end();
        return;
      }
      let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = resolve(join(root, path));
      // Nothing outside the site folder, whatever the address says.
      if (file !== root && !file.startsWith(root + sep)) {
        res.writeHead(404).end();
        return;
      }
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      const etag = '"' + createHash('sha256').update(body).digest('base64url').slice(0, 27) + '"';
      const headers = { 'Cache-Control': 'no-cache', ETag: etag, 'X-Content-Type-Options': 'nosniff' };
      const asked = (req.headers['if-none-match'] || '').split(',').map((t) => t.trim());
      if (asked.includes(etag) || asked.includes('*')) {
        res.writeHead(304, headers).end();
        return;
      }
      res.writeHead(200, {
        ...headers,
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
      });
      if (req.method !== 'HEAD') answered.bytes = body.length;
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      if (!res.headersSent) res.writeHead(404).end();
    }
  });
  server.requests = requests;
  server.database = database;  // may be set once the database is up
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const at = args.indexOf('--database');
  const database = at >= 0 ? args.splice(at, 2)[1] : undefined;
  const [dir, port] = args;
  if (!dir || (at >= 0 && !/^https?:\/\//.test(database || ''))) {
    console.error('usage: node serve-web.mjs DIR [PORT] [--database http://HOST:PORT/]');
    process.exit(2);
  }
  const server = await serve(dir, Number(port || 0), '127.0.0.1', { database });
  console.log(`Serving http://127.0.0.1:${server.address().port}/`);
}
