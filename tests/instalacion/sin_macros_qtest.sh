#!/usr/bin/env bash
# QtTest's checking macros return early without failing a GoogleTest test: a broken
# check would pass unseen. The tests use ESPERA_QUE / ESPERA_IGUAL (tests/ui/hijo.h).
#   sin_macros_qtest.sh RAIZ
set -u
raiz=$1
hallados=$(grep -rn -E '\bQ(TRY_[A-Z_]+|VERIFY|VERIFY2|COMPARE|FAIL|SKIP)\s*\(' "$raiz/tests" \
  --include='*.cpp' --include='*.h' | grep -v -E '^[^:]*/hijo\.h:')
if [ -n "$hallados" ]; then
  echo "Macros de QtTest dentro de pruebas de GoogleTest (use ESPERA_QUE / ESPERA_IGUAL):"
  echo "$hallados"
  exit 1
fi
