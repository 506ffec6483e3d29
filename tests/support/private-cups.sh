#!/usr/bin/env bash
# A CUPS server of the tests' own, in a folder, with one PDF printer "TavrenPDF" (cups-pdf) whose files land in
# FOLDER/out; it listens on a socket in the folder only, so it never meets a server of the system.
# The folders above FOLDER must let other users through: the printer's filters run as the printing system's user.
#   private-cups.sh start FOLDER   starts it and prints the socket (the value for CUPS_SERVER)
#   private-cups.sh stop FOLDER    stops it and removes the printer's configuration
# cups-pdf reads the configuration of a printer instance from /etc/cups/cups-pdf-INSTANCE.conf: the instance is made
# from the folder, so that servers started at once keep apart.
set -euo pipefail

command=${1:?start or stop}
folder=$(realpath -m "${2:?the folder of the server}")
instance=tavren-$(printf '%s' "$folder" | md5sum | cut -c1-12)
instance_conf=/etc/cups/cups-pdf-$instance.conf

case "$command" in
start)
  for tool in cupsd lpadmin; do
    command -v "$tool" >/dev/null 2>&1 || { echo "private-cups: $tool is missing (scripts/debian-packages.txt)" >&2; exit 1; }
  done
  [ -x /usr/lib/cups/backend/cups-pdf ] || { echo "private-cups: printer-driver-cups-pdf is missing" >&2; exit 1; }
  mkdir -p "$folder"/{spool,cache,state,log,tmp,out}
  chmod 1777 "$folder/tmp" "$folder/out" "$folder/spool"
  cat > "$folder/cupsd.conf" <<EOF
Listen $folder/cups.sock
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat > "$folder/cups-files.conf" <<EOF
ServerRoot $folder
RequestRoot $folder/spool
CacheDir $folder/cache
StateDir $folder/state
TempDir $folder/tmp
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
Printcap $folder/printcap
FileDevice No
EOF
  cat > "$instance_conf" <<EOF
Out $folder/out
AnonDirName $folder/out
Label 0
UserUMask 0000
Grp root
EOF
  cupsd -f -c "$folder/cupsd.conf" -s "$folder/cups-files.conf" > "$folder/log/cupsd.out" 2>&1 &
  echo $! > "$folder/cupsd.pid"
  for _ in $(seq 100); do
    [ -S "$folder/cups.sock" ] && break
    sleep 0.1
  done
  [ -S "$folder/cups.sock" ] || { echo "private-cups: cupsd did not start" >&2; cat "$folder/log/cupsd.out" >&2; exit 1; }
  # The queue's PostScript is made by pdftocairo, which keeps the text of the pages as text (the default renderer
  # draws it as outlines), so that the printed file reads back with pdftotext.
  CUPS_SERVER="$folder/cups.sock" lpadmin -p TavrenPDF -v "cups-pdf:/$instance" \
    -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E -o printer-is-shared=false \
    -o pdftops-renderer-default=pdftocairo 2>/dev/null
  CUPS_SERVER="$folder/cups.sock" lpadmin -d TavrenPDF 2>/dev/null
  echo "$folder/cups.sock"
  ;;
stop)
  if [ -f "$folder/cupsd.pid" ]; then
    pid=$(cat "$folder/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    rm -f "$folder/cupsd.pid"
  fi
  rm -f "$instance_conf"
  ;;
*)
  echo "usage: private-cups.sh start|stop FOLDER" >&2
  exit 2
  ;;
esac
