#!/bin/sh
# Builds the Debian package of a configured and built tree with dpkg-deb:
# scripts/make-deb.sh BUILD_DIR [OUT_DIR]. The package installs under /usr
# (the same layout as make install) and depends on the runtime libraries of
# the platform's packages.
set -eu
build=$(cd "$1" && pwd)
out=$(cd "${2:-$1}" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(voicedphotos VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# Stripped, as Debian ships executables: the debug info is half the
# package and most of the time it takes to compress.
DESTDIR="$stage" cmake --install "$build" --prefix /usr --strip > /dev/null
mkdir -p "$stage/DEBIAN"
cat > "$stage/DEBIAN/control" <<CONTROL
Package: voicedphotos
Version: $version
Architecture: $arch
Section: games
Priority: optional
Maintainer: Voiced Photos developers <maintainers@example.org>
Depends: libsdl2-2.0-0, libsdl2-ttf-2.0-0, libturbojpeg0, libvorbisfile3, libvorbisenc2, libcurl4, libzip4,
 libsqlite3-0, libpng16-16, libebur128-1, libv4l-0, libdbus-1-3, libstdc++6, fonts-sil-andika
Installed-Size: $(du -sk "$stage/usr" | cut -f1)
Description: voiced photos for children
 A parent picks a photo and records short voice clips pinned to spots of it;
 the child opens the photo, taps the glowing spots and hears the clips.
CONTROL
deb="$out/voicedphotos_${version}_${arch}.deb"
# DEB_COMPRESSION: dpkg-deb's -Z (xz, as Debian ships, unless told; the
# package test asks for none, compressing is dpkg-deb's own business).
dpkg-deb --root-owner-group -Z"${DEB_COMPRESSION:-xz}" --build "$stage" "$deb" > /dev/null
echo "$deb"
