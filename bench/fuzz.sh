#!/usr/bin/env bash
# Runs the fuzz target over the order reader and the polling reply reader for a given time.
#   bench/fuzz.sh SECONDS [WORK_FOLDER]
# Builds fuzz/ with clang++-14 in WORK_FOLDER/build (default /tmp/talvoro-fuzz), seeds
# WORK_FOLDER/corpus with the test orders, the simulator's examples, fuzz/sementes (a polling
# reply) and the regression inputs, and runs on it; what it finds lands in WORK_FOLDER/achados.
# Uses every core unless JOBS says.
set -euo pipefail

segundos=${1:?uso: bench/fuzz.sh SEGUNDOS [PASTA_TRABALHO]}
pasta=${2:-/tmp/talvoro-fuzz}
fonte=$(cd "$(dirname "$0")/.." && pwd)
trabalhos=${JOBS:-$(nproc)}

mkdir -p "$pasta/corpus" "$pasta/achados"
cmake -S "$fonte/fuzz" -B "$pasta/build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$pasta/build" >/dev/null
cp -n "$fonte"/tests/dados/pedidos/*.json "$fonte"/tools/ifood-sim/exemplos/*.json \
    "$fonte"/fuzz/sementes/* "$fonte"/fuzz/regressao/* "$pasta/corpus/" 2>/dev/null || true

cd "$pasta/achados"
inicio=$(date +%s)
"$pasta/build/fuzz_leitor" -max_total_time="$segundos" -timeout=10 -rss_limit_mb=2048 \
    -fork="$trabalhos" -print_funcs=0 -dict="$fonte/fuzz/leitor.dict" \
    -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$pasta/achados/" "$pasta/corpus" 2>&1 | tee "$pasta/ultima.log" |
    grep -E '^#|ERROR|SUMMARY|exceção|fuzz target exited' || true
echo "tempo: $(($(date +%s) - inicio)) s, entradas no corpus: $(ls "$pasta/corpus" | wc -l)"
echo "achados: $(ls "$pasta/achados" | grep -cE '^(crash|timeout|oom|leak)-' || true)"
