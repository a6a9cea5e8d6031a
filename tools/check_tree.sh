#!/usr/bin/env bash
# Checks the rules of the tree: only platform/host includes SDL; only platform/ includes a host
# header; each folder includes only the folders below it; no weak definition under game/ or setup/
# (a stand-in is an ordinary definition, so a second one is a link error); every source file is
# compiled by some target; the sources carry no design-document section numbers; every source is
# formatted; the README's list of what is not built names every file that holds stand-ins.
#   tools/check_tree.sh              run the checks (status 1 on a failure)
#   tools/check_tree.sh --stand-ins  list the stand-ins left: file, what replaces them, their names
set -euo pipefail
cd "$(dirname "$0")/.."

# The files the tree holds: tracked ones and new ones not yet added (the build folders are ignored).
tree_files() {
    git ls-files --cached --others --exclude-standard -- "$@" | sort -u | while read -r f; do
        [ -e "$f" ] && echo "$f"
    done
}

# Each stand-in file's opening comment: "Stand-ins until <what> land(s): <names and how they act>".
# Prints "<file>: <name> ..." with the names the comment gives that the file's code uses.
stand_ins() {
    local f
    for f in $(tree_files 'game/*.cpp' 'setup/*.cpp'); do
        awk -v file="$f" '
            NR == 1 || opening {
                if ($0 ~ /^\/\//) { sub(/^\/\/ ?/, ""); comment = comment " " $0; opening = 1; next }
                opening = 0
            }
            /^[ \t]*#/ { next }
            {
                line = $0
                sub(/\/\/.*/, "", line)
                n = split(line, words, /[^A-Za-z0-9_]+/)
                for (i = 1; i <= n; i++) used[words[i]] = 1
            }
            END {
                at = index(comment, "Stand-ins until ")
                if (!at) exit
                text = substr(comment, at + length("Stand-ins until "))
                colon = index(text, ":")
                n = split(substr(text, colon + 1), words, /[^A-Za-z0-9_]+/)
                names = ""
                for (i = 1; i <= n; i++)
                    if (words[i] ~ /^[A-Za-z_]/ && words[i] in used && !(words[i] in seen)) {
                        seen[words[i]] = 1
                        names = names " " words[i]
                    }
                printf "%s:%s\n", file, names
            }' "$f"
    done
}

if [ "${1:-}" = "--stand-ins" ]; then
    stand_ins
    exit 0
fi

status=0
fail() {
    echo "$1" >&2
    shift
    printf '%s\n' "$@" >&2
    status=1
}
sources=$(tree_files '*.h' '*.cpp' '*.cc')

bad=$(grep -lE '#\s*include\s*[<"]SDL' $sources | grep -v '^platform/host/' || true)
[ -z "$bad" ] || fail "SDL included outside platform/host:" "$bad"

bad=$(grep -lE '#\s*include\s*"platform/host/' $sources | grep -v '^platform/' || true)
[ -z "$bad" ] || fail "platform/host header included outside platform/:" "$bad"

# The include direction: utility and engine use platform; audio uses utility and platform; setup and
# game use any of those but not each other; platform uses only platform, and its host nothing else;
# tools/, tests/ and bench/ may include any folder.
bad=$(grep -HE '^\s*#\s*include\s*"[a-z_]+/' $sources | awk -F: '
    {
        file = $1
        folder = $2
        sub(/^[^"]*"/, "", folder)
        sub(/\/.*/, "", folder)
        if (folder !~ /^(platform|engine|utility|audio|setup|game|tools|tests|bench)$/) next
        split(file, parts, "/")
        own = parts[1]
        if (own ~ /^(tools|tests|bench)$/ || folder == own) next
        if (own == "platform") {
            if (parts[2] == "host" && $2 !~ /"platform\/host\//) print file ": " $2
            next
        }
        allowed["engine"] = " platform "
        allowed["utility"] = " platform "
        allowed["audio"] = " utility platform "
        allowed["setup"] = " engine utility audio platform "
        allowed["game"] = " engine utility audio platform "
        if (!(own in allowed) || index(allowed[own], " " folder " ") == 0) print file ": " $2
    }' || true)
[ -z "$bad" ] || fail "includes against the folders' direction:" "$bad"

bad=$(grep -lE '__attribute__\s*\(\(\s*(__)?weak|#\s*pragma\s+weak|\[\[\s*gnu::weak' \
    $(tree_files 'game/*' 'setup/*') 2>/dev/null || true)
[ -z "$bad" ] || fail "weak definitions under game/ or setup/ (make them ordinary ones):" "$bad"

# Every source file is compiled by some target of a fresh configuration.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if cmake -S . -B "$scratch" -DQX_TESTS=ON -DQX_BENCH=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    >"$scratch/configure.log" 2>&1; then
    compiled=$(grep -oE '"file": "[^"]+"' "$scratch/compile_commands.json" | sed -E 's/^"file": "//; s/"$//' |
        sed "s|^$PWD/||" | sort -u)
    bad=$(comm -23 <(tree_files '*.cpp' '*.cc' '*.c') <(echo "$compiled") || true)
    [ -z "$bad" ] || fail "source files no target compiles:" "$bad"
else
    fail "the build does not configure:" "$(tail -20 "$scratch/configure.log")"
fi

bad=$(grep -lE 'Part [0-9]+\.[0-9]{2,3}' $sources || true)
[ -z "$bad" ] || fail "design-document section numbers in sources:" "$bad"

bad=$(clang-format --dry-run -Werror $sources 2>&1 | grep -oE '^[^:]+\.(h|cpp|cc):' | sort -u || true)
[ -z "$bad" ] || fail "files not formatted by .clang-format (run: clang-format -i FILE):" "$bad"

# The README's "What it does not do" names each file that holds stand-ins, and no other.
listed=$(awk '/^## /{inside = ($0 == "## What it does not do")} inside' README.md |
    grep -oE '(game|setup)/[A-Za-z0-9_/]+\.cpp' | sort -u || true)
bad=$(stand_ins | grep -E ':$' || true)
[ -z "$bad" ] || fail "stand-in comments that name none of the file's routines:" "$bad"
holding=$(stand_ins | cut -d: -f1 | sort -u)
bad=$(comm -3 <(printf "%s\n" $listed) <(printf "%s\n" $holding) | sed -E 's/^\t(.*)/\1 (holds stand-ins, not listed)/; t; s/$/ (listed, holds none)/' || true)
[ -z "$bad" ] || fail "README's \"What it does not do\" and the stand-ins (tools/check_tree.sh --stand-ins) differ:" "$bad"
exit $status
