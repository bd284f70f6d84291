#!/usr/bin/env bash
# Refreshes the message catalogs from the sources:
#   Tavori     every translatable text of the code (xgettext over app/, core/, ui/, dialogs/, wizard/)
#   Ravlo_NVR  every text of the dialog-resource file (wxrc -g over the merged Ravlo_Nas.xrc)
# Existing translations are kept (msgmerge); new texts arrive untranslated, texts that are gone
# are marked obsolete. Run from anywhere; writes res/lang/<canonical name>/*.po for every
# language folder that exists.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Code texts.
(cd "$here" && find app core ui dialogs wizard -name '*.cpp' -o -name '*.h' 2>/dev/null | sort) > "$work/files"
(cd "$here" && xgettext --from-code=UTF-8 --language=C++ --sort-by-file --no-wrap \
   --keyword=_ --keyword=wxGetTranslation --keyword=wxTRANSLATE --keyword=wxPLURAL:1,2 \
   --keyword=wxGETTEXT_IN_CONTEXT:1c,2 --add-comments=TRANSLATORS \
   --package-name=Tavori -o "$work/Tavori.pot" -f "$work/files")

# Resource texts: merge the fragments as the build does, then let wxrc list the strings.
python3 "$here/tools/merge_xrc.py" "$work/Ravlo_Nas.xrc" "$here"/res/xrc/*.xrc
(cd "$work" && wxrc -g Ravlo_Nas.xrc -o xrc_strings.cpp)
(cd "$work" && xgettext --from-code=UTF-8 --language=C++ --no-wrap --keyword=_ \
   --package-name=Tavori -o "$work/Ravlo_NVR.pot" xrc_strings.cpp)

for dir in "$here"/res/lang/*/; do
  [ -d "$dir" ] || continue
  lang=$(basename "$dir")
  for domain in Tavori Ravlo_NVR; do
    po="$dir/$domain.po"
    if [ -f "$po" ]; then
      msgmerge --quiet --no-wrap --backup=none --update "$po" "$work/$domain.pot"
    else
      msginit --no-translator --no-wrap --locale="$lang.UTF-8" -i "$work/$domain.pot" -o "$po"
    fi
    # Keep the catalogs self-describing and compilable.
    sed -i 's/^"Content-Type: text\/plain; charset=.*\\n"$/"Content-Type: text\/plain; charset=UTF-8\\n"/' "$po"
    msgfmt -c -o /dev/null "$po"
    printf '%s/%s: %s\n' "$lang" "$domain" "$(msgfmt --statistics -o /dev/null "$po" 2>&1)"
  done
done
