#!/usr/bin/env bash
# Checks the dependency rules of the tree: only platform/host includes SDL; only platform/ includes a
# host header.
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
exit $status
