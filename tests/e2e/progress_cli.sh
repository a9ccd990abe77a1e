#!/usr/bin/env bash
# Progress carried on the command line: --export-progress on one data folder, --import-progress
# into an empty one gives everything back and keeps a backup; a damaged, foreign, too new, cut
# or too large file fails with a reason and a non-zero exit, and changes nothing.
# Usage: progress_cli.sh GAME WORKDIR
set -uo pipefail
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

run_script() {  # DATA_DIR LINES...: runs an automation script on that folder
  local dir=$1; shift
  printf '%s\n' "$@" > "$work/script.txt"
  "$game" --headless --data-dir "$dir" --script "$work/script.txt" > "$work/script.out" 2>&1
}

run_script "$work/a" "store set TotalCoins int 777" "store set CarColor3 int 1" \
  "store set SoundValue float 0.25" "store set ByDefault int 1" "store set Car2 int 3" "quit" ||
  fail "setting up a"
out=$("$game" --data-dir "$work/a" --export-progress "$work/p.json" 2>&1) || fail "export: $out"
[[ $out == *"$work/p.json"* ]] || fail "the export does not say where: $out"

out=$("$game" --data-dir "$work/b" --import-progress "$work/p.json" 2>&1) || fail "import: $out"
run_script "$work/b" "expect store TotalCoins == 777" "expect store CarColor3 == 1" \
  "expect store SoundValue == 0.25" "expect store Car2 == 3" "quit" ||
  fail "the imported progress: $(cat "$work/script.out")"
backups=("$work"/b/dunecrest-progress-backup-*.json)
[[ ${#backups[@]} == 1 && -f ${backups[0]} ]] || fail "no backup in b"
[[ $out == *"${backups[0]}"* ]] || fail "the import does not say where the backup is: $out"

# Each bad file: exit 1, its reason on stderr, b untouched and no new backup.
bad() {  # NAME REASON: $work/bad.json is the file
  local err
  if err=$("$game" --data-dir "$work/b" --import-progress "$work/bad.json" 2>&1 >/dev/null); then
    fail "$1: imported"
  fi
  [[ $err == *"$2"* ]] || fail "$1: no \"$2\" in: $err"
  run_script "$work/b" "expect store TotalCoins == 777" "quit" || fail "$1: b changed"
  local now=("$work"/b/dunecrest-progress-backup-*.json)
  [[ ${#now[@]} == 1 ]] || fail "$1: a backup was written"
}
sed 's/"TotalCoins": 777/"TotalCoins": 999999/' "$work/p.json" > "$work/bad.json"
bad damaged "checksum does not match"
head -c 120 "$work/p.json" > "$work/bad.json"
bad truncated "cut short"
sed -E 's/"formatVersion": [0-9]+/"formatVersion": 99/' "$work/p.json" > "$work/bad.json"
bad too-new "update the game"
echo '{"format": "racing-saves", "formatVersion": 1}' > "$work/bad.json"
bad foreign "not this game's progress"
printf 'PK\003\004 not ours' > "$work/bad.json"
bad not-ours "not a progress file"
truncate -s 2M "$work/bad.json"
bad too-large "too large"
rm -f "$work/bad.json"
bad missing "no such file"

# An export never replaces a file that is not exported progress (the store's own, say); it
# replaces an older export.
before=$(md5sum < "$work/b/progress.db")
if "$game" --data-dir "$work/b" --export-progress "$work/b/progress.db" > /dev/null 2>&1; then
  fail "exported over the store's file"
fi
[[ $(md5sum < "$work/b/progress.db") == "$before" ]] || fail "the store's file changed"
"$game" --data-dir "$work/b" --export-progress "$work/p.json" > /dev/null 2>&1 ||
  fail "an export over an older one was refused"

if "$game" --data-dir "$work/b" --import-progress "$work/p.json" --export-progress "$work/x.json" \
  > /dev/null 2>&1; then
  fail "both options at once were accepted"
fi

[[ $failures == 0 ]] && echo "progress on the command line: all passed"
exit $((failures > 0))
