# A file server for the content manager's tests, on 127.0.0.1 only.
# Serves --dir; appends "PATH<TAB>client header<TAB>user agent" per request to --log;
# writes its port to --port-file once it listens. With --cert and --key it speaks TLS.
# Special paths: /to-http/P answers 302 to http://127.0.0.1:PORT/P,
# /to-host/P answers 302 to https://localhost:PORT/P, /to-self/P to https://127.0.0.1:PORT/P,
# /hold/P answers P once the file hold beside the served folder is gone (after 60 s at most).
import argparse, http.server, os, ssl, sys, time

ap = argparse.ArgumentParser()
ap.add_argument('--dir', required=True)
ap.add_argument('--log', required=True)
ap.add_argument('--port-file', required=True)
ap.add_argument('--cert')
ap.add_argument('--key')
a = ap.parse_args()

class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kw):
        super().__init__(*args, directory=a.dir, **kw)

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(a.log, 'a') as f:
            f.write('%s\t%s\t%s\n' % (self.path, self.headers.get('X-Tarven-Client', '-'),
                                      self.headers.get('User-Agent', '-')))
        port = self.server.server_address[1]
        for prefix, target in (('/to-http/', 'http://127.0.0.1:%d/' % port),
                               ('/to-host/', 'https://localhost:%d/' % port),
                               ('/to-self/', 'https://127.0.0.1:%d/' % port)):
            if self.path.startswith(prefix):
                self.send_response(302)
                self.send_header('Location', target + self.path[len(prefix):])
                self.send_header('Content-Length', '0')
                self.end_headers()
                return
        if self.path.startswith('/hold/'):
            hold = os.path.join(os.path.dirname(os.path.abspath(a.dir)), 'hold')
            until = time.time() + 60
            while os.path.exists(hold) and time.time() < until:
                time.sleep(0.05)
            self.path = self.path[len('/hold'):]
        return super().do_GET()

class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

srv = Server(('127.0.0.1', 0), Handler)
if a.cert:
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(a.cert, a.key)
    srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
tmp = a.port_file + '.tmp'
with open(tmp, 'w') as f:
    f.write(str(srv.server_address[1]))
os.rename(tmp, a.port_file)
srv.serve_forever()
