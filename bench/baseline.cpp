// The baselines of the benchmark: for each job, a minimal program that does
// the file operations the job must do - the same opens, closes, reads and
// writes, in the same pattern - and nothing else (no screen, no keyboard, no
// record decoding beyond the links it has to follow). Printed output is
// written as blocks of the size the real job produced (its byte count is
// given on the command line), one block per record, through stdio as the
// programs' text files are.
//
//   gnxbench_base JOB DIR [OUTPUT_BYTES]
// JOB: copy export import datefmt labels descendants report list textentry
//      listing setup gedexport gedimport groupsheets charts range-charts, and
//      `deepest` (prints the person with the most ancestors, the one whose
//      continuation charts are timed)
// DIR: the working folder prepared for the job (as for the program run).
// The charts jobs take the person's record number after OUTPUT_BYTES.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kPed = 218, kGrp = 281, kAdr = 235, kTxt = 501;

[[noreturn]] void die(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

int open_rw(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) die(path);
  return fd;
}

std::string read_rec(int fd, long n, int len) {
  std::string buf(static_cast<size_t>(len), '\0');
  ssize_t r = ::pread(fd, buf.data(), buf.size(), static_cast<off_t>(n - 1) * len);
  if (r < 0) die("pread");
  return buf;
}

void write_rec(int fd, long n, const std::string& rec) {
  if (::pwrite(fd, rec.data(), rec.size(), static_cast<off_t>(n - 1) * static_cast<off_t>(rec.size())) !=
      static_cast<ssize_t>(rec.size()))
    die("pwrite");
}

int16_t num_at(const std::string& rec, size_t off) {
  return static_cast<int16_t>(static_cast<uint8_t>(rec[off]) | (static_cast<uint8_t>(rec[off + 1]) << 8));
}

// The line file read whole and rewritten whole through a temporary file, as
// the programs' line-file rewrite does.
std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> lines;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) die(path);
  char buf[512];
  while (std::fgets(buf, sizeof buf, f)) lines.emplace_back(buf);
  std::fclose(f);
  return lines;
}

void rewrite_lines(const std::string& path, const std::vector<std::string>& lines) {
  std::string tmp = path + ".~NEW", out;
  for (auto& l : lines) out += l;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size()) || fsync(fd) != 0) die(tmp);
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) die("rename");
}

// Printed output: `total` bytes spread over `records` blocks.
struct Output {
  FILE* f = nullptr;
  long total = 0, records = 1, done = 0, written = 0;
  Output(const std::string& path, const char* mode, long bytes, long recs) : total(bytes), records(recs) {
    f = std::fopen(path.c_str(), mode);
    if (!f) die(path);
  }
  void block() {
    ++done;
    long upto = total * done / records;
    static const std::string text(4096, 'x');
    while (written < upto) {
      long n = std::min<long>(upto - written, static_cast<long>(text.size()));
      std::fwrite(text.data(), 1, static_cast<size_t>(n), f);
      written += n;
    }
  }
  void close(bool sync) {
    while (done < records) block();
    std::fflush(f);
    if (sync) fsync(fileno(f));
    std::fclose(f);
  }
};

long count_of(const std::string& dbi, int line) {
  auto lines = read_lines(dbi);
  return static_cast<size_t>(line) <= lines.size() ? std::atol(lines[static_cast<size_t>(line - 1)].c_str()) : 0;
}

// The record count scan of a text file: read until the first empty record.
long count_text(int fd) {
  long n = 1;
  for (;; ++n) {
    std::string r = read_rec(fd, n, kTxt);
    if (r[0] == '\0') return n - 1;
  }
}

// The first line of an individual's record: "0@n@II" in the compact dialect,
// "0 @Xn@ INDI" in standard GEDCOM.
bool individual(std::string_view line) {
  if (line.size() < 2 || line[0] != '0') return false;
  if (line[1] == '@') {
    const size_t end = line.find('@', 2);
    return end != std::string_view::npos && line.substr(end + 1, 2) == "II";
  }
  return line[1] == ' ' && line.find("INDI") != std::string_view::npos;
}

// Calls `each` with every line of the file (CR, LF or CR LF ends), read in
// blocks of 64 KiB and split with memchr.
template <class Each>
void for_each_line(const char* path, Each each) {
  FILE* in = std::fopen(path, "rb");
  if (!in) die(path);
  std::vector<char> block(65536);
  std::string carry;
  size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), in)) > 0) {
    const char* p = block.data();
    const char* end = p + got;
    while (p < end) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>((cr ? cr : end) - p)));
      const char* eol = lf ? lf : cr;
      if (!eol) {
        carry.append(p, end);
        break;
      }
      if (carry.empty()) {
        each(std::string_view(p, static_cast<size_t>(eol - p)));
      } else {
        carry.append(p, eol);
        each(std::string_view(carry));
        carry.clear();
      }
      p = eol + 1;
    }
  }
  if (!carry.empty()) each(std::string_view(carry));
  std::fclose(in);
}

// ---- the chart jobs: the records a pedigree chart reads. Places 1 to 15 of
// a chart, each person's pedigree record, the father's group record of each
// couple (the marriage), and with continuation charts the parents of the
// generation-4 persons, charts numbered breadth-first, each person charted
// once.
struct ChartReads {
  int ped, grp;
  long persons;
  std::vector<int32_t> seen;
  long charts = 0;
  ChartReads(int p, int g, long n) : ped(p), grp(g), persons(n), seen(static_cast<size_t>(n) + 1, 0) {}
  bool valid(long n) const { return n >= 1 && n <= persons; }
  // One chart of `root`; returns the generation-4 persons to continue.
  std::vector<long> chart(long root, bool continuation) {
    ++charts;
    std::string rec[16];
    long who[16] = {0};
    std::vector<long> next;
    who[1] = root;
    for (int n = 1; n <= 15; ++n) {
      if (n > 1) {
        const long child = who[n / 2];
        if (child == 0 || rec[n / 2].empty()) continue;
        const long v = num_at(rec[n / 2], n % 2 ? 174 : 172);
        if (!valid(v)) continue;
        who[n] = v;
      }
      rec[n] = read_rec(ped, who[n], kPed);
      if (rec[n][0] == '\0') {
        rec[n].clear();
        continue;
      }
      if (continuation) {
        if (n > 1 && seen[static_cast<size_t>(who[n])]) {
          rec[n].clear();
          continue;
        }
        seen[static_cast<size_t>(who[n])] = 1;
        if (n >= 8) {
          bool parents = false;
          for (size_t off : {172u, 174u}) {
            const long v = num_at(rec[n], off);
            if (valid(v) && read_rec(ped, v, kPed)[0] != '\0') parents = true;
          }
          if (parents) next.push_back(who[n]);
        }
      }
    }
    for (int n = 2; n <= 15; n += 2)
      if (!rec[n].empty() && !rec[n + 1].empty()) {
        const long g = num_at(rec[n], 176);
        if (g >= 1) read_rec(grp, g, kGrp);
      }
    return next;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gnxbench_base JOB DIR [OUTPUT_BYTES]\n");
    return 2;
  }
  const std::string job = argv[1], dir = std::string(argv[2]) + "/";
  const long out_bytes = argc > 3 ? std::atol(argv[3]) : 0;
  if (chdir(dir.c_str()) != 0) die(dir);
  std::vector<std::string> proginfo = read_lines("PROGINFO.GNX");  // every program reads it

  if (job == "copy") {
    // Linked copy of every person into B:TARGET: every record closes and
    // reopens the source and target file it uses; the run log goes to LPT1.
    const long n = count_of("FAMILY.DBI", 18);
    auto tinfo = read_lines("B/TARGET.DBI");
    Output log("LPT1.PRN", "ab", out_bytes, n);
    const char* src[] = {"FAMILY.PED", "FAMILY.GRP", "FAMILY.ADR"};
    const char* dst[] = {"B/TARGET.PED", "B/TARGET.GRP", "B/TARGET.ADR"};
    const int len[] = {kPed, kGrp, kAdr};
    int sfd[3], dfd[3];
    for (int k = 0; k < 3; ++k) {
      sfd[k] = open_rw(src[k]);
      dfd[k] = open_rw(dst[k]);
    }
    for (long r = 1; r <= n; ++r) {
      for (int k = 0; k < 3; ++k) {
        ::close(sfd[k]);
        sfd[k] = open_rw(src[k]);
        ::close(dfd[k]);
        dfd[k] = open_rw(dst[k]);
        write_rec(dfd[k], r, read_rec(sfd[k], r, len[k]));
      }
      log.block();
    }
    for (int k = 0; k < 3; ++k) {
      ::close(sfd[k]);
      ::close(dfd[k]);
    }
    log.close(false);
    rewrite_lines("B/TARGET.DBI", tinfo);
  } else if (job == "export") {
    const long n = count_of("FAMILY.DBI", 18);
    int ped = open_rw("FAMILY.PED"), grp = open_rw("FAMILY.GRP"), adr = open_rw("FAMILY.ADR");
    Output gdc("FAMILY.GDC", "wb", out_bytes, n);
    for (long r = 1; r <= n; ++r) {
      std::string p = read_rec(ped, r, kPed);
      read_rec(grp, num_at(p, 176), kGrp);
      read_rec(adr, num_at(p, 178), kAdr);
      gdc.block();
    }
    gdc.close(true);
    ::close(ped), ::close(grp), ::close(adr);
  } else if (job == "gedexport") {
    // The standard export's baseline: the same bytes written, through a
    // temporary file renamed over the file when complete.
    const std::string tmp = "STD.GED.~NEW";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) die(tmp);
    static const std::string block(1 << 16, 'x');
    for (long done = 0; done < out_bytes;) {
      const long n = std::min<long>(out_bytes - done, static_cast<long>(block.size()));
      if (::write(fd, block.data(), static_cast<size_t>(n)) != n) die("write");
      done += n;
    }
    if (fsync(fd) != 0) die("fsync");
    ::close(fd);
    if (::rename(tmp.c_str(), "STD.GED") != 0) die("rename");
  } else if (job == "gedimport") {
    // The standard import's baseline: the file read and split into lines.
    int fd = ::open("STD.GED", O_RDONLY | O_CLOEXEC);
    if (fd < 0) die("STD.GED");
    struct stat st {};
    fstat(fd, &st);
    std::string text(static_cast<size_t>(st.st_size), '\0');
    for (size_t got = 0; got < text.size();) {
      ssize_t r = ::read(fd, text.data() + got, text.size() - got);
      if (r <= 0) die("read");
      got += static_cast<size_t>(r);
    }
    ::close(fd);
    long lines = 0, level0 = 0;
    for (size_t pos = 0; pos < text.size();) {
      size_t end = text.find_first_of("\r\n", pos);
      if (end == std::string::npos) end = text.size();
      if (end > pos && text[pos] == '0') ++level0;
      ++lines;
      pos = end + 1;
      if (pos < text.size() && text[pos - 1] == '\r' && text[pos] == '\n') ++pos;
    }
    std::printf("%ld lines, %ld records\n", lines, level0);
  } else if (job == "import") {
    // Read the GEDCOM file and split it into lines; one pedigree, group and
    // address record appended per individual; the log to LPT1.
    auto info = read_lines("FAMILY.DBI");
    int ped = open_rw("FAMILY.PED"), grp = open_rw("FAMILY.GRP"), adr = open_rw("FAMILY.ADR");
    long persons = 0;
    for_each_line("FAMILY.GDC", [&](std::string_view line) { persons += individual(line); });
    Output log("LPT1.PRN", "ab", out_bytes, persons ? persons : 1);
    const std::string p(kPed, 'P'), g(kGrp, 'G'), a(kAdr, 'A');
    long r = 0;
    for_each_line("FAMILY.GDC", [&](std::string_view line) {
      if (!individual(line)) return;
      ++r;
      write_rec(ped, r, p);
      write_rec(grp, r, g);
      write_rec(adr, r, a);
      log.block();
    });
    if (r == 0) die("no individuals in FAMILY.GDC");
    log.close(false);
    ::close(ped), ::close(grp), ::close(adr);
    rewrite_lines("FAMILY.DBI", info);
  } else if (job == "datefmt") {
    // Every pedigree and group record read and written back in place; the
    // before-and-after listing to LPT1; the info file rewritten.
    auto info = read_lines("FAMILY.DBI");
    const long n = count_of("FAMILY.DBI", 18);
    int ped = open_rw("FAMILY.PED"), grp = open_rw("FAMILY.GRP");
    Output log("LPT1.PRN", "ab", out_bytes, 2 * n);
    for (long r = 1; r <= n; ++r) {
      write_rec(ped, r, read_rec(ped, r, kPed));
      log.block();
    }
    for (long r = 1; r <= n; ++r) {
      write_rec(grp, r, read_rec(grp, r, kGrp));
      log.block();
    }
    log.close(false);
    ::close(ped), ::close(grp);
    rewrite_lines("FAMILY.DBI", info);
  } else if (job == "labels") {
    const long n = count_of("FAMILY.DBI", 18);
    int ped = open_rw("FAMILY.PED"), adr = open_rw("FAMILY.ADR");
    Output out("PRINTADR.1", "wb", out_bytes, n);
    for (long r = 1; r <= n; ++r) {
      std::string p = read_rec(ped, r, kPed);
      read_rec(adr, num_at(p, 178), kAdr);
      out.block();
    }
    out.close(true);
    ::close(ped), ::close(adr);
  } else if (job == "descendants") {
    // The generation search from person 1 down to the twelfth generation:
    // each parent's pedigree and group record, each child's pedigree and
    // group record; then each listed person's label (pedigree + address).
    int ped = open_rw("FAMILY.PED"), grp = open_rw("FAMILY.GRP"), adr = open_rw("FAMILY.ADR");
    std::vector<long> generation{1}, parents;
    {
      std::string a = read_rec(ped, 1, kPed);
      for (size_t s : {200u, 202u, 204u})
        if (num_at(a, s) > 0) read_rec(ped, num_at(a, s), kPed);
      std::string g = read_rec(grp, num_at(a, 176), kGrp);
      for (int k = 0; k < 20; ++k) {
        long c = num_at(g, 233 + 2 * static_cast<size_t>(k));
        if (c < 1) continue;
        generation.push_back(c);
        parents.push_back(c);
        std::string cp = read_rec(ped, c, kPed);
        for (size_t s : {200u, 202u, 204u})
          if (num_at(cp, s) > 0) generation.push_back(num_at(cp, s));
      }
    }
    std::vector<std::vector<long>> printed{generation};
    for (int level = 2; level <= 12 && !parents.empty(); ++level) {
      std::vector<long> gen, next;
      for (long p : parents) {
        std::string pr = read_rec(ped, p, kPed);
        long gn = num_at(pr, 176);
        if (gn < 1) continue;
        std::string g = read_rec(grp, gn, kGrp);
        for (int k = 0; k < 20; ++k) {
          long c = num_at(g, 233 + 2 * static_cast<size_t>(k));
          if (c < 1) continue;
          gen.push_back(c);
          std::string cp = read_rec(ped, c, kPed);
          long cg = num_at(cp, 176);
          if (cg >= 1) {
            std::string cgr = read_rec(grp, cg, kGrp);
            if (cgr[0] != '\0' && num_at(cgr, 233) >= 1) next.push_back(c);
          }
        }
      }
      if (gen.empty()) break;
      printed.push_back(gen);
      parents = next;
    }
    long labels = 0;
    for (auto& g : printed) labels += static_cast<long>(g.size());
    Output out("PRINTADR.1", "wb", out_bytes, labels);
    for (auto& g : printed)
      for (long p : g) {
        std::string pr = read_rec(ped, p, kPed);
        if (num_at(pr, 178) > 0) read_rec(adr, num_at(pr, 178), kAdr);
        out.block();
      }
    out.close(true);
    ::close(ped), ::close(grp), ::close(adr);
  } else if (job == "report" || job == "list") {
    // The count scan at opening, then every record once along the links
    // (report) or in number order (list), printed to PRINTTXT.1.
    int txt = open_rw("FAMILY.TXT");
    const long n = count_text(txt);
    Output out("PRINTTXT.1", "wb", out_bytes, n);
    if (job == "report") {
      long r = 1;
      for (long k = 0; k < n && r >= 1; ++k) {
        std::string t = read_rec(txt, r, kTxt);
        out.block();
        r = num_at(t, 491);
      }
    } else {
      for (long r = 1; r <= n; ++r) {
        read_rec(txt, r, kTxt);
        out.block();
      }
    }
    out.close(true);
    ::close(txt);
    rewrite_lines("PROGINFO.GNX", proginfo);
  } else if (job == "listing") {
    // The GEDCOM file read line by line (shown on the screen by the job).
    long lines = 0;
    for_each_line("FAMILY.GDC", [&](std::string_view) { ++lines; });
    if (lines == 0) die("FAMILY.GDC is empty");
  } else if (job == "setup") {
    // Database Setup: PROGINFO line 35 persons, as many groups and line 36
    // addresses, written one by one; the listing to LPT1; the info file.
    auto info = read_lines("FAMILY.DBI");
    const long n = std::atol(proginfo.size() > 34 ? proginfo[34].c_str() : "0");
    const long na = std::atol(proginfo.size() > 35 ? proginfo[35].c_str() : "0");
    int ped = open_rw("FAMILY.PED"), grp = open_rw("FAMILY.GRP"), adr = open_rw("FAMILY.ADR");
    Output log("LPT1.PRN", "ab", out_bytes, n ? n : 1);
    const std::string p(kPed, 'P'), g(kGrp, 'G'), a(kAdr, 'A');
    for (long r = 1; r <= n; ++r) {
      write_rec(ped, r, p);
      write_rec(grp, r, g);
      if (r <= na) write_rec(adr, r, a);
      log.block();
    }
    log.close(false);
    ::close(ped), ::close(grp), ::close(adr);
    rewrite_lines("FAMILY.DBI", info);
  } else if (job == "textentry") {
    // The count scan at opening, nine empty records appended, one record
    // read and written back, the program information file rewritten.
    int txt = open_rw("FAMILY.TXT");
    long n = count_text(txt);
    const std::string empty(kTxt, 'T');
    for (int k = 0; k < 9; ++k) write_rec(txt, ++n, empty);
    write_rec(txt, n, read_rec(txt, n, kTxt));
    ::close(txt);
    rewrite_lines("PROGINFO.GNX", proginfo);
  } else if (job == "deepest") {
    // The person with the most ancestors (following father and mother).
    const long n = count_of("FAMILY.DBI", 18);
    int ped = open_rw("FAMILY.PED");
    std::vector<int16_t> fa(static_cast<size_t>(n) + 1), mo(static_cast<size_t>(n) + 1);
    for (long r = 1; r <= n; ++r) {
      std::string p = read_rec(ped, r, kPed);
      fa[static_cast<size_t>(r)] = num_at(p, 172);
      mo[static_cast<size_t>(r)] = num_at(p, 174);
    }
    std::vector<long> depth(static_cast<size_t>(n) + 1, -1);
    std::vector<long> mark(static_cast<size_t>(n) + 1, 0);  // the person whose ancestors were counted last
    long best = 1;
    for (long r = 1; r <= n; ++r) {
      // Ancestors counted up to 200 levels (a loop in the data ends there).
      std::vector<long> level{r};
      long count = 0;
      for (int k = 0; k < 200 && !level.empty(); ++k) {
        std::vector<long> up;
        for (long x : level)
          for (long v : {static_cast<long>(fa[static_cast<size_t>(x)]), static_cast<long>(mo[static_cast<size_t>(x)])})
            if (v >= 1 && v <= n && mark[static_cast<size_t>(v)] != r) {
              mark[static_cast<size_t>(v)] = r;
              up.push_back(v);
              ++count;
            }
        level = up;
      }
      depth[static_cast<size_t>(r)] = count;
      if (count > depth[static_cast<size_t>(best)]) best = r;
    }
    std::printf("%ld %ld\n", best, depth[static_cast<size_t>(best)]);
    ::close(ped);
  } else if (job == "charts" || job == "range-charts") {
    const long n = count_of("FAMILY.DBI", 18);
    int ped = open_rw("FAMILY.PED"), grp = open_rw("FAMILY.GRP");
    ChartReads reads(ped, grp, n);
    std::vector<long> roots;
    if (job == "charts") {
      const long root = argc > 4 ? std::atol(argv[4]) : 1;
      std::vector<long> queue{root};
      for (size_t i = 0; i < queue.size() && queue.size() <= 32767; ++i)
        for (long c : reads.chart(queue[i], true)) queue.push_back(c);
      roots = queue;
    } else {
      for (long r = 1; r <= n; ++r) {
        reads.chart(r, false);
        roots.push_back(r);
      }
    }
    Output out("PRINTPED.1", "wb", out_bytes, static_cast<long>(roots.size()));
    out.close(true);
    ::close(ped), ::close(grp);
  } else if (job == "descendant-chart") {
    // Every person once (the children found through their parents' links),
    // then from person 1 down twenty generations: each person's pedigree
    // and group record, the partners' pedigree records, each child once.
    const long n = count_of("FAMILY.DBI", 18);
    int ped = open_rw("FAMILY.PED"), grp = open_rw("FAMILY.GRP");
    for (long r = 1; r <= n; ++r) read_rec(ped, r, kPed);
    std::vector<char> seen(static_cast<size_t>(n) + 1, 0);
    long listed = 0;
    std::vector<std::pair<long, int>> stack{{1, 0}};
    while (!stack.empty()) {
      auto [p, depth] = stack.back();
      stack.pop_back();
      if (p < 1 || p > n || seen[static_cast<size_t>(p)]) continue;
      seen[static_cast<size_t>(p)] = 1;
      ++listed;
      std::string pr = read_rec(ped, p, kPed);
      if (depth >= 20) continue;
      for (size_t off : {202u, 204u})
        if (num_at(pr, off) >= 1) read_rec(ped, num_at(pr, off), kPed);
      const long g = num_at(pr, 176);
      if (g < 1) continue;
      std::string gr = read_rec(grp, g, kGrp);
      if (num_at(gr, 223) >= 1) read_rec(ped, num_at(gr, 223), kPed);
      for (int k = 19; k >= 0; --k) {
        const long c = num_at(gr, 233 + 2 * static_cast<size_t>(k));
        if (c >= 1) stack.push_back({c, depth + 1});
      }
    }
    Output out("PRINTDES.1", "wb", out_bytes, listed);
    out.close(true);
    ::close(ped), ::close(grp);
  } else if (job == "groupsheets") {
    // Every group record once (the families), every person once (the
    // children found through their parents' links), every text record once
    // (the notes); then per family the partners' pedigree and group records,
    // each child's pedigree record and its spouse's, and the notes' records.
    const long n = count_of("FAMILY.DBI", 18), ng = count_of("FAMILY.DBI", 19);
    int ped = open_rw("FAMILY.PED"), grp = open_rw("FAMILY.GRP"), txt = open_rw("FAMILY.TXT");
    std::vector<long> families;
    for (long g = 1; g <= ng; ++g) {
      std::string r = read_rec(grp, g, kGrp);
      if (r[0] != 'G') continue;
      bool kids = false;
      for (int k = 0; k < 20; ++k) kids = kids || num_at(r, 233 + 2 * static_cast<size_t>(k)) != 0;
      if (num_at(r, 229) >= 1 && (num_at(r, 223) >= 1 || kids)) families.push_back(g);
    }
    for (long r = 1; r <= n; ++r) read_rec(ped, r, kPed);
    std::vector<std::vector<long>> notes(static_cast<size_t>(n) + 1);
    for (long t = 1;; ++t) {
      std::string r = read_rec(txt, t, kTxt);
      if (r[0] == '\0') break;
      const long who = num_at(r, 493);
      if (r[1] == 'A' && who >= 1 && who <= n) notes[static_cast<size_t>(who)].push_back(t);
    }
    Output out("PRINTGRP.1", "wb", out_bytes, static_cast<long>(families.size()) / 2 + 1);
    std::vector<char> done(static_cast<size_t>(n) + 1, 0);
    for (long g : families) {
      std::string r = read_rec(grp, g, kGrp);
      const long owner = num_at(r, 229), partner = num_at(r, 223);
      if (partner >= 1 && partner <= n && done[static_cast<size_t>(partner)]) continue;
      done[static_cast<size_t>(owner)] = 1;
      for (long who : {owner, partner}) {
        if (who < 1 || who > n) continue;
        std::string p = read_rec(ped, who, kPed);
        for (size_t off : {172u, 174u})
          if (num_at(p, off) >= 1) read_rec(ped, num_at(p, off), kPed);
        if (num_at(p, 176) >= 1) read_rec(grp, num_at(p, 176), kGrp);
        for (long t : notes[static_cast<size_t>(who)]) read_rec(txt, t, kTxt);
      }
      for (int k = 0; k < 20; ++k) {
        const long c = num_at(r, 233 + 2 * static_cast<size_t>(k));
        if (c < 1 || c > n) continue;
        std::string cp = read_rec(ped, c, kPed);
        if (num_at(cp, 200) >= 1) read_rec(ped, num_at(cp, 200), kPed);
      }
      out.block();
    }
    out.close(true);
    ::close(ped), ::close(grp), ::close(txt);
  } else {
    std::fprintf(stderr, "gnxbench_base: unknown job %s\n", job.c_str());
    return 2;
  }
  return 0;
}
