#!/bin/sh
# Builds the Debian package build-pkg/zevano-exam_<version>-<release>_<arch>.deb:
# the programs, their libraries, desktop entries, icons and the systemd unit.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-pkg -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The package holds what the install rules name: the four programs and their libraries.
cmake --build build-pkg -j"$(nproc)" --target exam-service exam-admin exam-terminal exam-dbinit
cd build-pkg
cpack -G DEB
