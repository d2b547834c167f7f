#!/usr/bin/env bash
# Regenerates every model, texture, picture and sound the game reads, under data/.
# Installs the Debian packages the generators need when they are missing. Same files every run.
#
#   tools/make_assets.sh            make everything
#   tools/make_assets.sh --check    also measure the sounds and render preview pictures
#                                   into build-assets/preview
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "${here}/.." && pwd)"
data="${root}/data"
work="${root}/build-assets"

packages=(espeak-ng festival festvox-us-slt-hts flite sox libsox-fmt-mp3 lame mpg123 fluidsynth
  fluid-soundfont-gm abcmidi python3 python3-pil python3-numpy fonts-dejavu-core)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "${p}" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("${p}")
  fi
done
if ((${#missing[@]})); then
  sudo=()
  if [[ "$(id -u)" != 0 ]]; then sudo=(sudo); fi
  echo "installing: ${missing[*]}"
  # Wait for another apt run to finish rather than fail on its lock.
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q "${missing[@]}"
fi

# Debian's own Python, which has the packages above (a python3 earlier on PATH may not).
py=/usr/bin/python3
mkdir -p "${work}"
export PYTHONHASHSEED=0

echo "models and textures"
"${py}" "${here}/make_models.py" "${data}"
echo "overlays and splash"
"${py}" "${here}/make_graphics.py" "${data}"
"${py}" "${here}/make_readout.py" "${data}"
echo "sounds and music"
"${py}" "${here}/make_sounds.py" "${data}" "${work}/sounds"

if [[ "${1:-}" == "--check" ]]; then
  "${py}" "${here}/check_sounds.py" "${data}" "${work}/check"
  "${py}" "${here}/preview.py" "${data}" "${work}/preview" 640
fi
echo "done"
