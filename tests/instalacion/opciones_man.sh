#!/usr/bin/env bash
# Every option a program's --help lists (for teselas-cli, also each command's)
# appears in its man page.
#   opciones_man.sh TESELAS_CLI PAGINA_CLI [TESELAS PAGINA_TESELAS]
# An empty TESELAS skips the window program (built without the window).
set -u

fallos=0
# comprueba PAGINA AYUDA: the options in the AYUDA text missing from PAGINA.
comprueba() {
  local pagina=$1 ayuda=$2 opcion
  # groff writes a hyphen as "\-" and changes font with "\fB"; the page's text is
  # compared with both undone.
  local texto
  texto=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$pagina")
  [[ -n $ayuda ]] || { echo "$pagina: la ayuda está vacía"; fallos=$((fallos + 1)); return; }
  for opcion in $(grep -oE -- '(^|[^-[:alnum:]])--?[[:alnum:]][-[:alnum:]]*' <<<"$ayuda" |
                  sed 's/^[^-]*//' | sort -u); do
    [[ $opcion == -- ]] && continue
    if ! grep -qE -- "(^|[^-[:alnum:]])${opcion}([^-[:alnum:]]|$)" <<<"$texto"; then
      echo "$pagina: falta la opción $opcion"
      fallos=$((fallos + 1))
    fi
  done
}

cli=$1 pagina_cli=$2
ayuda=$("$cli" --help)
for orden in info encode decode check convert; do
  ayuda+=$'\n'$("$cli" "$orden" --help)
done
comprueba "$pagina_cli" "$ayuda"

if [[ -n ${3:-} ]]; then
  comprueba "$4" "$(QT_QPA_PLATFORM=ninguna "$3" --help)"
fi
exit $((fallos != 0))
