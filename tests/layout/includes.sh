#!/usr/bin/env bash
# The arrows of the house: only the GL back end sees GL, only the executable and its tests see the
# back end, and the engine layer never reaches up into the game.
set -u
cd "$(dirname "$0")/../.."
status=0
fail() { echo "$1"; status=1; }

gl=$(grep -rlE '#include *[<"](GL|GLES[0-9]*|EGL)/' --include='*.h' --include='*.cpp' \
       platform player interaction inventory friend mimic world menus game app | grep -v '^platform/render/')
[ -z "$gl" ] || fail "GL headers outside platform/render: $gl"

backend=$(grep -rl '#include "platform/render/' --include='*.h' --include='*.cpp' \
            platform player interaction inventory friend mimic world menus game | grep -v '^platform/render/')
[ -z "$backend" ] || fail "the GL back end included outside the executable: $backend"

up=$(grep -rlE '#include "(game|player|interaction|inventory|friend|mimic|world|menus)/' \
       --include='*.h' --include='*.cpp' platform)
[ -z "$up" ] || fail "the engine layer includes game code: $up"

drawing=$(grep -rl '#include "platform/\(render\|ui\|anim\|audio\)/' --include='*.h' --include='*.cpp' \
            platform/physics platform/nav)
[ -z "$drawing" ] || fail "physics or navigation include presentation code: $drawing"

exit $status
