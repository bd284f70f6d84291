#!/usr/bin/env bash
# Generates Tavori's own pictures under res/pictures/ (staged as <executable folder>/res/).
# Plain shapes only, so the files are small and neutral. Run again after changing a shape and
# commit the results; the build only copies them.
#   banners:        CD_Banner.png, nobrand.bmp, ostrena.bmp      (main dialog banner)
#   welcome:        WelcomeInit.bmp                               (welcome dialog, 500 x 350)
#   check marks:    Checked.gif, UnChecked.gif                    (firmware update list, 16 x 16)
#   animation:      Tavori.gif                                    (configuring page)
#   firmware state: FwNotSupported.png, FwUpToDate.png, FwFailed.png, FwUpdateAvailable.png
#                   (status images 0..3 of the main list, 16 x 16)
#   buttons:        Btn<Name>.png, Btn<Name>Hover.png, Btn<Name>Disabled.png for Connect,
#                   ShareFolder, Config, Detail, Refresh (ZBitmapButton states, 48 x 48)
#   separator:      VLine.png                                     (2 x 56)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/res/pictures}
mkdir -p "$out"
cd "$out"
C="convert -define png:exclude-chunks=date,time +set date:create +set date:modify"
font=DejaVu-Sans-Bold

# Banners: dark blue band with the product name; the two brand variants differ in colour only.
banner() {  # file colour1 colour2 title [palette options]
  $C -size 1040x110 gradient:"$2"-"$3" \
     -fill white -font $font -pointsize 34 -gravity west -annotate +30+0 "$4" \
     $5 -strip "$1"
}
banner CD_Banner.png '#0b2545' '#13315c' 'Tavori' ''
banner BMP3:nobrand.bmp '#303030' '#505050' 'Device Tavori' '-colors 64 -type Palette -compress RLE'
banner BMP3:ostrena.bmp '#1b3a2a' '#2d6a4f' 'Tavori' '-colors 64 -type Palette -compress RLE'

# Welcome picture: dark background, light band; the dialog draws its texts over it.
$C -size 500x350 gradient:'#102a43'-'#243b53' \
   -fill '#334e68' -draw 'rectangle 0,300 500,350' \
   -fill '#b1d95b' -draw 'circle 440,60 440,30' \
   -colors 64 -type Palette -compress RLE -strip BMP3:WelcomeInit.bmp

# Check marks for the firmware list (16 x 16, transparent corners through the mask colour).
$C -size 16x16 xc:white -fill none -stroke '#555555' -draw 'rectangle 1,1 14,14' \
   -stroke '#1f7a1f' -strokewidth 2 -draw 'polyline 4,8 7,11 12,4' -strip Checked.gif
$C -size 16x16 xc:white -fill none -stroke '#555555' -draw 'rectangle 1,1 14,14' -strip UnChecked.gif

# Configuring animation: eight frames of a block running along a bar.
frames=()
for i in 0 1 2 3 4 5 6 7; do
  x=$((i * 24))
  f=$(mktemp --suffix=.gif)
  $C -size 200x16 xc:'#e0e0e0' -fill '#2a6fdb' -draw "rectangle $x,2 $((x + 30)),13" -strip "$f"
  frames+=("$f")
done
$C -delay 12 -loop 0 "${frames[@]}" -strip Tavori.gif
rm -f "${frames[@]}"

# Firmware status images (list image indices 0..3).
dot() {  # file colour glyph-draw
  $C -size 16x16 xc:none -fill "$2" -draw 'circle 7.5,7.5 7.5,1' \
     -stroke white -strokewidth 2 -fill none -draw "$3" -strip "$1"
}
dot FwNotSupported.png '#8a8a8a' 'line 4,8 11,8'
dot FwUpToDate.png '#2e8b3a' 'polyline 4,8 7,11 11,5'
dot FwFailed.png '#c0392b' 'line 5,5 10,10 line 10,5 5,10'
dot FwUpdateAvailable.png '#e67e22' 'polyline 5,8 7.5,5 10,8 line 7.5,5 7.5,11'

# Bitmap-button pictures: a rounded tile with a simple glyph; hover lighter, disabled grey.
button() {  # name glyph-draw
  local n=$1 g=$2
  $C -size 48x48 xc:none -fill '#1e5aa8' -draw 'roundrectangle 2,2 45,45 8,8' \
     -stroke white -strokewidth 3 -fill none -draw "$g" -strip "Btn$n.png"
  $C -size 48x48 xc:none -fill '#4a8fe0' -draw 'roundrectangle 2,2 45,45 8,8' \
     -stroke white -strokewidth 3 -fill none -draw "$g" -strip "Btn${n}Hover.png"
  $C -size 48x48 xc:none -fill '#7a7a7a' -draw 'roundrectangle 2,2 45,45 8,8' \
     -stroke '#c8c8c8' -strokewidth 3 -fill none -draw "$g" -strip "Btn${n}Disabled.png"
}
button Connect 'circle 24,24 24,12 line 24,8 24,20'
button ShareFolder 'polyline 12,16 20,16 23,19 36,19 36,34 12,34 12,16'
button Config 'circle 24,24 24,16 line 24,9 24,13 line 24,35 24,39 line 9,24 13,24 line 35,24 39,24'
button Detail 'line 24,14 24,16 line 24,21 24,35'
button Refresh 'arc 12,12 36,36 30,300 polyline 33,10 34,17 27,17'

# Separator between the button groups.
$C -size 2x56 xc:'#6f8fb5' -strip VLine.png

ls -l "$out"
