// Runs a program and writes its peak resident size and CPU time to a file:
//
//   peak_memory OUT PROGRAM [ARG ...]
//
// OUT gets "KIB USER_SECONDS SYSTEM_SECONDS" of PROGRAM alone; the exit status is PROGRAM's (127 when it could
// not be started). A program started straight from a benchmark cannot be measured so: Linux carries the
// starting process's own peak into the peak the new program reports (the memory of its process before exec
// counts too), so a benchmark that has held a large reply would show that reply in every program it starts.
// This launcher is small, so what it carries in is far below any program worth measuring.

#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: peak_memory OUT PROGRAM [ARG ...]\n", stderr);
        return 2;
    }
    const pid_t child = fork();
    if (child < 0)
        return 127;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return 127;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 127;
    std::fprintf(out, "%ld %.6f %.6f\n", usage.ru_maxrss, seconds(usage.ru_utime), seconds(usage.ru_stime));
    std::fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
