# Sourced by the scripts that look at the level in a real X window: an X server and a work folder
# of their own (tests/render/xvfb.sh), and in the folder the store as the menu leaves it for a game
# worn with nothing and no difficulty ($work/prefs.db; a level started directly would wear every
# cosmetic, and the glasses' rims would frame every shot).
# Expects $build; sets $work and DISPLAY.
source tests/render/xvfb.sh
echo '{"steps": [{"prefs": {"hat1": "false", "hat2": "false", "glasses": "false"}}]}' > "$work/prefs.json"
"$build/game" --headless --prefs "$work/prefs.db" --scenario "$work/prefs.json" >/dev/null
