#!/usr/bin/env bash
# VelnaroFinder end to end: a copy of the built extension inside a stand-in Velnaro.app
# whose executable records its argument, in a temporary folder.
#   velnaro_finder_end_to_end.sh APPEX FRAMEWORKS
# The menu-words file is read from the account record's home folder. Where a private
# mount namespace can be had, the program runs with an account record whose home is a
# temporary folder; elsewhere the cases that need the file are skipped, and the real home
# is never written.
set -uo pipefail
appex=$1
frameworks=$2

tmp=$(mktemp -d "${TMPDIR:-/tmp}/velnaro-finder-e2e.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
passes=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { passes=$((passes + 1)); }
expect_eq() {  # name actual expected
  if [ "$2" == "$3" ]; then pass; else fail "$1"$'\n'"  got:      $2"$'\n'"  expected: $3"; fi
}

app=$tmp/Velnaro.app
mkdir -p "$app/Contents/MacOS" "$app/Contents/PlugIns"
cat >"$app/Contents/Info.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleExecutable</key><string>Velnaro</string></dict></plist>
PLIST
cat >"$app/Contents/MacOS/Velnaro" <<'APP'
#!/bin/sh
printf '%s\n' "$*" >>"$(dirname "$0")/../../../opened"
echo "the application's own output"
APP
chmod +x "$app/Contents/MacOS/Velnaro"
cp -R "$appex" "$app/Contents/PlugIns/"
ln -s "$frameworks" "$app/Contents/Frameworks"
finder=$app/Contents/PlugIns/VelnaroFinder.appex/Contents/MacOS/VelnaroFinder
opened=$tmp/opened

mkdir -p "$tmp/items/Folder" "$tmp/items/sub" "$tmp/items/Tool.app/Contents" "$tmp/home"
touch "$tmp/items/report.pdf" "$tmp/items/Q3 report.pdf" "$tmp/items/notes.docx"

# A private mount namespace in which /etc/passwd gives the account the home $tmp/home.
sed "s#^\([^:]*:[^:]*:$(id -u):[^:]*:[^:]*:\)[^:]*:#\1$tmp/home:#" /etc/passwd >"$tmp/passwd"
private_home=false
if unshare -m sh -c 'mount --bind "$1" /etc/passwd' sh "$tmp/passwd" 2>/dev/null; then
  private_home=true
fi
real_words=$(getent passwd "$(id -u)" | cut -d: -f6)/.local/share/Velnaro/finder-menu.json

# run NAME [env...] -- ARGS: runs VelnaroFinder in $tmp; sets out, err, status.
run() {
  local -a environment=()
  while [ "$1" != "--" ]; do environment+=("$1"); shift; done
  shift
  local -a command=(env LANGUAGE= LC_ALL= LC_MESSAGES= LANG=C.UTF-8 "${environment[@]}" "$finder" "$@")
  if $private_home; then
    command=(unshare -m sh -c 'mount --bind "$1" /etc/passwd && shift && exec "$@"' sh "$tmp/passwd" "${command[@]}")
  fi
  out=$(cd "$tmp" && "${command[@]}" 2>"$tmp/err")
  status=$?
  err=$(cat "$tmp/err")
}

# Waits (up to 5 s) until the stand-in application has recorded N launches.
wait_for_launches() {
  for _ in $(seq 50); do
    [ "$(wc -l <"$opened" 2>/dev/null || echo 0)" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

item() { printf '{"title":"%s","tag":%s,"action":"choose:","keyEquivalent":""}' "$2" "$1"; }
menu() {  # IMAGE TITLE ITEM...
  local image=$1 title=$2 items
  shift 2
  items=$(IFS=,; echo "$*")
  printf '{"title":"","items":[{"title":"%s","image":%s,"submenu":{"title":"%s","items":[%s]}}]}' \
    "$title" "$image" "$title" "$items"
}
pdf_english=$(menu true Velnaro "$(item 1 Open)" "$(item 2 Print)" "$(item 4 'Convert to Office')" "$(item 5 'Run an action…')")

words_known=true
if ! $private_home && [ -e "$real_words" ]; then
  words_known=false
  echo "skipping the menu-words cases: no private account record, and $real_words exists"
fi

if $words_known; then
  run -- items/report.pdf
  expect_eq "menu for one PDF" "$out|$err|$status" "$pdf_english||0"

  run LANGUAGE=es_ES.UTF-8 -- items/Folder
  expect_eq "Spanish menu for a folder" "$out|$status" "$(menu true Velnaro "$(item 5 'Ejecutar una acción…')")|0"
fi

if $private_home; then
  mkdir -p "$tmp/home/.local/share/Velnaro"
  printf '%s' '{"menu":" Velnaro Pro ","titles":{"print":"Imprimir ya","open":"line\nbreak"}}' \
    >"$tmp/home/.local/share/Velnaro/finder-menu.json"
  run -- items/report.pdf
  expect_eq "menu words from the account's home" "$out|$status" \
    "$(menu true 'Velnaro Pro' "$(item 1 Open)" "$(item 2 'Imprimir ya')" "$(item 4 'Convert to Office')" "$(item 5 'Run an action…')")|0"
  rm -r "$tmp/home/.local"
else
  echo "skipping the menu-words file case: no private mount namespace"
fi

run -- --kind 1 items/report.pdf
expect_eq "container menu" "$out|$err|$status" "null||0"
run -- items/Tool.app
expect_eq "application bundle" "$out|$status" "null|0"
run -- items/report.pdf items/notes.docx
expect_eq "PDF with office document" "$out|$status" "null|0"
run --
expect_eq "no paths" "$out|$err|$status" "null||0"
run -- --kind
expect_eq "malformed arguments" "$out|$err|$status" "|usage: VelnaroFinder [--kind N] [--choose TAG] PATH...|64"

# A tag that the menu does not hold delivers nothing; the next choice is the only launch.
run -- --choose 3 items/report.pdf
expect_eq "choose a tag not offered" "$err|$status" "|0"
run -- --choose 2 items/report.pdf "items/sub/../Q3 report.pdf"
expect_eq "choose print" "$err|$status" "|0"
$words_known && expect_eq "choose prints the menu" "$out" "$pdf_english"
if wait_for_launches 1; then
  sleep 0.3
  expect_eq "the link is the application's only argument" "$(cat "$opened")" \
    "velnaro://finder?a=print&k=finder-example-route&f=$tmp/items/report.pdf&f=$tmp/items/Q3%20report.pdf"
else
  fail "the application was not started"
fi

# The extension copied out of the application: no image, and choosing does nothing.
mkdir -p "$tmp/loose"
cp -R "$appex" "$tmp/loose/"
ln -s "$frameworks" "$tmp/Frameworks"
loose_finder=$finder
finder=$tmp/loose/VelnaroFinder.appex/Contents/MacOS/VelnaroFinder
run -- --choose 5 items/Folder
expect_eq "extension outside the application" "$err|$status" "|0"
$words_known && expect_eq "no image outside the application" "$out" "$(menu false Velnaro "$(item 5 'Run an action…')")"
finder=$loose_finder

# The application cannot be started: exactly one log line.
rm "$app/Contents/MacOS/Velnaro"
run -- --choose 1 items/report.pdf
expect_eq "failed open" "$err|$status" \
  "Velnaro Finder extension: could not open Velnaro: could not start $app/Contents/MacOS/Velnaro: No such file or directory|0"
expect_eq "only the one launch" "$(wc -l <"$opened")" "1"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
