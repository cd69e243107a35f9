# Sourced by the scripts that read options with values.
# needs OPTION WHAT PLACEHOLDER WORDS-LEFT: an option left without its value
# stops the script, saying what it needs.
needs() {
  if (($4 < 2)); then
    echo "$1 needs $2: $1 $3" >&2
    exit 2
  fi
}
