#!/usr/bin/python3
"""An RTSP server on 127.0.0.1 for the stream library's tests: GStreamer's RTSP server
serving 75 % colour bars as H.264 at rtsp://127.0.0.1:<port>/bars.

    rtsp_server.py <port> [<width>x<height> [<frames per second>]]
"""
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402


def main():
    port = sys.argv[1]
    width, height = (int(v) for v in (sys.argv[2] if len(sys.argv) > 2 else "720x576").split("x"))
    rate = sys.argv[3] if len(sys.argv) > 3 else "25"
    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(port)
    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch(
        "( videotestsrc pattern=smpte75 is-live=true "
        f"! video/x-raw,width={width},height={height},framerate={rate}/1 "
        "! videoconvert ! x264enc tune=zerolatency speed-preset=ultrafast "
        f"key-int-max={rate} ! rtph264pay name=pay0 pt=96 config-interval=1 )")
    factory.set_shared(True)
    server.get_mount_points().add_factory("/bars", factory)
    if server.attach(None) == 0:
        sys.exit(f"rtsp_server: cannot listen on 127.0.0.1:{port}")
    print(f"rtsp_server: listening on 127.0.0.1:{port}", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
