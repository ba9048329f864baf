#!/bin/sh
# Compares what recio and a Fortran runtime make of the same records.
# usage: compare.sh <gfortran> <recio_oracle executable> <folder of this script>
set -eu
gfortran=$1
ours=$2
here=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$gfortran" -O0 -o "$work/fortran_oracle" "$here/oracle.f90"
status=0
while read -r mode pattern file; do
  case "$mode" in '' | '#'*) continue ;; esac
  "$work/fortran_oracle" "$mode" "$pattern" "$here/$file" >"$work/fortran.out"
  "$ours" "$mode" "$pattern" "$here/$file" >"$work/recio.out"
  if ! diff -u --label "fortran: $mode $pattern $file" --label "recio" "$work/fortran.out" "$work/recio.out"; then
    status=1
  fi
done <"$here/cases.list"
exit $status
