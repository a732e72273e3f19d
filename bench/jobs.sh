# The benchmark jobs, shared by run.sh (headless) and terminal_jobs.sh (in a
# terminal). Needs $data (the generated folder), $empty (an empty working
# folder) and $run (where each run happens) set by the caller.
# name | program | keys | preparation | output file (its size goes to the baseline) | baseline job
EXPORT_KEYS='2{ENTER}X{ENTER}{ENTER}Bench Sender{ENTER}{ENTER*7}{ENTER}1{ESC}{ENTER}'
JOBS=(
  "copy|GNXDATAC|1{ENTER}TARGET{ENTER}B:\\{ENTER}11{ENTER}{ESC}{ESC}{ENTER}|plain|LPT1.PRN|copy"
  "export|GNXDATAC|$EXPORT_KEYS|noexport|FAMILY.GDC|export"
  "import|GNXDATAC|3{ENTER}{ENTER}X{ENTER}{ENTER}{ENTER}{ENTER}{ESC}{ENTER}|emptydb|LPT1.PRN|import"
  "datefmt 1 to 3|GNXDATEF|3{ENTER}{ENTER}{ESC}{ENTER}|plain|LPT1.PRN|datefmt"
  "AP all labels|GNXADRPR|65{ENTER}{ESC}{ENTER}|plain|PRINTADR.1|labels"
  "AP descendants|GNXADRPR|5{ENTER}5{ENTER}1{ENTER}{ESC}{ENTER}|plain|PRINTADR.1|descendants"
  "TP report|GNXTXTPR|35{ENTER}{ESC}{ENTER}|plain|PRINTTXT.1|report"
  "TP list|GNXTXTPR|257{ENTER}2N{ESC}{ESC}{ENTER}|plain|PRINTTXT.1|list"
  "TE append 9, save|GNXTEXTE|AC9AU32767{ENTER}Appended notes{F10}{ENTER}{ESC}{ESC}{ENTER}|textentry|FAMILY.TXT|textentry"
  "CD listing to screen|GNXDATAC|4X{ENTER}{ENTER}S{ENTER}{ESC}{ENTER}|plain||listing"
  "DS run, 137 records|GNXDATAS|{ENTER}{ENTER}|dsetup|LPT1.PRN|setup"
)
for p in GNXDATAS GNXDATAC GNXTEXTE GNXTXTPR GNXADRPR GNXDATEF; do
  JOBS+=("start $p|$p|{ESC}{ENTER}|plain||start")
done

# A fresh copy of the data folder, made ready for the job.
prepare() {
  rm -rf "$run"
  cp -r "$data" "$run"
  case "$1" in
    noexport) rm -f "$run/FAMILY.GDC" ;;
    nostd) rm -f "$run/STD.GED" ;;
    stdemptydb)
      cp "$empty/FAMILY.DBI" "$run/FAMILY.DBI"
      rm -f "$run/FAMILY.PED" "$run/FAMILY.GRP" "$run/FAMILY.ADR" "$run/FAMILY.TXT" ;;
    emptydb)
      cp "$empty/FAMILY.DBI" "$run/FAMILY.DBI"
      : >"$run/FAMILY.PED"; : >"$run/FAMILY.GRP"; : >"$run/FAMILY.ADR" ;;
    dsetup)
      # The largest run Database Setup makes, into an empty database.
      rm -rf "$run"
      cp -r "$empty" "$run"
      sed -i '35s/.*/137\r/; 36s/.*/137\r/' "$run/PROGINFO.GNX" ;;
    textentry)
      # Room for the nine records: 32758 records, the last one ending the chain.
      local n=32758 f="$run/FAMILY.TXT"
      truncate -s $((n * 501)) "$f"
      printf '\0\0' | dd of="$f" bs=1 seek=$(((n - 1) * 501 + 491)) conv=notrunc status=none ;;
  esac
}

