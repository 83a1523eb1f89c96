#!/bin/sh
# Brings the browser build's library sources as Debian source packages into
# $1/src (default build-web-libs/src). The deb-src list is derived from the
# machine's own apt sources (same mirrors, suites and keyrings) and kept in a
# private apt state folder, so the system's apt setup is not changed and no
# root is needed. Does nothing for a package already unpacked.
set -eu
CACHE=${1:-build-web-libs}
mkdir -p "$CACHE"
CACHE=$(cd "$CACHE" && pwd)
APT="$CACHE/apt"
mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$APT/etc/sources.list.d" "$APT/etc/preferences.d" "$CACHE/src"

# Source package = version. Versions are pinned: the security suite's Sources
# index can name versions the mirror does not hold yet.
PACKAGES="
libsdl2=2.26.5+dfsg-1
libsdl2-ttf=2.20.1+dfsg-2
freetype=2.12.1+dfsg-5+deb12u4
sqlite3=3.40.1-2+deb12u2
libpng1.6=1.6.39-2+deb12u5
libjpeg-turbo=1:2.1.5-2
zlib=1:1.2.13.dfsg-1
libogg=1.3.5-3
libvorbis=1.3.7-1
libzip=1.7.3-1
libebur128=1.2.6-1
"

# deb822 files: every "Types: deb" stanza becomes "Types: deb-src"; one-line
# lists: every "deb " line becomes "deb-src ".
: > "$APT/etc/sources.list"
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -n '/^Types:/s/^Types:.*\bdeb\b.*/Types: deb-src/p; /^Types:/!p' "$f" > "$APT/etc/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >> "$APT/etc/sources.list"
done

aptq() {
    apt-get -q -o Dir::Etc::SourceList="$APT/etc/sources.list" -o Dir::Etc::SourceParts="$APT/etc/sources.list.d" \
        -o Dir::Etc::Preferences="$APT/etc/preferences" -o Dir::Etc::PreferencesParts="$APT/etc/preferences.d" \
        -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache" -o Debug::NoLocking=1 \
        -o APT::Sandbox::User="$(id -un)" "$@"
}

need=""
for p in $PACKAGES; do
    name=${p%%=*}
    ls -d "$CACHE/src/$name"-*/ >/dev/null 2>&1 || need="$need $p"
done
[ -z "$need" ] && exit 0

[ -n "$(ls "$APT/lists" 2>/dev/null | grep Sources)" ] || aptq update
cd "$CACHE/src"
# shellcheck disable=SC2086
aptq source $need
