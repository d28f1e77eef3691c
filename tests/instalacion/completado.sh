#!/usr/bin/env bash
# What the bash completion of teselas-cli offers, word by word, in a folder with
# an image, a text file and a subfolder.
#   completado.sh COMPLETADO_TESELAS_CLI
set -u
source /usr/share/bash-completion/bash_completion
source "$1"

carpeta=$(mktemp -d)
trap 'rm -rf "$carpeta"' EXIT
cd "$carpeta" && mkdir sub && touch foto.bmp foto.tmp nota.txt foto.png

fallos=0
# completa "LINEA" "ESPERADO": the words offered for the last word of LINEA.
completa() {
  local linea=$1 esperado=$2
  read -r -a COMP_WORDS <<<"$linea"
  [[ $linea == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$linea
  COMP_POINT=${#linea}
  COMPREPLY=()
  _teselas_cli teselas-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local obtenido
  obtenido=$(printf '%s\n' "${COMPREPLY[@]}" | sed 's:/$::' | sort | paste -sd ' ')
  if [[ $obtenido != "$esperado" ]]; then
    echo "«$linea»: se esperaba «$esperado», se obtuvo «$obtenido»"
    fallos=$((fallos + 1))
  fi
}

completa "teselas-cli " "check convert decode encode help info"
completa "teselas-cli e" "encode"
completa "teselas-cli --v" "--version"
completa "teselas-cli help " "check convert decode encode info"
completa "teselas-cli info " "foto.bmp foto.tmp sub"
completa "teselas-cli info --" "-- --help --json"
completa "teselas-cli encode foto.bmp --" "-- --archivo --clave --clave-archivo --help --mensaje --salida --sin-proteccion"
completa "teselas-cli encode foto.bmp -m " ""
completa "teselas-cli encode foto.bmp -f " "foto.bmp foto.png foto.tmp nota.txt sub"
completa "teselas-cli encode foto.bmp --salida " "foto.bmp foto.tmp sub"
completa "teselas-cli decode --" "-- --clave --clave-archivo --help --lf"
completa "teselas-cli decode --clave-archivo " "foto.bmp foto.png foto.tmp nota.txt sub"
completa "teselas-cli encode foto.bmp --clave-a" "--clave-archivo"
completa "teselas-cli convert " "foto.bmp foto.png sub"
completa "teselas-cli convert foto.png --" "-- --help --salida --tramado --umbral"
completa "teselas-cli convert foto.png -u " ""
completa "teselas-cli decode -- " "foto.bmp foto.png foto.tmp nota.txt sub"
# Short options are offered with the long ones.
completa "teselas-cli -" "--help --version -V -h"
completa "teselas-cli info -" "-- --help --json -h -j"
completa "teselas-cli check -" "-- --help --json -h -j"
completa "teselas-cli decode -" "-- --clave --clave-archivo --help --lf -h -l"
completa "teselas-cli encode foto.bmp -" "-- --archivo --clave --clave-archivo --help --mensaje --salida --sin-proteccion -f -h -m -o"
completa "teselas-cli convert foto.png -" "-- --help --salida --tramado --umbral -h -o -t -u"
# A value written as --opcion=VALOR is completed like the one after --opcion.
completa "teselas-cli encode foto.bmp --salida=" "foto.bmp foto.tmp sub"
completa "teselas-cli encode foto.bmp --salida=foto.t" "foto.tmp"
completa "teselas-cli encode foto.bmp --archivo=no" "nota.txt"
completa "teselas-cli decode --clave-archivo=" "foto.bmp foto.png foto.tmp nota.txt sub"
completa "teselas-cli convert foto.png --salida=" "foto.bmp sub"
completa "teselas-cli convert foto.png --umbral=" ""
completa "teselas-cli encode foto.bmp --mensaje=ho" ""
completa "teselas-cli info --json=" ""
exit $((fallos != 0))
