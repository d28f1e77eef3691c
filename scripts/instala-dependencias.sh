#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)

# What a build needs is the package's Build-Depends in debian/control, read from
# there so that the two lists cannot drift apart (debhelper-compat is debhelper's).
mapfile -t construccion < <(
  awk '/^Build-Depends:/ { dentro = 1; sub(/^Build-Depends:/, ""); print; next }
       dentro && /^[ \t]/ { print; next }
       { dentro = 0 }' "$raiz/debian/control" |
    tr ',' '\n' | sed -E 's/\([^)]*\)//; s/\[[^]]*\]//; s/<[^>]*>//; s/[[:space:]]//g; /^$/d' |
    sed 's/^debhelper-compat$/debhelper/')

paquetes=(
  # The compilers and tools dpkg-buildpackage takes for granted.
  build-essential make g++ dpkg-dev
  "${construccion[@]}"
  # Checking the Debian package: lintian, and hardening-check from devscripts.
  lintian devscripts
  # Tests and benchmarks.
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-translations-l10n qt6-qpa-plugins qt6-image-formats-plugins imagemagick python3-pil
  # djpeg: the baseline of the benchmarks that read a shared JPEG.
  libjpeg-turbo-progs
  fonts-dejavu-core
  file desktop-file-utils appstream groff-base bash-completion
  # The house format, checked by .ci/run.
  clang-format
)
if [ "${TESELAS_FUZZ_DEPS:-0}" = 1 ]; then
  paquetes+=(clang libclang-rt-dev)
fi
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0
echo "Instalando: ${faltan[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${faltan[@]}"
