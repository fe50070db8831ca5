#!/usr/bin/env bash
# Fails when a source file includes a header of a folder that its own folder may not
# use (scripts/layers.txt). A header is known by its file name, whatever path the
# include line gives; system and Qt headers are not the project's and pass.
set -euo pipefail
cd "$(dirname "$0")/.."
table=scripts/layers.txt

declare -A uses
folders=()
while IFS= read -r line; do
    line=${line%%#*}
    [[ $line == *:* ]] || continue
    folder=$(echo "${line%%:*}" | tr -d '[:space:]')
    uses[$folder]=" $folder $(echo ${line#*:}) "
    folders+=("$folder")
done < "$table"

status=0
# Every subsystem folder has a row.
for dir in */; do
    dir=${dir%/}
    case $dir in tests | bench | fuzz) continue ;; esac
    if [[ -f $dir/CMakeLists.txt && -z ${uses[$dir]+set} ]]; then
        echo "layers: $dir/ has no row in $table"
        status=1
    fi
done

# The folder of every project header.
declare -A owner
for folder in "${folders[@]}"; do
    [[ -d $folder ]] || continue
    while IFS= read -r header; do
        owner[${header##*/}]=$folder
    done < <(find "$folder" -name '*.h' -o -name '*.hpp')
done

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">]'
for folder in "${folders[@]}"; do
    [[ -d $folder ]] || continue
    while IFS= read -r -d '' file; do
        lineno=0
        while IFS= read -r text || [[ -n $text ]]; do
            lineno=$((lineno + 1))
            [[ $text =~ $include_re ]] || continue
            name=${BASH_REMATCH[1]}
            target=${owner[${name##*/}]:-}
            if [[ -n $target && ${uses[$folder]} != *" $target "* ]]; then
                echo "layers: $file:$lineno includes \"$name\" of $target/; $folder/ may include only:${uses[$folder]}"
                status=1
            fi
        done < "$file"
    done < <(find "$folder" \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0 | sort -z)
done

# Nothing below the windows runs the event loop in the middle of its work: long work
# goes to a worker, and a pause goes by on a timer. The folders below the windows are
# those that are not shell/ and that may not use it. Any mention of processEvents, of a
# nested QEventLoop, of the application's own loop or of sendPostedEvents counts (a
# call split over lines too), but for sendPostedEvents of layout requests alone, which
# lays widgets out and runs nothing else.
pump_re='\b(processEvents|QEventLoop|sendPostedEvents)\b|\b(QCoreApplication|QGuiApplication|QApplication)::exec\b'
layout_only_re='sendPostedEvents[[:space:]]*\([^,]*,[[:space:]]*QEvent::LayoutRequest[[:space:]]*\)'
for folder in "${folders[@]}"; do
    [[ -d $folder && $folder != shell && ${uses[$folder]} != *" shell "* ]] || continue
    while IFS= read -r hit; do
        [[ $hit =~ $layout_only_re ]] && continue
        echo "layers: $hit: runs the event loop below shell/; run the work on a worker or wait on a timer"
        status=1
    done < <(grep -rn -E "$pump_re" --include='*.h' --include='*.hpp' --include='*.cpp' "$folder" || true)
done

# The store and the reply parsers never talk to the user: they return what happened.
while IFS= read -r hit; do
    echo "layers: $hit: the store and the parsers return a result instead of showing a message"
    status=1
done < <(grep -n -E '\bdialogs\(\)|Dialogs\.h' store/*.cpp store/*.h net/*Parser*.cpp net/*Parser*.h \
    net/ReplyValues.cpp net/HistoryStore.cpp 2>/dev/null || true)

if [[ $status -eq 0 ]]; then
    echo "layers: every include points down ($table); nothing below shell/ runs the event loop"
fi
exit $status
