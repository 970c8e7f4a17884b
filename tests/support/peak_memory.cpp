// peak_memory OUT COMMAND [ARG...]: runs the command and writes its peak
// resident memory in kilobytes (the largest ru_maxrss of it and of the
// processes it waited for) to the file OUT; exits with the command's status
// (128 + N after signal N).
//
// A test cannot measure a child directly: a forked child's peak includes the
// pages of the process it was forked from, so the figure would hold the
// test's own memory.  This small program, built without the sanitizers,
// is what the command is forked from instead.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    fputs("usage: peak_memory OUT COMMAND [ARG...]\n", stderr);
    return 2;
  }
  pid_t pid = fork();
  if (pid < 0) {
    perror("peak_memory: fork");
    return 2;
  }
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    perror(argv[2]);
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  if (wait4(pid, &status, 0, &usage) < 0) {
    perror("peak_memory: wait4");
    return 2;
  }
  FILE* out = fopen(argv[1], "w");
  if (out == nullptr || fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || fclose(out) != 0) {
    perror(argv[1]);
    return 2;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
