#!/bin/sh
# Shows the writer's sample output to LibreOffice Writer and unrtf and compares what they make
# of it with the copies kept in data/. Needs soffice and unrtf (Debian: libreoffice-writer-nogui,
# unrtf); the test suite itself runs neither. Run it after writer_sample.rtf changed (see
# writer_test.cpp), then check the differences and keep the new copies with --update.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=$here/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$data/writer_sample.rtf" "$work/"
soffice --headless -env:UserInstallation=file://$work/profile \
    --convert-to rtf --outdir "$work/lo" "$work/writer_sample.rtf" >/dev/null 2>&1
unrtf --html "$data/writer_sample.rtf" >"$work/writer_sample_unrtf.html" 2>/dev/null

status=0
if [ "${1:-}" = "--update" ]; then
    cp "$work/lo/writer_sample.rtf" "$data/writer_sample_libreoffice.rtf"
    cp "$work/writer_sample_unrtf.html" "$data/writer_sample_unrtf.html"
    echo "updated writer_sample_libreoffice.rtf and writer_sample_unrtf.html"
else
    # LibreOffice stamps its version into \generator; compare the rest.
    grep -v '\\generator' "$data/writer_sample_libreoffice.rtf" >"$work/kept.rtf"
    grep -v '\\generator' "$work/lo/writer_sample.rtf" >"$work/new.rtf"
    diff -u "$work/kept.rtf" "$work/new.rtf" || status=1
    diff -u "$data/writer_sample_unrtf.html" "$work/writer_sample_unrtf.html" || status=1
    [ $status -eq 0 ] && echo "LibreOffice and unrtf read the sample as before"
fi
exit $status
