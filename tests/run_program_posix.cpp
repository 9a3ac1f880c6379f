// The POSIX side of the runner: fork, exec and poll.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "run_program.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// In the child, before exec: limits and user. Returns false on failure.
bool ApplySetup(const ChildSetup& setup, uid_t uid, gid_t gid) {
    // Sets the soft and the hard limit alike, so that an unprivileged program cannot raise it
    // again; a negative value leaves the inherited limit.
    const auto limit = [](int resource, long long bytes) {
        if (bytes < 0) return true;
        const rlimit value = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        return setrlimit(resource, &value) == 0;
    };
    // Comes before the change of user, since only a privileged process may go above an inherited
    // hard limit. The limits already hold during exec and the loading of libraries.
    if (!limit(RLIMIT_FSIZE, setup.fileSizeLimit) || !limit(RLIMIT_AS, setup.addressSpaceLimit) ||
        !limit(RLIMIT_CPU, setup.processorSeconds)) {
        return false;
    }
    if (setup.unprivileged && geteuid() == 0) {
        // The user goes last: after setuid the process may no longer change its groups. Called as
        // root, setuid replaces the real, effective and saved ids, so there is no way back.
        return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
    }
    return true;
}

}  // namespace

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& args,
                      const std::string& input, const std::string& workdir,
                      const ChildSetup& setup) {
    uid_t uid = 0;
    gid_t gid = 0;
    // When the tests do not run as root, the request changes nothing and the child keeps the
    // current user.
    if (setup.unprivileged && geteuid() == 0) {
        if (setup.userId >= 0) {
            uid = static_cast<uid_t>(setup.userId);
            gid = static_cast<gid_t>(setup.userId);
        } else {
            // Looked up before the fork, where a failure can still be thrown to the test.
            const passwd* nobody = getpwnam("nobody");
            Check(nobody != nullptr, "no user nobody");
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
        }
        // A directory from MakeTempDir is open to its owner only, so another user could not write
        // there.
        Check(chmod(workdir.c_str(), static_cast<mode_t>(setup.workdirMode)) == 0, "chmod");
    }
    int inPipe[2], outPipe[2], errPipe[2];
    Check(pipe(inPipe) == 0 && pipe(outPipe) == 0 && pipe(errPipe) == 0, "pipe");
    // Writing to a program that has closed its input then gives an error, handled in the loop
    // below, instead of ending the tests.
    signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // A copy of inPipe[1] left in the child would keep its standard input from ever reaching
        // end of file.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        // As a shell starts it: this process ignores SIGPIPE for itself only.
        signal(SIGPIPE, SIG_DFL);
        // The directory is entered before the user changes, so its permissions cannot bar the way.
        // Code 126 means that the preparation failed, 127 that exec did.
        if (chdir(workdir.c_str()) != 0 || !ApplySetup(setup, uid, gid)) _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    // While this process held the write ends of the output pipes, the reads below would never
    // return 0 and the loop would not end.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);

    ProgramRun run;
    size_t written = 0;
    int inFd = inPipe[1];
    // With no input, the program finds end of file at its first read.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    char buffer[65536];
    // Serves both outputs together, so a program that fills one pipe is not stuck while the other
    // is being read. The loop ends when both are closed, not when the program exits: a process it
    // started that keeps them open prolongs the run.
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        if (outOpen) fds[n++] = {outPipe[0], POLLIN, 0};
        if (errOpen) fds[n++] = {errPipe[0], POLLIN, 0};
        if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
        // An interrupted poll is simply repeated with a newly built list.
        if (poll(fds, n, -1) < 0) continue;
        for (int i = 0; i < n; ++i) {
            // Hang-ups and errors are reported here too, though not asked for; the read or write
            // below then shows them.
            if (!fds[i].revents) continue;
            if (fds[i].fd == inFd) {
                const ssize_t w = write(inFd, input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<size_t>(w);
                // On an error, such as a program that no longer reads, the rest of the input is
                // dropped.
                if (w < 0 || written == input.size()) {
                    close(inFd);
                    inFd = -1;
                }
                continue;
            }
            const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
            std::string& sink = fds[i].fd == outPipe[0] ? run.out : run.err;
            if (r > 0) {
                sink.append(buffer, static_cast<size_t>(r));
            } else {
                close(fds[i].fd);
                (fds[i].fd == outPipe[0] ? outOpen : errOpen) = false;
            }
        }
    }
    // Still open if the program closed its outputs before taking all the input.
    if (inFd >= 0) close(inFd);
    int status = 0;
    waitpid(pid, &status, 0);
    // At most one of these applies: after a signal exitCode stays -1, after a normal exit signal
    // stays 0.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.rawOut = run.out;  // line ends are "\n" already
    run.rawErr = run.err;
    return run;
}

std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvenik-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    return pattern;
}

std::string ConsoleBytes(const std::string& text) { return text; }

std::string SetupUnavailable(const ChildSetup&) { return ""; }

std::string PosixUnavailable() { return ""; }

bool EndedBySignal(int status, int signal) {
    // Takes the raw wait status, so a program that exits with code 143 does not count as ended by
    // SIGTERM.
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

bool StartedByRoot() { return geteuid() == 0; }

int SignalNumber(const std::string& name) {
    const struct {
        const char* name;
        int number;
    } known[] = {{"TERM", SIGTERM}, {"HUP", SIGHUP}, {"INT", SIGINT}, {"USR1", SIGUSR1}};
    for (const auto& signal : known)
        if (name == signal.name) return signal.number;
    return 0;
}

// Above the ids that systems hand out to people and services, below
// nobody's 65534.
long long FreeUserId() {
    // Both must be free, because RunProgram uses the one number as user and group id.
    for (uid_t id = 61000; id < 62000; ++id)
        if (getpwuid(id) == nullptr && getgrgid(static_cast<gid_t>(id)) == nullptr) return id;
    return -1;
}

bool MakeSocketFile(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and its last byte is left alone, so the path ends in a null
    // byte.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Closing the socket leaves its file in place.
    close(fd);
    return bound;
}
