#!/usr/bin/env bash
# Installs the kit from a build tree into a temporary prefix and uses it as a host would:
#   1. the library (with its SONAME), the headers, the CMake package and the .pc file are there;
#   2. examples/minimal-host configures with find_package(Orrery 0.2), builds (its definitions
#      compiled and embedded by orrery_add_definitions) and passes its own check offscreen;
#   3. a request for Orrery 0.3 is refused by the version file;
#   4. a one-file host compiles and links with `pkg-config --cflags --libs orrery` and runs.
# Arguments: build tree, example folder, C++ compiler, extra compiler flags, CMake generator.
set -u
build=$1 example=$2 cxx=$3 flags=$4 generator=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failed=0
check() { # description status
  if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  check "cmake --install into $prefix" 1
  exit 1
fi
check "cmake --install into $prefix" 0

libdir=$(cd "$prefix" && ls -d lib*/ 2>/dev/null | head -n 1); libdir=${libdir%/}
lib=$(ls "$prefix/$libdir"/liborrery.so.*.*.* "$prefix/$libdir"/liborrery.a 2>/dev/null | head -n 1)
check "the library is installed ($lib)" $([ -n "$lib" ] && echo 0 || echo 1)
case "$lib" in
  *.so.*)
    soname=$(readelf -d "$lib" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')
    check "its SONAME carries the version ($soname)" \
      $([[ "$soname" =~ ^liborrery\.so\.[0-9]+\.[0-9]+$ ]] && echo 0 || echo 1)
    check "the SONAME link is installed" $([ -e "$prefix/$libdir/$soname" ] && echo 0 || echo 1)
    ;;
esac
for f in include/orrery/manager/toolbar_manager.h include/orrery/platform/colours.h \
         "$libdir/cmake/Orrery/OrreryConfig.cmake" "$libdir/cmake/Orrery/OrreryConfigVersion.cmake" \
         "$libdir/cmake/Orrery/OrreryDefinitions.cmake" "$libdir/pkgconfig/orrery.pc" bin/orrery-defs; do
  check "$f is installed" $([ -e "$prefix/$f" ] && echo 0 || echo 1)
done

cmake -S "$example" -B "$work/example" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" >"$work/configure.log" 2>&1
status=$?
check "minimal-host configures against the installed package" $status
[ $status -eq 0 ] || cat "$work/configure.log"
cmake --build "$work/example" >"$work/build.log" 2>&1
status=$?
check "minimal-host builds" $status
[ $status -eq 0 ] || tail -n 40 "$work/build.log"
if [ $status -eq 0 ]; then
  QT_QPA_PLATFORM=offscreen ORRERY_LOG=off "$work/example/minimal-host-check" 2>"$work/check.err"
  status=$?
  check "minimal-host-check passes offscreen" $status
  [ $status -eq 0 ] || cat "$work/check.err"
fi

mkdir -p "$work/too-new"
cat >"$work/too-new/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(too_new LANGUAGES NONE)
find_package(Orrery 0.3 QUIET)
if(Orrery_FOUND)
  message(FATAL_ERROR "Orrery ${Orrery_VERSION} was accepted for 0.3")
endif()
CMAKE
cmake -S "$work/too-new" -B "$work/too-new/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/too-new.log" 2>&1
status=$?
check "a request for Orrery 0.3 is refused" $status
[ $status -eq 0 ] || cat "$work/too-new.log"

if command -v pkg-config >/dev/null; then
  export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
  check "pkg-config knows orrery $(pkg-config --modversion orrery 2>/dev/null)" \
    $(pkg-config --exists 'orrery >= 0.2' && echo 0 || echo 1)
  cat >"$work/pc_host.cpp" <<'CPP'
#include <orrery/manager/toolbar_manager.h>
#include <QApplication>
#include <QWidget>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget form;
    orrery::TToolbarManager manager(&form);
    return manager.CreateToolbarWindows() && manager.Toolbars->Count() == 0 ? 0 : 1;
}
CPP
  # shellcheck disable=SC2046,SC2086
  "$cxx" -std=c++20 -fPIC $flags "$work/pc_host.cpp" -o "$work/pc_host" \
    $(pkg-config --cflags --libs orrery) -Wl,-rpath,"$prefix/$libdir" >"$work/pc.log" 2>&1
  status=$?
  check "a host compiles and links with pkg-config" $status
  [ $status -eq 0 ] || cat "$work/pc.log"
  if [ $status -eq 0 ]; then
    QT_QPA_PLATFORM=offscreen ORRERY_LOG=off "$work/pc_host" 2>/dev/null
    check "and runs" $?
  fi
else
  echo "pkg-config is not installed: its check is left out"
fi
exit $failed
