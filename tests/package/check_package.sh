#!/usr/bin/env bash
# check_package.sh CPACK CPACK_CONFIG VERSION
# Builds the Debian package from a build folder's programs with cpack, then checks it
# without installing it: the file list, the control fields, stripped programs that start
# from the unpacked tree, the menu entry and the AppStream file. Exit 77: skipped.
set -uo pipefail
cpack=$1 config=$2 version=$3

if ! command -v dpkg-deb >/dev/null; then
    echo "skipped: dpkg-deb is not installed"
    exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! "$cpack" -G DEB --config "$config" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack could not build the package"
    exit 1
fi
deb="$scratch/out/tarnbeck_${version}_$(dpkg --print-architecture).deb"
if [[ ! -f $deb ]]; then
    ls -l "$scratch/out"
    echo "FAIL: no $(basename "$deb")"
    exit 1
fi
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) kB"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tarnbeck ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', the project's is $version"
for name in Section Maintainer Description Installed-Size; do
    [[ -n $(field "$name") ]] || fail "no $name field"
done
depends=$(field Depends)
# From dpkg-shlibdeps: the C library and the Qt libraries the programs link.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 fonts-dejavu-extra; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done

# The file list: everything under /usr, owned by root, with the programs, the sample data,
# the icon, the menu entry and the AppStream file.
dpkg-deb -c "$deb" >"$scratch/contents"
awk '{print $6}' "$scratch/contents" | sed 's|/$||' >"$scratch/paths"
for path in ./usr/bin/tarnbeck ./usr/bin/tarnbeck-tools ./usr/bin/tarnbeck-quoted ./usr/bin/tarnbeck-symbols \
    ./usr/share/tarnbeck/market/symbols.csv ./usr/share/tarnbeck/market/MSFT.csv \
    ./usr/share/icons/hicolor/scalable/apps/tarnbeck.svg ./usr/share/applications/tarnbeck.desktop \
    ./usr/share/metainfo/example.tarnbeck.Tarnbeck.metainfo.xml; do
    grep -qxF "$path" "$scratch/paths" || fail "the package lacks ${path#.}"
done
outside=$(grep -vE '^\.$|^\./usr(/bin(/[^/]+)?|/share(/(tarnbeck|icons|applications|metainfo)(/.*)?)?)?$' "$scratch/paths")
[[ -z $outside ]] || fail "files outside the program's folders: $(echo $outside)"
owners=$(awk '{print $2}' "$scratch/contents" | sort -u)
[[ $owners == root/root ]] || fail "owners other than root: $(echo $owners)"
for program in tarnbeck tarnbeck-tools tarnbeck-quoted tarnbeck-symbols; do
    grep -qE "^-rwxr-xr-x .* \./usr/bin/$program$" "$scratch/contents" || fail "/usr/bin/$program is not rwxr-xr-x"
done

# Unpacked: stripped programs that start and print the project's version.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for program in tarnbeck tarnbeck-tools tarnbeck-quoted tarnbeck-symbols; do
    if readelf -S --wide "$root/usr/bin/$program" | grep -qE '\.debug_|\.symtab'; then
        fail "/usr/bin/$program is not stripped"
    fi
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version 2>&1)
    [[ $out == "$program $version" ]] || fail "$program --version printed '$out'"
done
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/tarnbeck" --help 2>&1)
for word in install --version --help; do
    [[ $help == *"$word"* ]] || fail "tarnbeck --help does not name $word"
done

# The packaged companion writes the sector lists from the packaged sample data.
symbols=$(ls "$root/usr/share/tarnbeck/market" | grep -vxF symbols.csv | grep -c '\.csv$')
out=$("$root/usr/bin/tarnbeck-symbols" --data "$scratch/home" 2>&1)
[[ $out == *"wrote Samples.txt: $symbols symbols"* ]] || fail "tarnbeck-symbols printed: $out"

# The menu entry names the installed program, not the folder the package was staged in.
entry="$root/usr/share/applications/tarnbeck.desktop"
grep -qxF 'Exec=/usr/bin/tarnbeck' "$entry" || fail "menu entry: $(grep '^Exec=' "$entry")"
grep -qxF 'Icon=tarnbeck' "$entry" || fail "menu entry: $(grep '^Icon=' "$entry")"
metainfo="$root/usr/share/metainfo/example.tarnbeck.Tarnbeck.metainfo.xml"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the AppStream file names another release"
grep -qF '<launchable type="desktop-id">tarnbeck.desktop</launchable>' "$metainfo" ||
    fail "the AppStream file does not launch tarnbeck.desktop"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects the menu entry"
else
    echo "desktop-file-validate: not installed, menu entry not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
        { cat "$scratch/appstream.log"; fail "appstreamcli rejects the AppStream file"; }
else
    echo "appstreamcli: not installed, AppStream file not validated"
fi

if [[ $failures -gt 0 ]]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package checked: $(wc -l <"$scratch/paths") entries"
