#!/usr/bin/python3
"""An HTTP server on 127.0.0.1 for the stream library's tests, serving colour bars as
MJPEG (multipart/x-mixed-replace) at 25 frames a second, and the faults a camera shows:

    /bars.mjpg     the stream
    /private.mjpg  the stream, for user "viewer" with password "right" only
    /stall.mjpg    ten pictures, then nothing on a connection that stays open
    /page.html     a web page, not a stream

    mjpeg_server.py <port>
"""
import base64
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BOUNDARY = "frame"
FRAME_TIME = 1 / 25


def make_pictures():
    """A second of 75 % colour bars as JPEG pictures, made with the ffmpeg tool."""
    data = subprocess.run(
        ["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "smptebars=size=640x480:rate=25",
         "-frames:v", "25", "-q:v", "3", "-f", "image2pipe", "-c:v", "mjpeg", "-"],
        check=True, stdout=subprocess.PIPE).stdout
    pictures, start = [], 0
    while True:
        end = data.find(b"\xff\xd9", start)
        if end < 0:
            return pictures
        pictures.append(data[start:end + 2])
        start = end + 2


PICTURES = make_pictures()
RIGHT = "Basic " + base64.b64encode(b"viewer:right").decode()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path == "/page.html":
            body = b"<html><body>Camera settings</body></html>"
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        if self.path == "/private.mjpg" and self.headers.get("Authorization") != RIGHT:
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="camera"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path not in ("/bars.mjpg", "/private.mjpg", "/stall.mjpg"):
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", f"multipart/x-mixed-replace;boundary={BOUNDARY}")
        self.end_headers()
        sent = 0
        try:
            while True:
                if self.path == "/stall.mjpg" and sent == 10:
                    # The camera hangs: the connection stays open, nothing more comes.
                    while True:
                        time.sleep(1)
                picture = PICTURES[sent % len(PICTURES)]
                self.wfile.write(
                    f"--{BOUNDARY}\r\nContent-Type: image/jpeg\r\n"
                    f"Content-Length: {len(picture)}\r\n\r\n".encode() + picture + b"\r\n")
                self.wfile.flush()
                sent += 1
                time.sleep(FRAME_TIME)
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    server = ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
    server.daemon_threads = True
    print(f"mjpeg_server: listening on 127.0.0.1:{sys.argv[1]}", flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    threading.Event().wait()


if __name__ == "__main__":
    main()
