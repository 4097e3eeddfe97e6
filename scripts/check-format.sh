#!/usr/bin/env bash
# Checks that our own sources are laid out as .clang-format says, with clang-format 14 (other major
# versions lay out some constructs differently). Lists every file that is not, and exits with 1.
#   scripts/check-format.sh          check
#   scripts/check-format.sh --fix    rewrite the files that are not formatted
# Files listed in .clang-format-ignore (generated data) are left out. CLANG_FORMAT overrides the tool.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=false
case "${1:-}" in
    "") ;;
    --fix) fix=true ;;
    *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

tool="${CLANG_FORMAT:-}"
if [ -z "$tool" ]; then
    tool=$(command -v clang-format-14 || command -v clang-format || true)
fi
if [ -z "$tool" ]; then
    echo "clang-format is missing: install Debian's clang-format (scripts/install-deps.sh)" >&2
    exit 2
fi
version=$("$tool" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
    echo "$tool is version ${version:-unknown}; the house format is defined for clang-format 14" >&2
    exit 2
fi

mapfile -t ignored < <(sed -e 's/#.*//' -e 's/[[:space:]]*$//' .clang-format-ignore | grep -v '^$' || true)
mapfile -t files < <(git ls-files -- engine core editor targets tests bench \
                         | grep -E '\.(h|hpp|cpp|mm)$' \
                         | grep -vxF -f <(printf '%s\n' "${ignored[@]}") || true)

if [ ${#files[@]} -eq 0 ]; then
    echo "no sources found" >&2
    exit 2
fi

if $fix; then
    "$tool" -i "${files[@]}"
    exit 0
fi

# One run over every file: clang-format names each place that differs as "file:line:column: error".
status=0
report=$("$tool" --dry-run --Werror "${files[@]}" 2>&1) || status=$?
mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' <<< "$report" | sort -u)

if [ "$status" -ne 0 ] && [ ${#unformatted[@]} -eq 0 ]; then
    echo "$report" >&2   # clang-format failed without naming a file: a broken .clang-format, say
    exit 2
fi

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted as .clang-format says (scripts/check-format.sh --fix rewrites them):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "${#files[@]} sources formatted"
