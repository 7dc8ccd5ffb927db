#!/usr/bin/env bash
# Checks the documentation: README.md and docs/*.md under ROOT (default: the repository). Every relative link
# must name a file or folder that exists, and every #anchor a heading of the page it points to (GitHub's
# anchors: lower case, punctuation dropped, spaces as hyphens, a repeated heading numbered -1, -2, ...). The
# README stays within 250 lines and each docs page within 300, and no line outside a table is wider than 120
# characters (README_BUDGET, PAGE_BUDGET and LINE_WIDTH change those). Prints one line per problem, FILE:LINE:
# what, and exits 1 when there is any.
set -euo pipefail
root="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
cd "$root"

readme_budget="${README_BUDGET:-250}"
page_budget="${PAGE_BUDGET:-300}"
width="${LINE_WIDTH:-120}"

pages=(README.md)
if [ -d docs ]; then
  while IFS= read -r page; do pages+=("$page"); done < <(find docs -name '*.md' | sort)
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The anchors of every page, one "PAGE ANCHOR" line each; headings inside code fences are none.
for page in "${pages[@]}"; do
  awk -v page="$page" '
    /^[ ]*```/ { fence = !fence; next }
    fence || !/^#+ / { next }
    {
      text = $0
      sub(/^#+ /, "", text)
      anchor = tolower(text)
      gsub(/[^a-z0-9 _-]/, "", anchor)
      gsub(/ /, "-", anchor)
      n = seen[anchor]++
      print page, (n ? anchor "-" n : anchor)
    }' "$page"
done > "$work/anchors"

problems=0
report() {
  echo "$1"
  problems=$((problems + 1))
}

for page in "${pages[@]}"; do
  budget=$page_budget
  [ "$page" = README.md ] && budget=$readme_budget
  lines=$(wc -l < "$page")
  [ "$lines" -le "$budget" ] || report "$page: $lines lines, over its budget of $budget"

  # One "LINE TARGET" per link outside code; a link's text may run over a line break, its target never does.
  awk -v width="$width" -v page="$page" '
    /^[ ]*```/ { fence = !fence; next }
    fence { next }
    !/^\|/ && length($0) > width { print FNR, "WIDE", length($0) }
    {
      line = $0
      gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^) ]+\)/)) {
        print FNR, "LINK", substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
      }
    }' "$page" > "$work/links"

  dir="$(dirname "$page")"
  while read -r number kind target; do
    if [ "$kind" = WIDE ]; then
      report "$page:$number: a line of $target characters, wider than $width"
      continue
    fi
    case "$target" in
      [a-zA-Z]*:*) continue ;;  # an address with a scheme (https:, mailto:, ...), not a file of ours
    esac
    path="${target%%#*}"
    anchor=""
    [ "$path" != "$target" ] && anchor="${target#*#}"
    if [ -z "$path" ]; then
      resolved="$page"
    else
      resolved="$(realpath -m --relative-to="$root" "$dir/$path")"
      if [ ! -e "$resolved" ]; then
        report "$page:$number: link to $target: no file $resolved"
        continue
      fi
    fi
    if [ -n "$anchor" ]; then
      if [ "${resolved%.md}" = "$resolved" ] || [ -d "$resolved" ]; then
        report "$page:$number: link to $target: an anchor in $resolved, which is no page"
      elif ! grep -qxF "$resolved $anchor" "$work/anchors"; then
        report "$page:$number: link to $target: $resolved has no heading with the anchor #$anchor"
      fi
    fi
  done < "$work/links"
done

if [ "$problems" -gt 0 ]; then
  echo "check-docs: $problems problem(s) in the documentation"
  exit 1
fi
echo "check-docs: ${#pages[@]} pages, every link and anchor resolves, every page within its budget"
