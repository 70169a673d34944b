#!/bin/sh
# desktop_languages.sh DESKTOP_TEMPLATE METAINFO LANGUAGE...: fails, naming what is
# missing, unless the merged desktop entry and metainfo carry each language's name,
# comment and summary.
desktop=$1
metainfo=$2
shift 2
status=0
for lang in "$@"; do
  for key in Name GenericName Comment; do
    grep -q "^$key\[$lang\]=." "$desktop" || { echo "$desktop: no $key[$lang]"; status=1; }
  done
  for element in name summary; do
    grep -q "<$element xml:lang=\"$lang\">" "$metainfo" ||
      { echo "$metainfo: no <$element xml:lang=\"$lang\">"; status=1; }
  done
done
exit $status
