# ./run web [PORT]: build the web page in build/web, then serve it on
# localhost (default port 8000) until Ctrl+C. The folder's files are static:
# any web server can serve them.
# Sourced by ./run, which has already checked the packages.

port=${1:-8000}
build_linux build/linux
if [ ! -f build/web/index.html ]; then
  echo "web: the page was not built (is Emscripten installed?)" >&2
  exit 1
fi
echo "Tarvik in a browser: http://127.0.0.1:$port/  (files in build/web; Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
