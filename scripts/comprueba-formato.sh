#!/usr/bin/env bash
# Fails when a source does not follow the house format (.clang-format); the tests
# keep their hand-laid tables (tests/.clang-format).
# `bash scripts/comprueba-formato.sh --arregla` rewrites them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t fuentes < <(git ls-files -- 'bitmap/*' 'codec/*' 'clave/*' 'drivers/*' 'textos/*' \
                                        'importa/*' 'compartidas/*' 'cli/*' 'ui/*' 'app/*' 'fuzz/*' 'bench/*' | grep -E '\.(cpp|h)$')
if [ "${1:-}" = --arregla ]; then
    clang-format -i "${fuentes[@]}"
else
    clang-format --dry-run --Werror "${fuentes[@]}"
fi
