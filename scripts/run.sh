#!/bin/sh
# Installs what is missing, builds, installs into ./run, creates the database (with a
# small demo data set) when there is none, and starts the exam service.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cmake --install build --prefix "$PWD/run" >/dev/null

SERVICE_DIR="$PWD/run/bin"
DB="$SERVICE_DIR/data/zevanoexam.db"
if [ ! -f "$DB" ]; then
    "$SERVICE_DIR/exam-dbinit" "$DB" --demo
fi

if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    echo "No display found: starting the exam service without windows."
    export QT_QPA_PLATFORM=offscreen
fi
echo "Exam service directory: $SERVICE_DIR (database: $DB)"
echo "Listening on TCP port 1103 of every address of this machine. Stop it with Ctrl+C."
exec "$SERVICE_DIR/exam-service"
