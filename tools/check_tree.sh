#!/usr/bin/env bash
# Checks the rules of the tree: only platform/host includes SDL; only platform/ includes a host
# header; the sources carry no design-document section numbers; every source is formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
sources=$(git ls-files '*.h' '*.cpp' '*.cc')

bad=$(grep -lE '#\s*include\s*[<"]SDL' $sources | grep -v '^platform/host/' || true)
if [ -n "$bad" ]; then
    echo "SDL included outside platform/host:" >&2
    echo "$bad" >&2
    status=1
fi

bad=$(grep -lE '#\s*include\s*"platform/host/' $sources | grep -v '^platform/' || true)
if [ -n "$bad" ]; then
    echo "platform/host header included outside platform/:" >&2
    echo "$bad" >&2
    status=1
fi
bad=$(git grep -lE 'Part [0-9]+\.[0-9]{2,3}' -- $sources || true)
if [ -n "$bad" ]; then
    echo "design-document section numbers in sources:" >&2
    echo "$bad" >&2
    status=1
fi
bad=$(clang-format --dry-run -Werror $sources 2>&1 | grep -oE '^[^:]+\.(h|cpp|cc):' | sort -u || true)
if [ -n "$bad" ]; then
    echo "files not formatted by .clang-format (run: clang-format -i FILE):" >&2
    echo "$bad" >&2
    status=1
fi
exit $status
