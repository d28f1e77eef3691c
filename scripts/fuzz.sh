#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each one for a
# bounded time. Fails on any crash, leak, hang, sanitizer report or broken check.
#   FUZZ_SEGUNDOS   seconds per target (60)
#   FUZZ_BUILD      build folder (build-fuzz); the corpus grows in FUZZ_BUILD/corpus
#   FUZZ_OBJETIVOS  targets to run (all: cabecera matriz decodificacion ida_vuelta proteccion gris)
#   JOBS            build jobs (nproc)
# A failing input is kept as FUZZ_BUILD/fallos/<target>-crash-...; replay it with
#   FUZZ_BUILD/fuzz/fuzz_<target> FUZZ_BUILD/fallos/<file>
# Once fixed, minimise it (-minimize_crash=1) and keep it in tests/data/fuzz/<target>/,
# where `make test` replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

segundos=${FUZZ_SEGUNDOS:-60}
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
read -r -a objetivos <<<"${FUZZ_OBJETIVOS:-cabecera matriz decodificacion ida_vuelta proteccion gris}"

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESELAS_FUZZ=ON -DTESELAS_SANITIZE=OFF -DTESELAS_UI=OFF -DTESELAS_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target genera_semillas "${objetivos[@]/#/fuzz_}"

rm -rf "$build/semillas"
"$build/fuzz/genera_semillas" "$build/semillas"
mkdir -p "$build/fallos"

# halt_on_error: the first report ends the run; libFuzzer turns it into a failure.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"

fallidos=()
resumen=()
for o in "${objetivos[@]}"; do
  corpus="$build/corpus/$o"
  registro="$build/fuzz-$o.log"
  mkdir -p "$corpus" "$build/semillas/$o"
  # The inputs kept from earlier findings, and for the readers the sample files of
  # other programs, are good starting points.
  extra=(tests/data/fuzz/$o)
  if [[ $o == cabecera || $o == matriz ]]; then extra+=(tests/data/externos); fi
  echo "== fuzz_$o: $segundos s"
  estado=0
  "$build/fuzz/fuzz_$o" -max_total_time="$segundos" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fallos/$o-" \
    "$corpus" "$build/semillas/$o" "${extra[@]}" >"$registro" 2>&1 || estado=$?
  ejecuciones=$(sed -n 's/^stat::number_of_executed_units: *//p' "$registro" | tail -1)
  resumen+=("fuzz_$o: ${ejecuciones:-?} ejecuciones en $segundos s, corpus $(ls "$corpus" | wc -l) entradas")
  if [[ $estado -ne 0 ]]; then
    fallidos+=("$o")
    echo "fuzz_$o ha fallado (código $estado). Final del registro $registro:"
    tail -n 60 "$registro"
  fi
done

printf '%s\n' "${resumen[@]}"
if [[ ${#fallidos[@]} -ne 0 ]]; then
  echo "Fuzzing con fallos: ${fallidos[*]} (entradas en $build/fallos/)"
  exit 1
fi
echo "Fuzzing sin fallos."
