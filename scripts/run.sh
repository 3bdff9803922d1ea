#!/bin/sh
# Installs what is missing, builds, installs into ./run, creates the database (with a
# small demo data set) when there is none, and starts the system: the exam service,
# and on a desktop also the console and one terminal.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cmake --install build --prefix "$PWD/run" >/dev/null

RUN="$PWD/run"
SERVICE_DIR="$RUN/bin"
DB="$SERVICE_DIR/data/zevanoexam.db"
if [ ! -f "$DB" ]; then
    "$SERVICE_DIR/exam-dbinit" "$DB" --demo
fi
echo "Exam service directory: $SERVICE_DIR (database: $DB)"
ADDRESSES=$(hostname -I 2>/dev/null || true)
echo "The service listens on TCP port 1103 of every address of this machine: ${ADDRESSES:-127.0.0.1}"
echo "Terminals on other machines: put one of these addresses in their ip.ini."

if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    echo "No display found: starting the exam service alone, without windows. Stop it with Ctrl+C."
    QT_QPA_PLATFORM=offscreen exec "$SERVICE_DIR/exam-service"
fi

"$SERVICE_DIR/exam-service" &
SERVICE=$!
trap 'kill $SERVICE 2>/dev/null' INT TERM
sleep 1
# The console and the terminal read the service address from ./ip.ini in their
# working folders.
for program in admin terminal; do
    mkdir -p "$RUN/$program"
    [ -f "$RUN/$program/ip.ini" ] || printf 127.0.0.1 > "$RUN/$program/ip.ini"
done
(cd "$RUN/admin" && "$SERVICE_DIR/exam-admin" &)
(cd "$RUN/terminal" && "$SERVICE_DIR/exam-terminal" &)
echo "Console: operator admin, password admin. Terminal: examinee 1001, password 123456."
echo "The service keeps running after the windows close; quit it from its tray icon or with Ctrl+C."
wait $SERVICE
