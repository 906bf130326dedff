# Reads the test machine's serial console log (carriage returns removed) and prints the
# run's summary: boot, modules, each suite's cases, the frame rates the suites measured.
# Files the suites wrote come back as "@@vivid file SUITE/NAME: line" and are saved under
# outdir. Exits 1 when anything failed.
#
# variables: suites (names in run order), outdir, qemu_status, vm_timeout, boot_ms (when
# the first process ran, in ms after QEMU started)

function fail_step(step, why) {
  printf "vivid: FAILED in step %s: %s\n", step, why
  failed = 1
}

# The suite's output as it appeared, for the log of a suite that failed.
function show_output(name,   i) {
  printf "---- output of suite %s ----\n", name
  for (i = 1; i <= lines[name]; i++) print output[name, i]
  printf "---- end of suite %s ----\n", name
}

BEGIN {
  nsuites = split(suites, order, " ")
  for (i = 1; i <= nsuites; i++) expected[order[i]] = 1
}

{ last_lines[NR % 40] = $0 }
/^@@vivid init / { init_at = $3; release = $4; next }
/^@@vivid module-failed / { module_failed = module_failed " " $3; next }
/^@@vivid modules-loaded / { loaded_at = $3; next }
/^@@vivid node / { nodes++; next }
/^@@vivid suite-begin / { current = $3; began[current] = $4; next }
/^@@vivid suite-end / {
  ended[$3] = 1; status[$3] = $4; duration[$3] = $5 - began[$3]; current = ""; next
}
/^@@vivid fps / {
  fps_line[++nfps] = $3 " " $4 " fps" ($5 != "" ? ", " substr($0, index($0, $5)) : "")
  next
}
/^@@vivid file / {
  path = $3
  sub(/:$/, "", path)
  text = substr($0, length("@@vivid file " path ": ") + 1)
  if (!(path in opened)) {
    split(path, parts, "/")
    system("mkdir -p '" outdir "/" parts[1] "'")
    opened[path] = 1
    printf "" > (outdir "/" path)
  }
  print text >> (outdir "/" path)
  next
}
/^@@vivid done / { done_at = $3; next }
current != "" {
  output[current, ++lines[current]] = $0
  if (match($0, /^\[  PASSED  \] [0-9]+ test/)) passed[current] += $4
  if (match($0, /^\[  FAILED  \] [0-9]+ test/)) failed_cases[current] += $4
  if (match($0, /^\[  FAILED  \] [A-Za-z0-9_\/.]+$/)) failed_names[current] = failed_names[current] " " $3
}

END {
  if (init_at == "") {
    if (qemu_status == 124) fail_step("boot", "the machine did not reach its first process within " vm_timeout " s")
    else fail_step("boot", "the machine stopped before its first process ran (qemu status " qemu_status ")")
    print "---- last lines of the serial console ----"
    for (i = NR - 39; i <= NR; i++) if (i > 0) print last_lines[i % 40]
    print "---- end of the serial console ----"
  } else {
    printf "vivid: boot: kernel %s ran its first process %.1f s after QEMU started (%.1f s on the machine's clock), modules loaded at %.1f s, %d video nodes\n", release, boot_ms / 1000, init_at, loaded_at, nodes
  }
  if (module_failed != "") fail_step("modules", "could not load" module_failed)
  else if (init_at != "" && loaded_at == "") fail_step("modules", "loading stopped before the end")

  total_passed = 0; total_failed = 0
  for (i = 1; i <= nsuites; i++) {
    name = order[i]
    if (!(name in began)) {
      if (init_at != "") fail_step(name, "never started")
      total_failed++
      continue
    }
    if (!(name in ended)) {
      why = qemu_status == 124 ? "hung: the machine was stopped after " vm_timeout " s" : "the machine stopped during the suite"
      fail_step(name, why)
      show_output(name)
      total_passed += passed[name]; total_failed += failed_cases[name] + 1
      continue
    }
    p = passed[name] + 0; f = failed_cases[name] + 0
    if (p == 0 && f == 0) { if (status[name] == 0) p = 1; else f = 1 }
    printf "vivid: suite %s: %d cases passed, %d failed (%.1f s)\n", name, p, f, duration[name]
    total_passed += p; total_failed += f
    if (status[name] != 0 || f > 0) {
      why = status[name] == 143 || status[name] == 124 ? "timed out" : "exit status " status[name]
      if (failed_names[name] != "") why = why ", failed:" failed_names[name]
      fail_step(name, why)
      show_output(name)
    }
  }
  if (nfps > 0) {
    print "vivid: frames per second while the devices stream at once:"
    for (i = 1; i <= nfps; i++) print "vivid:   " fps_line[i]
  }
  if (init_at != "" && done_at == "" && !failed) fail_step("boot", "the machine stopped before reporting the end")
  printf "vivid: %d cases passed, %d failed in %d suites%s\n", total_passed, total_failed, nsuites, failed ? " -- FAILED" : ""
  exit failed
}
