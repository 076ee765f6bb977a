# Sourced by the scripts that look at the level in a real X window: starts Xvfb on a free display,
# makes a work folder (both go when the script exits), and writes in it the store as the menu
# leaves it for a game worn with nothing and no difficulty ($work/prefs.db; a level started
# directly would wear every cosmetic, and the glasses' rims would frame every shot).
# Expects $build; sets $work and DISPLAY.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy
echo '{"steps": [{"prefs": {"hat1": "false", "hat2": "false", "glasses": "false"}}]}' > "$work/prefs.json"
"$build/game" --headless --prefs "$work/prefs.db" --scenario "$work/prefs.json" >/dev/null
