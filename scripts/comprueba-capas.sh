#!/usr/bin/env bash
# Fails when a file includes a header of a layer its own layer does not build on.
# The layers, lowest first: bitmap <- codec <- clave <- drivers <- textos; compartidas
# on codec, under drivers; importa
# on bitmap; cli, ui and app on top. A new folder must be given its place here.
set -euo pipefail
raiz=${1:-$(cd "$(dirname "$0")/.." && pwd)}
declare -A debajo=(
    [bitmap]="bitmap"
    [codec]="codec bitmap"
    [clave]="clave codec bitmap"
    [compartidas]="compartidas codec bitmap"
    [drivers]="drivers compartidas clave codec bitmap"
    [importa]="importa bitmap"
    [textos]="textos drivers compartidas clave codec bitmap importa"  # textos/importa.* is a library of its own that links importa
    [cli]="cli textos drivers compartidas clave codec bitmap importa"
    [ui]="ui textos drivers compartidas clave codec bitmap importa"
    [app]="app ui textos drivers compartidas clave codec bitmap importa"
)
fallos=0
for capa in "${!debajo[@]}"; do
    while IFS= read -r linea; do
        archivo=${linea%%:*}
        destino=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$linea")
        if [[ " ${debajo[$capa]} " != *" $destino "* ]]; then
            echo "capa $capa: $archivo incluye $destino/, que no está debajo de $capa" >&2
            fallos=$((fallos + 1))
        fi
    done < <(cd "$raiz" && grep -rEn '^\s*#\s*include "[a-z_]+/' "$capa" --include='*.cpp' --include='*.h' || true)
done
if ((fallos)); then
    echo "$fallos inclusiones entre capas no permitidas" >&2
    exit 1
fi
