/* The C library at work in a program onecc compiles: every C99 header but
   complex.h and tgmath.h and the common POSIX ones, each used for
   something, and what the program finds printed so that onecc's build can
   be compared with gcc's.  It runs in a directory of its own (it writes and
   reads "scratch.txt") with LIBC_PROGRAM_WORD set to "hello".  Without
   HAVE_FCNTL it leaves <fcntl.h> out. */

#include <assert.h>
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#ifdef HAVE_FCNTL
#include <fcntl.h>
#endif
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

struct point {
  int x, y;
  const char *name;
};

static int by_distance(const void *a, const void *b)
{
  const struct point *p = a, *q = b;
  int d = p->x * p->x + p->y * p->y, e = q->x * q->x + q->y * q->y;
  return d != e ? (d > e) - (d < e) : strcmp(p->name, q->name);
}

static int compare_longs(const void *a, const void *b)
{
  long x = *(const long *)a, y = *(const long *)b;
  return (x > y) - (x < y);
}

static void sorting(void)
{
  struct point points[] = {{3, 4, "c"}, {-1, 0, "a"}, {0, 5, "b"}, {2, -2, "d"}, {0, 0, "o"}};
  long keys[] = {900, -3, 77, 12, 5, 1000000, -40000};
  size_t n = sizeof points / sizeof points[0], m = sizeof keys / sizeof keys[0], i;
  long wanted = 77, absent = 78;
  long *hit;
  qsort(points, n, sizeof points[0], by_distance);
  for (i = 0; i < n; i++) printf("%s(%d,%d) ", points[i].name, points[i].x, points[i].y);
  qsort(keys, m, sizeof keys[0], compare_longs);
  hit = bsearch(&wanted, keys, m, sizeof keys[0], compare_longs);
  printf("| bsearch %d %d\n", hit ? (int)(hit - keys) : -1,
         bsearch(&absent, keys, m, sizeof keys[0], compare_longs) == NULL);
}

static void conversions(void)
{
  char *end, buffer[48];
  volatile size_t small = 8;
  int n;
  long value = strtol("  -0x1F rest", &end, 0);
  printf("strtol %ld \"%s\" %ld %ld %lu\n", value, end, strtol("777", NULL, 8), strtol("z", NULL, 36),
         strtoul("4294967295", NULL, 10));
  errno = 0;
  value = strtol("-99999999999999999999", &end, 10);
  printf("range %ld %d %d\n", value, errno == ERANGE, *end == '\0');
  printf("strtod %.6g %lld %jd\n", strtod("2.5e3x", &end), strtoll("-9000000000", NULL, 10),
         strtoimax("123456789012", NULL, 10));
  n = snprintf(buffer, sizeof buffer, "[%5d|%-5s|%05.1f|%x|%c|%%|%lld]", -42, "ab", 3.14159, 3054, 'q', -1LL);
  printf("snprintf %d %s\n", n, buffer);
  n = snprintf(buffer, small, "%s", "truncated text");
  printf("truncated %d \"%s\" %d\n", n, buffer, snprintf(NULL, 0, "%d", 123456));
  printf("inttypes %" PRId64 " %" PRIu32 " %" PRIx16 " %" PRIdPTR "\n", INT64_C(-1234567890123), UINT32_MAX,
         (uint16_t)0xbeef, (intptr_t)-5);
  printf("limits %d %d %ld %u %lld %d\n", CHAR_BIT, SCHAR_MIN, LONG_MAX, UINT_MAX, LLONG_MIN, MB_LEN_MAX);
  printf("stdint %d %d %u %d\n", INT8_MIN, INT16_MAX, (unsigned)SIZE_MAX, (int)sizeof(int_least64_t));
  printf("float.h %d %d %.6g %.6g %d\n", FLT_MANT_DIG, DBL_DIG, FLT_EPSILON, DBL_MAX, LDBL_MANT_DIG);
  printf("stddef %d %d %d\n", (int)offsetof(struct point, name), (int)sizeof(ptrdiff_t), (int)sizeof(wchar_t));
}

static void files(void)
{
  FILE *f = fopen("scratch.txt", "w");
  char line[64];
  int lines = 0;
  struct stat st;
  DIR *d;
  struct dirent *e;
  int found = 0;
  fprintf(f, "alpha %d\n", 1);
  fprintf(f, "%s %5.2f\n", "beta", 2.5);
  fputs("gamma\n", f);
  fclose(f);
  f = fopen("scratch.txt", "r");
  while (fgets(line, sizeof line, f) != NULL) printf("line %d: %s", ++lines, line);
  printf("eof %d\n", feof(f) != 0);
  fclose(f);
  f = fopen("scratch.txt", "a+");
  fprintf(f, "delta\n");
  rewind(f);
  printf("first char %c\n", fgetc(f));
  fclose(f);
  found = stat("scratch.txt", &st);
  printf("stat %d %ld %d\n", found, (long)st.st_size, S_ISREG(st.st_mode) != 0);
  found = 0;
  d = opendir(".");
  while ((e = readdir(d)) != NULL) found += strcmp(e->d_name, "scratch.txt") == 0;
  closedir(d);
  printf("dirent %d unistd %d %d\n", found, access("scratch.txt", F_OK), getpid() > 0);
#ifdef HAVE_FCNTL
  {
    int fd = open("scratch.txt", O_RDONLY);
    ssize_t got = read(fd, line, 5);
    line[got > 0 ? got : 0] = '\0';
    printf("fcntl %d %d %s\n", fd >= 0, (int)got, line);
    close(fd);
  }
#endif
  printf("remove %d\n", remove("scratch.txt"));
}

static void memory(void)
{
  int *squares = malloc(10 * sizeof *squares);
  char *text = calloc(4, 1), *grown;
  int i, sum = 0;
  for (i = 0; i < 10; i++) squares[i] = i * i;
  squares = realloc(squares, 20 * sizeof *squares);
  for (i = 10; i < 20; i++) squares[i] = i * i;
  for (i = 0; i < 20; i++) sum += squares[i];
  free(squares);
  grown = realloc(text, 32);
  strcpy(grown, "abc");
  strcat(grown, "def");
  memmove(grown + 1, grown, 3);
  printf("malloc %d %s %d %d\n", sum, grown, memcmp("abc", "abd", 3) < 0, (int)strlen(grown));
  printf("string %s %s %d %s\n", strchr(grown, 'c'), strrchr("a/b/c", '/'), (int)strspn("aabx", "ab"),
         strstr("needle in haystack", "hay"));
  free(grown);
}

static void times(void)
{
  time_t moment = 1000000000; /* 2001-09-09 01:46:40 UTC */
  struct tm *t = gmtime(&moment);
  char text[64];
  struct timeval tv;
  size_t n = strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %j %a %b", t);
  printf("gmtime %d %d %d %d %d\n", t->tm_year, t->tm_mon, t->tm_mday, t->tm_wday, t->tm_yday);
  printf("strftime %u %s\n", (unsigned)n, text);
  printf("clock %d time %d %d\n", clock() != (clock_t)-1, time(NULL) > moment, gettimeofday(&tv, NULL));
  printf("difftime %.6g\n", difftime(moment, moment - 90));
}

static jmp_buf landing;
static volatile sig_atomic_t caught;
static int depth;

static void dive(int n)
{
  depth = n;
  if (n >= 5) longjmp(landing, n * 10);
  if (n < 100) dive(n + 1);
}

static void on_signal(int sig)
{
  caught = sig;
}

static void control(void)
{
  volatile int rounds = 0;
  switch (setjmp(landing)) {
  case 0:
    rounds++;
    dive(1);
    break;
  case 50:
    printf("longjmp 50 depth %d rounds %d\n", depth, rounds);
    break;
  default:
    printf("longjmp went wrong\n");
  }
  if (setjmp(landing) == 0) longjmp(landing, 0);
  else printf("longjmp 0 gives 1\n");
  if (!setjmp(landing)) dive(rounds + 2);
  else printf("longjmp under ! depth %d\n", depth);
  rounds = 0;
  setjmp(landing);
  if (rounds++ < 3) dive(4 + rounds);
  printf("longjmp to a statement rounds %d depth %d\n", rounds, depth);
  signal(SIGUSR1, on_signal);
  depth = raise(SIGUSR1);
  printf("raise %d caught %d\n", depth, caught == SIGUSR1);
  signal(SIGUSR2, SIG_IGN);
  printf("ignored %d\n", raise(SIGUSR2));
  assert(caught == SIGUSR1);
}

static void errors(void)
{
  FILE *f;
  errno = 0;
  f = fopen("no/such/dir/file", "r");
  printf("fopen %d errno %d %s\n", f == NULL, errno == ENOENT, strerror(errno));
  errno = 0;
  printf("sqrt(-1) isnan %d\n", isnan(sqrt(-1.0)) != 0);
  printf("strerror %s | %s\n", strerror(EDOM), strerror(ERANGE));
  printf("errno values %d %d %d %d %d\n", EPERM, ENOENT, EINTR, EACCES, EINVAL);
}

static void environment(void)
{
  const char *word = getenv("LIBC_PROGRAM_WORD");
  printf("getenv %s %d\n", word ? word : "(none)", getenv("LIBC_PROGRAM_NO_SUCH_NAME") == NULL);
  printf("setlocale %s\n", setlocale(LC_ALL, "C"));
  printf("localeconv \"%s\"\n", localeconv()->decimal_point);
}

static void characters(void)
{
  const char *text = "Az9 _\t!";
  const char *p;
  for (p = text; *p; p++)
    printf("%d%d%d%d%d%d%c%c ", isalpha((unsigned char)*p) != 0, isdigit((unsigned char)*p) != 0,
           isspace((unsigned char)*p) != 0, isupper((unsigned char)*p) != 0, ispunct((unsigned char)*p) != 0,
           isxdigit((unsigned char)*p) != 0, toupper((unsigned char)*p), tolower((unsigned char)*p));
  printf("\n");
}

static void wide(void)
{
  wchar_t buffer[32];
  size_t n = mbstowcs(buffer, "wide text", 32);
  const wchar_t *literal = L"literal";
  char back[32];
  printf("mbstowcs %u wcslen %u %u\n", (unsigned)n, (unsigned)wcslen(buffer), (unsigned)wcslen(literal));
  printf("iswalpha %d %d %d iswdigit %d towupper %c\n", iswalpha(L'q') != 0, iswalpha(L'7') != 0,
         iswalpha(buffer[4]) != 0, iswdigit(L'7') != 0, (int)towupper(buffer[0]));
  printf("wcscmp %d wcschr %d\n", wcscmp(buffer, L"wide text") == 0, (int)(wcschr(buffer, L't') - buffer));
  printf("wcstombs %u %s\n", (unsigned)wcstombs(back, literal, sizeof back), back);
  printf("wctype %d btowc %d\n", iswctype(L'x', wctype("alpha")) != 0, (int)btowc('A'));
}

static void math(void)
{
  double x = 2.0, zero = 0.0;
  double inf = INFINITY, nan_value = NAN;
  printf("sqrt %.6g pow %.6g %.6g floor %.6g %.6g ceil %.6g fabs %.6g\n", sqrt(x), pow(x, 10.0), pow(x, 0.5),
         floor(-2.5), floor(2.5), ceil(2.1), fabs(-7.25));
  printf("sin %.6g cos %.6g atan2 %.6g exp %.6g log %.6g fmod %.6g\n", sin(1.0), cos(0.5), atan2(1.0, 1.0),
         exp(1.0), log(10.0), fmod(7.5, 2.0));
  printf("isnan %d %d isinf %d %d %d\n", isnan(nan_value) != 0, isnan(inf) != 0, isinf(inf) != 0,
         isinf(-HUGE_VAL) != 0, isinf(x) != 0);
  printf("HUGE_VAL %d %.6g %.6g\n", HUGE_VAL == inf, HUGE_VAL, -HUGE_VAL);
  printf("fpclassify %d %d %d %d %d\n", fpclassify(zero) == FP_ZERO, fpclassify(x) == FP_NORMAL,
         fpclassify(inf) == FP_INFINITE, fpclassify(nan_value) == FP_NAN, fpclassify(DBL_MIN / 4) == FP_SUBNORMAL);
  printf("signbit %d %d %d isfinite %d\n", signbit(-1.0) != 0, signbit(-zero) != 0, signbit(x) != 0,
         isfinite(x) != 0);
  printf("float %d %.6g %.6g\n", isnan(sqrtf(-1.0f)) != 0, (double)fabsf(-1.5f), (double)floorf(3.7f));
  printf("fenv %d %d\n", fegetround() == FE_TONEAREST, FE_TONEAREST == 0);
}

static int total(int count, ...)
{
  va_list ap, copy;
  int sum = 0, i;
  va_start(ap, count);
  va_copy(copy, ap);
  for (i = 0; i < count; i++) sum += va_arg(ap, int);
  sum += va_arg(copy, int) * 1000;
  va_end(copy);
  va_end(ap);
  return sum;
}

static void say(const char *format, ...)
{
  va_list ap;
  va_start(ap, format);
  vprintf(format, ap);
  va_end(ap);
}

int main(void)
{
  bool ok = true;
  sorting();
  conversions();
  files();
  memory();
  times();
  control();
  errors();
  environment();
  characters();
  wide();
  math();
  printf("stdarg %d\n", total(4, 1, 2, 3, 4));
  say("say %d %s %.2f %c\n", 7, "words", 0.25, 'z');
  printf("stdbool %d iso646 %d %d\n", (int)ok, 1 and 0, 6 bitand 3);
  return 0;
}
