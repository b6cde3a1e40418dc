#!/usr/bin/env bash
# Runs every fuzz target (or those named) for a bounded length each and prints one line per target:
# executions, corpus size and the verdict. Seeds come from fuzz/corpus/<target>/ and the kept
# findings in tests/data/fuzz/<target>/ (never written); new inputs go to
# <build>/fuzz/corpus/<target>/, findings to <build>/fuzz/findings/<target>/.
# Usage: fuzz/run.sh <build dir> <seconds per target> [target...]
# The fast readers run to a million executions instead, within ten times that many seconds.
set -uo pipefail

build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(drivercsv tsbox tsproj rew rewgrid sweeppair cabinenvs tsreadings settings driverdb
           cliargs reporthtml zcurve zheader collectionxml sheetimport wavfile)
fi

fast_readers="drivercsv rew settings tsreadings zheader"
failed=0
summary=()
for t in "${targets[@]}"; do
  bin="$build/fuzz/fuzz_$t"
  work="$build/fuzz/corpus/$t"
  findings="$build/fuzz/findings/$t"
  log="$build/fuzz/logs/$t.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  seeds=("$here/corpus/$t")
  # rewgrid reads what rew reads; their findings are kept (and replayed) together.
  kept=$t
  [ "$t" = rewgrid ] && kept=rew
  [ -d "$here/../tests/data/fuzz/$kept" ] && seeds+=("$here/../tests/data/fuzz/$kept")
  echo "fuzz: $t for ${seconds}s"
  # -timeout: one input running over 10 s is a hang; -malloc_limit_mb: one allocation over
  # 512 MB from a few kilobytes of input is an unbounded allocation.
  # A target whose parsing decisions happen inside Qt gets a dictionary of its format's tokens.
  dict=()
  [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
  # The fast readers run to a million inputs (and for at most ten times the others' time); the
  # slower targets, which compute models, curves or fits, for the given time.
  case " $fast_readers " in
    *" $t "*) length=(-runs=1000000 -max_total_time=$((seconds * 10))) ;;
    *) length=(-max_total_time="$seconds") ;;
  esac
  "$bin" "${dict[@]}" "${length[@]}" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "${seeds[@]}" >"$log" 2>&1
  status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  corpus=$(ls "$work" | wc -l)
  if [ $status -eq 0 ]; then
    verdict="ok"
  else
    verdict="FAILED (exit $status; see $log and $findings/)"
    failed=1
    grep -m1 -E 'ERROR|invariant failed|runtime error' "$log" || true
  fi
  summary+=("$(printf '%-12s %12s execs  %6s corpus  %s' "$t" "${execs:-?}" "$corpus" "$verdict")")
done

echo
printf '%s\n' "${summary[@]}"
exit $failed
