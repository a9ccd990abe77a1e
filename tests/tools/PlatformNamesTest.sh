#!/usr/bin/env bash
# tools/check-platform-names on a small tree: it names every game name under platform/ by file
# and line, and lets words that only contain one, and the allowed ones, pass.
set -euo pipefail
check=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/game/menus" "$root/platform/ui"
cat > "$root/game/registry.cpp" <<'CPP'
    r.add<Tumbler>("Tumbler");
    r.add<Analytics>("Analytics");
    r.addGenerator("Dunes", generateDunes);
CPP
echo '    r.add<knobTurn>("knobTurn");' > "$root/game/menus/registerMenuComponents.cpp"
printf '// TumblerBox, Dunesque and MainScenery are other words.\n// Analytics is the runtime'"'"'s own.\n' \
  > "$root/platform/ui/Fine.h"

fail() { echo "FAIL: $*"; echo "$out"; exit 1; }
out=$("$check" "$root" 2>&1) || fail "a clean tree was refused"

printf 'int a;  // Tumbler\nint b;\nauto s = "MainScene";  // knobTurn\nauto d = "DuneCrest-save";\nvoid Dunes();\n' \
  > "$root/platform/ui/Bad.cpp"
if out=$("$check" "$root" 2>&1); then fail "a tree naming the game passed"; fi
for want in "platform/ui/Bad.cpp:1: Tumbler" "platform/ui/Bad.cpp:3: MainScene" \
            "platform/ui/Bad.cpp:3: knobTurn" "platform/ui/Bad.cpp:4: DuneCrest" \
            "platform/ui/Bad.cpp:5: Dunes"; do
  grep -qxF "$want" <<<"$out" || fail "missing: $want"
done
if grep -q "Fine.h" <<<"$out"; then fail "flagged a word that only contains a name"; fi

rm "$root/game/registry.cpp" "$root/game/menus/registerMenuComponents.cpp"
if out=$("$check" "$root" 2>&1); then fail "passed without a registry to read the names from"; fi
echo "check-platform-names: every case passed"
