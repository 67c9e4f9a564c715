# Sourced by the scripts that run built programs (tests/e2e/close_anytime.sh,
# key_flood.sh, package_e2e.sh) from the repository's top folder.

# require_executables FILE...: each must exist, or the script ends with 2,
# saying why it is missing: its build folder is not configured, or was
# configured without the tests, or the program was not built.
require_executables() {
  local file folder cache reason
  for file in "$@"; do
    [ -x "$file" ] && continue
    folder=$(dirname "$file")
    folder=${folder%/tests}
    cache=$folder/CMakeCache.txt
    if [ ! -f "$cache" ]; then
      reason="$folder is not a configured build folder (scripts/test.sh configures build, build-asan and build-tsan)"
    elif [[ $file == */tests/* ]] && grep -qiE '^TERRIVOX_TESTS:BOOL=(OFF|0|FALSE|NO|N)$' "$cache"; then
      reason="$folder is configured without the tests (TERRIVOX_TESTS=OFF); reconfigure it with -DTERRIVOX_TESTS=ON"
    else
      reason="not built (cmake --build $folder -j2 --target $(basename "$file"))"
    fi
    echo "missing $file: $reason" >&2
    exit 2
  done
}
