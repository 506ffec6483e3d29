#!/usr/bin/env bash
# Opening a Word file and an HTML file under Xvfb as a person would, through LibreOffice in its sandbox: start
# tavren with the Word file, whose picture is named on a web server of this machine (which counts the requests it
# gets); the document opens in a window named after the file with its text drawn, no request reached the server,
# and Save As writes it as a document that holds the text. Then File > Open... with the HTML file, whose table the
# conversion (a stand-in for LibreOffice, run in the same sandbox) cuts short: the document opens and an alert
# over it says how many of the table's rows are missing. Screenshots of each step are kept in OUT.
#   office_import_scenario.sh TAVREN OUT
set -euo pipefail
tavren=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup
command -v soffice >/dev/null || fail "LibreOffice's soffice is not installed (scripts/debian-packages.txt lists it)"
command -v bwrap >/dev/null || fail "bubblewrap is not installed (scripts/debian-packages.txt lists it)"

# A web server on this machine that notes every request it gets.
python3 - "$work/port" "$work/requests" <<'PY' &
import http.server, sys
class Noting(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[2], 'a') as f: f.write(self.path + '\n')
        self.send_response(404); self.end_headers()
    def log_message(self, *a): pass
server = http.server.HTTPServer(('127.0.0.1', 0), Noting)
open(sys.argv[1], 'w').write(str(server.server_port))
server.serve_forever()
PY
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true; cleanup' EXIT
wait_until 20 "the web server did not start" test -s "$work/port"
port=$(cat "$work/port")
: >"$work/requests"

python3 - "$work/Office Letter.docx" "$port" <<'PY'
import sys, zipfile
path, port = sys.argv[1], sys.argv[2]
w = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ' \
    'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" ' \
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" ' \
    'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"'
big = '<w:rPr><w:sz w:val="56"/></w:rPr>'
picture = ('<w:r><w:drawing><wp:inline><wp:extent cx="952500" cy="952500"/><wp:docPr id="1" name="P"/><a:graphic>'
           '<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:nvPicPr>'
           '<pic:cNvPr id="1" name="p.png"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:link="rIdWeb"/>'
           '</pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="952500" cy="952500"/></a:xfrm>'
           '<a:prstGeom prst="rect"/></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>')
body = ''.join('<w:p><w:bookmarkStart w:id="%d" w:name="_Ref%d"/><w:r>%s<w:t>Dear reader, line %d of the letter.</w:t>'
               '</w:r><w:bookmarkEnd w:id="%d"/></w:p>' % (i, i, big, i, i) for i in range(12))
doc = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document %s><w:body>%s<w:p>%s</w:p></w:body></w:document>' % (w, body, picture)
with zipfile.ZipFile(path, 'w') as z:
    z.writestr('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
    z.writestr('_rels/.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')
    z.writestr('word/document.xml', doc)
    z.writestr('word/_rels/document.xml.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rIdWeb" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="http://127.0.0.1:%s/picture.png" TargetMode="External"/></Relationships>' % port)
PY

start_x_server
# The program's temporary folder, where its conversions work.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

# The RTF the conversion makes names fonts this system may lack: the font-matching panel, when it asks, is
# answered with its proposals.
answer_font_panel() {
  local panel
  if panel=$(find_window "Font Matching" "$1"); then
    activate "$panel"
    xdotool key Return
    wait_window_gone "Font Matching" 20
  fi
}

# 1. The Word file opens, converted in the sandbox, in a window named after it, its text drawn at the top.
"$tavren" "$work/Office Letter.docx" >>"$out/tavren.log" 2>&1 &
app_pid=$!
answer_font_panel 240
win=$(find_window "Office Letter" 60) || fail "no window titled Office Letter"
activate "$win"
top_text() {
  local px py pw ph
  read -r px py pw ph < <(largest_page "$1") || return 1
  [ "$(probe dark "$1" "$px" "$py" "$pw" $((ph / 3)))" -gt 300 ]
}
ppm=$(wait_shot letter 60 "no text at the top of the page" top_text)
not_blank "$ppm" "$win"
[ ! -s "$work/requests" ] || fail "the conversion reached the web server: $(tr '\n' ' ' <"$work/requests")"
no_folder() { ! ls "$TMPDIR" | grep -q '^tavren-import-'; }
wait_until 20 "a conversion folder is left" no_folder

# 2. Save As writes it as a document of its own that holds the letter's text.
save_as "$work/Letter.tavren" '^Letter'
xml_letter() { unzip -p "$work/Letter.tavren" main.xml | grep -aq "line 11 of the letter"; }
wait_until 20 "the saved document does not hold the letter's text" xml_letter

# 3. An HTML file whose conversion loses rows: the document opens and an alert says what is missing. The stand-in
# for the suite is found first on the search path of a second run of the program.
rows=$(for i in $(seq 1 40); do printf '<tr><td>row %s</td></tr>' "$i"; done)
printf 'loses<table>%s</table>\n' "$rows" >"$work/Short Table.html"
mkdir -p "$work/bin"
cat >"$work/bin/soffice" <<'SH'
#!/bin/sh
out=""; file=""
while [ $# -gt 0 ]; do
  case "$1" in --outdir) out="$2"; shift ;; *) file="$1" ;; esac
  shift
done
stem=$(basename "$file"); stem="${stem%.*}"
printf '{\\rtf1 \\trowd\\cellx2000 row 1\\cell\\row \\trowd\\cellx2000 row 2\\cell\\row}' >"$out/$stem.rtf"
SH
chmod +x "$work/bin/soffice"
activate "$win"
xdotool key --clearmodifiers ctrl+q
wait_quit 60
export PATH="$work/bin:$PATH"
start_tavren '^Letter' 120 "$work/Letter.tavren"
xdotool key --clearmodifiers ctrl+o
find_window '^Open$' 20 >/dev/null || fail "no Open dialog"
fill_panel '^Open$' "$work/Short Table.html" || fail "the Open dialog did not take the path"
answer_font_panel 30
alert=$(find_window '^Tavren$' 120) || fail "no alert about the lost rows"
ppm=$(shot_drawn alert "$alert")
grep -q "converted incompletely: “Short Table.html”. The conversion holds only 2 of the 40 table rows" "$out/tavren.log" ||
  fail "the alert does not say how many rows are missing"
xdotool key Return
wait_window_gone '^Tavren$' 20
table=$(find_window "Short Table" 20) || fail "no window for the converted HTML file"
activate "$table"
# The two rows the conversion kept, small text at the page's top.
rows_drawn() {
  local px py pw ph
  read -r px py pw ph < <(largest_page "$1") || return 1
  [ "$(probe dark "$1" "$px" "$py" "$pw" $((ph / 6)))" -gt 60 ]
}
ppm=$(wait_shot table 30 "the table's rows are not drawn" rows_drawn)
not_blank "$ppm" "$table"
echo "office import scenario passed; screenshots in $out"
