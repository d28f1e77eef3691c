#!/usr/bin/env bash
# Checks the Debian package built by `make deb` with lintian, installs it into this
# machine, tries the installed files as a user would, and removes the package again,
# even when a check fails.
#   prueba-paquete.sh [CARPETA_DE_COMPILACION]   (build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
version_debian=$(dpkg-parsechangelog -S Version)
version=${version_debian%-*}
paquete="$PWD/$build/deb/teselas_${version_debian}_$(dpkg --print-architecture).deb"
[[ -f $paquete ]] || { echo "No está el paquete $paquete: make deb"; exit 1; }

echo "== lintian --pedantic"
# No error or warning, and nothing about hardening, not even as information.
cambios="${paquete%.deb}.changes"
informe=$(lintian --pedantic --display-info --fail-on error,warning "$cambios" 2>&1) || { echo "$informe"; exit 1; }
echo "${informe:-sin etiquetas}"
if grep -q hardening <<<"$informe"; then exit 1; fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Removing it afterwards must leave the machine as it was.
if dpkg-query -W -f='${Status}' teselas 2>/dev/null | grep -q "install ok installed"; then
  echo "teselas ya está instalado en esta máquina; no se prueba el paquete encima."
  exit 1
fi

carpeta=$(mktemp -d)
limpia() {
  local estado=$?
  rm -rf "$carpeta"
  if dpkg-query -W -f='${Status}' teselas 2>/dev/null | grep -q "install ok installed"; then
    $sudo apt-get remove -y -qq teselas >/dev/null || { echo "No se ha podido desinstalar teselas"; exit 1; }
  fi
  exit "$estado"
}
trap limpia EXIT

echo "== Instalando $paquete"
$sudo apt-get install -y -qq "$paquete"

echo "== Archivos instalados"
id=io.github.teselas.Teselas
for archivo in /usr/bin/teselas /usr/bin/teselas-cli \
    /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/$id.svg \
    /usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$id.png \
    /usr/share/bash-completion/completions/teselas-cli \
    /usr/share/doc/teselas/copyright /usr/lib/teselas/teselas-cli-convert.so; do
  [[ -s $archivo ]] || { echo "Falta $archivo"; exit 1; }
done
# Man pages are listed by dpkg even where a minimal image drops them from disk.
for pagina in {,es/}man1/teselas.1.gz {,es/}man1/teselas-cli.1.gz; do
  dpkg -L teselas | grep -qx "/usr/share/man/$pagina" || { echo "Falta la página $pagina"; exit 1; }
done
# Every library the programs need came with the package's dependencies.
if ldd /usr/bin/teselas /usr/bin/teselas-cli /usr/lib/teselas/teselas-cli-convert.so | grep "not found"; then exit 1; fi

echo "== hardening-check"
# Debian 12's C start files carry no CET marking, so no program built there shows
# control-flow integrity. The module is built with FORTIFY like the rest, but none of
# its calls has a buffer size the compiler can check, so hardening-check finds no
# protected call in it: the false alarm its manual describes.
hardening-check --nocfprotection /usr/bin/teselas /usr/bin/teselas-cli
hardening-check --nocfprotection --nofortify /usr/lib/teselas/teselas-cli-convert.so

echo "== teselas --help y --version sin pantalla"
QT_QPA_PLATFORM=ninguna /usr/bin/teselas --help | grep -q "^Uso: teselas" || { echo "teselas --help no responde"; exit 1; }
[[ $(QT_QPA_PLATFORM=ninguna /usr/bin/teselas --version) == "teselas $version" ]] || { echo "teselas --version no dice $version"; exit 1; }

echo "== teselas-cli --version"
salida=$(/usr/bin/teselas-cli --version)
echo "$salida"
[[ $salida == *"$version"* ]] || { echo "teselas-cli --version no dice $version"; exit 1; }

echo "== Codificar y decodificar con el programa instalado"
cp tests/data/dorado-33x17-info124.bmp "$carpeta/foto.bmp"
/usr/bin/teselas-cli encode "$carpeta/foto.bmp" -m "Hola" >/dev/null
leido=$(/usr/bin/teselas-cli decode "$carpeta/foto.tmp")
[[ $leido == hola ]] || { echo "Se ha leído «$leido» en lugar de «hola»"; exit 1; }
cmp -s tests/data/dorado-33x17-info124.bmp "$carpeta/foto.bmp" || { echo "La imagen de entrada ha cambiado"; exit 1; }

echo "== Convertir una imagen con el módulo instalado"
/usr/bin/teselas-cli convert docs/ventana.png -o "$carpeta/ventana.bmp" >/dev/null
[[ $(/usr/bin/teselas-cli info "$carpeta/ventana.bmp" | head -1) == "Ancho: "* ]] || { echo "convert no ha dado un BMP"; exit 1; }

echo "== Validando la entrada del menú y los datos del centro de software"
desktop-file-validate /usr/share/applications/$id.desktop
appstreamcli validate --no-net /usr/share/metainfo/$id.metainfo.xml

echo "Paquete instalado, probado y desinstalado."
