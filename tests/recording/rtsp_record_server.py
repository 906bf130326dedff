#!/usr/bin/python3
"""An RTSP server on 127.0.0.1 that takes published streams, for the publishing tests:
GStreamer's RTSP server in record mode. What a client records at
rtsp://127.0.0.1:<port>/<name> is written, as it comes, to <folder>/<name>.ts (H.264 in
MPEG-TS). With a user and password, recording needs them (Basic authentication).

    rtsp_record_server.py <port> <folder> [<user> <password>]
"""
import os
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402


class RecordFactory(GstRtspServer.RTSPMediaFactory):
    def __init__(self, folder):
        super().__init__()
        self.folder = folder
        self.set_transport_mode(GstRtspServer.RTSPTransportMode.RECORD)
        self.set_latency(50)

    def do_create_element(self, url):
        name = os.path.basename(url.abspath) or "stream"
        location = os.path.join(self.folder, name + ".ts")
        return Gst.parse_launch(
            "( rtph264depay name=depay0 ! h264parse config-interval=-1 ! mpegtsmux "
            f"! filesink location={location} sync=false )")


def main():
    port, folder = sys.argv[1], sys.argv[2]
    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(port)
    factory = RecordFactory(folder)
    if len(sys.argv) > 4:
        auth = GstRtspServer.RTSPAuth()
        token = GstRtspServer.RTSPToken()
        token.set_string(GstRtspServer.RTSP_TOKEN_MEDIA_FACTORY_ROLE, "publisher")
        auth.add_basic(GstRtspServer.RTSPAuth.make_basic(sys.argv[3], sys.argv[4]), token)
        server.set_auth(auth)
        factory.add_role_from_structure(Gst.Structure.from_string(
            "publisher, media.factory.access=(boolean)true, "
            "media.factory.construct=(boolean)true")[0])
    mounts = server.get_mount_points()
    for index in range(1, 9):
        mounts.add_factory(f"/window{index}", factory)
    if server.attach(None) == 0:
        sys.exit(f"rtsp_record_server: cannot listen on 127.0.0.1:{port}")
    print(f"rtsp_record_server: listening on 127.0.0.1:{port}", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
