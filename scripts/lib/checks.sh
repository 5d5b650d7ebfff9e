# The checks the shell scripts count: `check DESCRIPTION COMMAND...` runs the command and counts
# it as passed or failed, saying which; `holds TEXT PART` is true when TEXT holds the whole of PART
# (an empty PART never holds).
passes=0
failures=0
check() {
  local what="$1"
  shift
  if "$@"; then
    echo "ok: $what"
    passes=$((passes + 1))
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}
holds() { [ -n "$2" ] && [[ "$1" == *"$2"* ]]; }
