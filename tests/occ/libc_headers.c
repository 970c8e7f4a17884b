/* The C library's headers at work: every C99 header but complex.h and
   tgmath.h, and the common POSIX ones, each used for something, with what
   the program finds printed so that two builds can be compared.  It runs
   in a directory of its own: it writes and reads the file "notes.txt". */

#include <assert.h>
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fenv.h>
#include <float.h>
#include <inttypes.h>
#include <iso646.h>
#include <limits.h>
#include <locale.h>
#include <math.h>
#include <setjmp.h>
#include <signal.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>
#include <wctype.h>

/* Shared by qsort and bsearch, which must agree on the order. The two tests give -1, 0 or 1 and
   cannot overflow, as x - y could for INT_MIN and 1. */
static int compare_ints(const void *a, const void *b)
{
  int x = *(const int *)a, y = *(const int *)b;
  return (x > y) - (x < y);
}

static void sizes(void)
{
  /* The casts make each argument fit %u whatever type size_t is. */
  printf("sizes: FILE %u fpos_t %u off_t %u time_t %u pid_t %u ssize_t %u mode_t %u\n", (unsigned)sizeof(FILE),
         (unsigned)sizeof(fpos_t), (unsigned)sizeof(off_t), (unsigned)sizeof(time_t), (unsigned)sizeof(pid_t),
         (unsigned)sizeof(ssize_t), (unsigned)sizeof(mode_t));
  printf("sizes: struct stat %u timeval %u tm %u jmp_buf %u sigset_t %u mbstate_t %u div_t %u lldiv_t %u\n",
         (unsigned)sizeof(struct stat), (unsigned)sizeof(struct timeval), (unsigned)sizeof(struct tm),
         (unsigned)sizeof(jmp_buf), (unsigned)sizeof(sigset_t), (unsigned)sizeof(mbstate_t),
         (unsigned)sizeof(div_t), (unsigned)sizeof(lldiv_t));
  printf("sizes: fenv_t %u fexcept_t %u wint_t %u wctype_t %u imaxdiv_t %u sig_atomic_t %u\n",
         (unsigned)sizeof(fenv_t), (unsigned)sizeof(fexcept_t), (unsigned)sizeof(wint_t), (unsigned)sizeof(wctype_t),
         (unsigned)sizeof(imaxdiv_t), (unsigned)sizeof(sig_atomic_t));
  /* Offsets reveal a different member order or padding that an equal total size would hide. */
  printf("offsets: st_size %u st_mtime %u tm_year %u d_name %u\n", (unsigned)offsetof(struct stat, st_size),
         (unsigned)offsetof(struct stat, st_mtime), (unsigned)offsetof(struct tm, tm_year),
         (unsigned)offsetof(struct dirent, d_name));
  /* The one pair onecc gives deliberately otherwise: its own evaluation
     method makes both double. */
  printf("float_t %u double_t %u\n", (unsigned)sizeof(float_t), (unsigned)sizeof(double_t));
}

static void stdlib_and_string(void)
{
  int numbers[] = {42, -7, 19, 0, 1000, 3};
  int key = 19, *found;
  char *end, buffer[64], *copy;
  long big;
  size_t i;
  /* bsearch below needs the array sorted by the same function. The order becomes -7 0 3 19 42
     1000, so 19 is found at index 3. */
  qsort(numbers, sizeof numbers / sizeof numbers[0], sizeof numbers[0], compare_ints);
  for (i = 0; i < sizeof numbers / sizeof numbers[0]; i++) printf("%d ", numbers[i]);
  found = bsearch(&key, numbers, sizeof numbers / sizeof numbers[0], sizeof numbers[0], compare_ints);
  printf("found at %d\n", (int)(found - numbers));
  /* strtol skips the blanks and stops at the x: big is -123 and end points at "xyz". "ff" in base
     16 is 255. */
  big = strtol("  -123xyz", &end, 10);
  printf("strtol %ld %s %ld\n", big, end, strtol("ff", NULL, 16));
  /* strtol leaves errno alone on success, so it is cleared first; the overflow then returns
     LONG_MAX and sets ERANGE. */
  errno = 0;
  big = strtol("99999999999999999999", NULL, 10);
  printf("overflow %ld %d\n", big, errno == ERANGE);
  /* The result is the length without the terminator: "abcdef-0003.14|ff  |+9" has 22 characters. */
  printf("snprintf %d ", snprintf(buffer, sizeof buffer, "%s-%07.2f|%-4x|%+d", "abcdef", 3.14159, 255, 9));
  printf("%s\n", buffer);
  copy = malloc(strlen("copied") + 1);
  strcpy(copy, "copied");
  /* 'd' sorts before 's', so the comparison gives 1, and strchr returns the tail "pied". */
  printf("%s %d %u %s\n", copy, strcmp(copy, "copies") < 0, (unsigned)strlen(copy), strchr(copy, 'p'));
  free(copy);
  printf("abs %d labs %ld div %d %d atoi %d\n", abs(-5), labs(-6L), div(17, 5).quot, div(17, 5).rem, atoi("77"));
  printf("getenv %d %d\n", getenv("PATH") != NULL, getenv("NO_SUCH_VARIABLE_HERE") == NULL);
  printf("limits %d %d %ld\n", INT_MAX, PATH_MAX > 0, (long)SSIZE_MAX);
}

static void files(void)
{
  FILE *f = fopen("notes.txt", "w");
  char line[80];
  struct stat st;
  int fd, entries = 0;
  DIR *d;
  struct dirent *e;
  fprintf(f, "first line %d\nsecond %s\n", 1, "line");
  /* Closing writes out the buffered text, so that the reads and stat below see all of it. */
  fclose(f);
  f = fopen("notes.txt", "r");
  while (fgets(line, sizeof line, f) != NULL) printf("read: %s", line);
  fclose(f);
  errno = 0;
  f = fopen("no/such/file", "r");
  printf("missing %d %d\n", f == NULL, errno == ENOENT);
  /* fd holds the result of stat here, 0 on success, and becomes a descriptor only with open below. */
  fd = stat("notes.txt", &st);
  /* The size is 25 bytes: 13 for the first line and 12 for the second, newlines included. */
  printf("stat %d %ld\n", fd, (long)st.st_size);
  fd = open("notes.txt", O_RDONLY);
  /* entries borrows its place to hold the byte count, 5, and is set back to 0 before the directory
     is counted. read adds no terminator to line. */
  entries = (int)read(fd, line, 5);
  printf("open %d read %d\n", fd >= 0, entries);
  entries = 0;
  close(fd);
  /* Only the entry named notes.txt is counted, so the result is 1 whatever order readdir follows. */
  d = opendir(".");
  while ((e = readdir(d)) != NULL) entries += strcmp(e->d_name, "notes.txt") == 0;
  closedir(d);
  printf("dirent %d access %d\n", entries, access("notes.txt", R_OK));
  printf("errno values %d %d %d %d\n", EINTR, ENOENT, EACCES, EDOM);
}

static jmp_buf back;
/* volatile sig_atomic_t is the type C lets a signal handler write and the interrupted code read. */
static volatile sig_atomic_t signalled;

static void on_signal(int sig)
{
  signalled = sig;
}

/* Counts n up to 3 and never returns: longjmp makes the setjmp in control return that 3. control
   must still be running, because its frame is the one resumed. */
static void jump(int n)
{
  while (n < 3) n++;
  longjmp(back, n);
}

static void control(void)
{
  int got = setjmp(back);
  /* setjmp returns twice. The first time got is 0 and jump is called; the second time got is 3 and
     control goes on. */
  if (got == 0) jump(0);
  printf("longjmp %d\n", got);
  /* The handler must be in place before raise, since SIGUSR1 ends the process by default. raise
     returns only after the handler has run, so signalled is set when it is printed. */
  signal(SIGUSR1, on_signal);
  raise(SIGUSR1);
  printf("signal %d\n", signalled == SIGUSR1);
  assert(got == 3);
}

static void characters(void)
{
  const char *text = "aZ3 _\t";
  wchar_t wide[16] = {0};
  const char *p;
  /* The classification functions may return any nonzero value for true, so != 0 brings them to 1
     and keeps the output comparable. 'a' prints as 1000A and '3' as 01003. */
  for (p = text; *p; p++) printf("%d%d%d%d%c ", isalpha(*p) != 0, isdigit(*p) != 0, isspace(*p) != 0,
                                  isupper(*p) != 0, toupper(*p));
  printf("\n");
  printf("mbstowcs %d", (int)mbstowcs(wide, "wide", 16));
  printf(" wcslen %d", (int)wcslen(wide));
  printf(" wcscmp %d towupper %c iswalpha %d %d\n", wcscmp(wide, L"wide"), (int)towupper(wide[0]),
         iswalpha(L'x') != 0, iswdigit(L'x') != 0);
  /* The wide text is "12-ab", so the length is 5 and wide[3] is 'a'. */
  swprintf(wide, 16, L"%d-%ls", 12, L"ab");
  printf("swprintf %d %lc\n", (int)wcslen(wide), (wint_t)wide[3]);
  printf("setlocale %s\n", setlocale(LC_ALL, "C"));
}

static void numbers(void)
{
  double nan_value = NAN;
  int64_t wide_value = INT64_C(-1234567890123);
  struct timeval tv;
  char when[32];
  time_t zero = 0;
  printf("math %.6f %.3f %.1f %.1f %g\n", sqrt(2.0), pow(2.0, 0.5), floor(-2.5), fabs(-3.0), exp(0.0));
  printf("classify %d %d %d %d %d\n", isnan(nan_value) != 0, isinf(INFINITY) != 0, signbit(-1.0) != 0,
         fpclassify(0.0) == FP_ZERO, isfinite(1.0) != 0);
  printf("float.h %g %d\n", DBL_EPSILON, FLT_MANT_DIG);
  printf("fenv %d\n", fegetround() == FE_TONEAREST);
  /* PRId64 and PRIx32 are string literals that join the format and carry the right length for the
     type, whether int64_t is long or long long. */
  printf("inttypes %" PRId64 " %" PRIx32 " %jd\n", wide_value, (uint32_t)0xbeef, strtoimax("-42", NULL, 10));
  printf("stdbool %d iso646 %d\n", (int)true, 1 and 2);
  /* gmtime does not depend on the time zone, so time 0 always prints as 1970-01-01 00:00. */
  strftime(when, sizeof when, "%Y-%m-%d %H:%M", gmtime(&zero));
  /* The clock differs from run to run, so only the outcome of a test is printed, as for the
     process id below. */
  printf("time %s %d %d\n", when, time(NULL) > 1000000000, gettimeofday(&tv, NULL));
  printf("unistd %d %d\n", getpid() > 0, (int)sysconf(_SC_PAGESIZE) > 0);
}

/* A printf of its own on the variable arguments of <stdarg.h>. */
static void say(const char *format, ...)
{
  va_list ap;
  va_start(ap, format);
  /* vprintf leaves ap indeterminate, so nothing but va_end may follow with it. */
  vprintf(format, ap);
  va_end(ap);
}

int main(void)
{
  sizes();
  stdlib_and_string();
  files();
  control();
  characters();
  numbers();
  say("say %d %s %.2f\n", 7, "words", 0.25);
  return 0;
}
