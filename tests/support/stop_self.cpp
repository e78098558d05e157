#include "stop_self.h"

#include <csignal>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

void stop_this_process_for(double seconds) {
    const std::string script =
        "sleep " + std::to_string(seconds) + "; kill -CONT " + std::to_string(getpid());
    char sh[] = "sh", dash_c[] = "-c";
    char *argv[] = {sh, dash_c, const_cast<char *>(script.c_str()), nullptr};
    pid_t waker = 0;
    if (posix_spawnp(&waker, "sh", nullptr, nullptr, argv, environ) != 0)
        throw std::runtime_error("cannot start a shell to continue this process");
    raise(SIGSTOP);
    waitpid(waker, nullptr, 0);
}

} // namespace testsupport
