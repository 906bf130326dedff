#!/bin/sh
# nginx with its RTMP module on 127.0.0.1, for the publishing tests: started in the
# foreground with a configuration, logs and pid file of its own in a folder, never as a
# service. Streams published to rtmp://127.0.0.1:<port>/live/<name> are also recorded
# there as <name>.flv. With a key, publishing needs "?key=<key>" after the stream name:
# nginx asks its own HTTP side on the next port, which answers 403 to any other.
#
#     nginx_rtmp.sh <port> <folder> [<key>]
set -eu
port=$1
folder=$2
key=${3-}
module=/usr/lib/nginx/modules/ngx_rtmp_module.so
[ -x /usr/sbin/nginx ] && [ -f "$module" ] || { echo "nginx_rtmp: nginx or its RTMP module is missing" >&2; exit 77; }
mkdir -p "$folder"
notify=""
http=""
if [ -n "$key" ]; then
  notify="notify_method get; on_publish http://127.0.0.1:$((port + 1))/publish;"
  http="http {
  access_log off;
  client_body_temp_path $folder/body;
  proxy_temp_path $folder/proxy;
  fastcgi_temp_path $folder/fastcgi;
  uwsgi_temp_path $folder/uwsgi;
  scgi_temp_path $folder/scgi;
  server {
    listen 127.0.0.1:$((port + 1));
    location /publish {
      if (\$arg_key != \"$key\") { return 403; }
      return 204;
    }
  }
}"
fi
cat > "$folder/nginx.conf" <<CONF
load_module $module;
daemon off;
master_process off;
pid $folder/nginx.pid;
error_log $folder/error.log info;
events { worker_connections 64; }
rtmp {
  server {
    listen 127.0.0.1:$port;
    application live {
      live on;
      record all;
      record_path $folder;
      record_unique off;
      $notify
    }
  }
}
$http
CONF
exec /usr/sbin/nginx -p "$folder" -c "$folder/nginx.conf" -e "$folder/error.log"
